/*
 * Supplies the grids, the filtered query and the entry window for credit lines between tri-party
 * repo participants. Two functions describe the columns, switching captions and visibility by the
 * side the user is on. SFCreditLinesOf fetches the lines and keeps those of the own participant.
 * The entry window turns a typed participant code into a name, and its message is made of both, so
 * the name must be shown before the entry is sent.
 */
#include "SFCredit.h"

#include <QDate>

#include "Controls.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "QueryKit.h"
#include "RecordText.h"
#include "SFShapes.h"
#include "ServletPaths.h"
#include "StockString.h"
#include "Submit.h"
#include "TextFields.h"

namespace {
// One column of a credit grid: centred text, or a right-aligned number.
AnsiString CreditColumn(const char* field, const AnsiString& caption, int width, bool shown, bool number = false,
                        bool key = false) {
  // The number flag decides both the type and the right alignment; a key column names itself as
  // its key. A hidden column is still described, so its value stays part of the record.
  return AnsiString("<") + field + (number ? " Type=\"number\"" : "") + (key ? " PK=\"" + AnsiString(field) + "\"" : "") +
         (shown ? "" : " Visible=\"false\"") + " Width=\"" + std::to_string(width) + "\" Align=\"" +
         (number ? "right" : "center") + "\">" + caption + "</" + field + ">";
}
}  // namespace

// Both views have the same fields in the same order and differ in which party is visible: credited
// shows COMPANYID and COMPANY, otherwise PPCOMPANY and PPCOMPANYNAME are shown. A field moved here
// moves for both views.
AnsiString SFCreditLineMeta(bool credited) {
  return "<Meta>" + CreditColumn("TRADERID", "正回购交易员代码", 120, false) +
         CreditColumn("TRADER", "正回购交易员名称", 120, false) +
         CreditColumn("COMPANYID", credited ? "被授信债券交易参与人代码" : "债券交易参与人代码", 120, credited) +
         CreditColumn("COMPANY", credited ? "被授信债券交易参与人名称" : "债券交易参与人名称", 120, credited) +
         CreditColumn("PPTRADERID", "逆回购交易员代码", 120, false) +
         CreditColumn("PPTRADER", "逆回购交易员名称", 120, false) +
         CreditColumn("PPCOMPANY", credited ? "债券交易参与人代码" : "授信债券交易参与人代码", 200, !credited) +
         CreditColumn("PPCOMPANYNAME", credited ? "债券交易参与人名称" : "授信债券交易参与人名称", 200, !credited) +
         CreditColumn("ORDERNO", "编号", 80, false, true, true) + CreditColumn("DATE", "更新日期", 150, true, true) +
         CreditColumn("STATUS", "申报状态", 150, false, true) + "</Meta>";
}

// Here granting shows the credited party and hides the order number, while the other view shows
// the granting party together with the number.
AnsiString SFCreditRequestMeta(bool granting) {
  return "<Meta>" + CreditColumn("TRADERID", granting ? "正回购交易员代码" : "交易员代码", 120, false) +
         CreditColumn("TRADER", granting ? "正回购交易员名称" : "交易员名称", 120, false) +
         CreditColumn("COMPANY", granting ? "被授信债券交易参与人代码" : "正回购债券交易参与人代码", 120, granting) +
         CreditColumn("COMPANYNAME", granting ? "被授信债券交易参与人名称" : "正回购债券交易参与人名称", 120, granting) +
         CreditColumn("PPTRADERID", "逆回购交易员代码", 120, false) +
         CreditColumn("PPTRADER", "逆回购交易员名称", 120, false) +
         CreditColumn("PPCOMPANY", "授信债券交易参与人代码", 200, !granting) +
         CreditColumn("PPCOMPANYNAME", "授信债券交易参与人名称", 200, !granting) +
         CreditColumn("DATE", "更新日期", granting ? 200 : 80, true) +
         CreditColumn("ORDERNO", "编号", 80, !granting, true, true) + "</Meta>";
}

AnsiString SFCreditLinesOf(THttpClient* client, int partyField) {
  const AnsiString reply = QueryText(client, {3158, "A~", kQueryServlet, false, false});
  // The own participant code is the first field of the participant record in the initial data.
  const AnsiString own = Trim(mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(1));
  AnsiString text;
  rec::ForEachLine(reply, kSFCreditLineWidth, [&](std::string_view r) {
    // The reply holds lines of other parties too, so partyField tells which field must equal the
    // own code; that choice makes the result lines given or lines received.
    if (r.empty() || mox::StockString(AnsiString(r), kSFCreditLineWidth).Item(static_cast<unsigned>(partyField)) != own) return;
    // The separator goes before each record but the first: if records 1 and 3 of three match, the
    // text is "r1^r3". With no match it stays empty.
    text += (text.empty() ? "" : "^") + AnsiString(r);
  });
  return text;
}

TSFCreditEntryForm::TSFCreditEntryForm(const SFCreditEntrySpec& spec, std::map<AnsiString, AnsiString>& names,
                                       QWidget* owner)
    : TEntryForm({spec.caption, spec.width, spec.height, 1, servlet::kQuote, spec.command, {}, "", "", ""}, owner),
      credit_(spec),
      names_(names) {
  Code = AddField(spec.codeLabel, new TbsSkinEdit(ImagePanel1, spec.codeField));
  Code->SetCharCase(ecUpperCase);
  Code->SetMaxLength(3);
  oppcompanyname = AddField(spec.nameLabel, new TbsSkinEdit(ImagePanel1, "oppcompanyname"));
  oppcompanyname->SetCharCase(ecUpperCase);
  oppcompanyname->SetMaxLength(10);
  oppcompanyname->SetReadOnly(true);
  oppcompanyname->setEnabled(false);
  DEAL_DATE = AddField("更新日期", new TbsSkinDateEdit(ImagePanel1, "DEAL_DATE"));
  // This date stands until ShowDate gets one that converts.
  DEAL_DATE->SetDate(QDate(1900, 1, 1));
  DEAL_DATE->setReadOnly(true);
  DEAL_DATE->setEnabled(false);
  btn_commit->SetCaption("确定(&O)");
  btn_close->SetCaption("关闭(&C)");
  // The handler is attached once the name edit exists, because CodeChange writes to it.
  Code->OnChange = [this](QObject*) { Guard(this, [this] { CodeChange(); }); };
  // The participant names of the initial data, kept for every window of the class.
  std::vector<AnsiString> records;
  SplitFields(InitData.Part(9), "^", records);
  // A record "ABC~Name" is entered as ABC with Name. Blank records, such as one after a closing
  // "^", are skipped, and a repeated code takes the later name.
  for (const AnsiString& r : records)
    if (!Trim(r).empty()) names_[Trim(GetNthField(r, "~", 1))] = Trim(GetNthField(r, "~", 2));
}

void TSFCreditEntryForm::ShowDate(const AnsiString& text) {
  try {
    // Only the part before the first blank is converted, so a time after the date does no harm.
    DEAL_DATE->SetDate(SFDate(GetNthField(Trim(text), " ", 1)));
  } catch (const std::exception&) {
    // a date that does not convert leaves the initial one
  }
}

void TSFCreditEntryForm::CodeChange() {
  const AnsiString code = Trim(Code->Text()).substr(0, 3);
  // This runs at each change of the code, also while it is incomplete. An unknown code blanks the
  // name, and the index operator leaves an empty entry for it in the shared map.
  oppcompanyname->SetText(names_[code]);
}

AnsiString TSFCreditEntryForm::Message() const {
  // Each field closes with its own "~", the last one too: code ABC and name X give the prefix
  // followed by "ABC~X~".
  return credit_.prefix + Trim(Code->Text()) + "~" + Trim(oppcompanyname->Text()) + "~";
}

AnsiString TSFCreditEntryForm::Submit(const AnsiString&) {
  // The text passed in is ignored; the message is built from the edits at the moment of sending.
  SubmitText(http, Message(), servlet::kQuote, credit_.command);
  return http->GetResult();
}

void TSFCreditEntryForm::Succeeded(const AnsiString&) {
  // This window owns the message, so it is shown before the window closes; Aftermath comes last.
  ShowInfoOwned(this, "录入成功！");
  close();
  Aftermath();
}
