#include "SFCredit.h"

#include <QDate>

#include "Controls.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "QueryKit.h"
#include "SFShapes.h"
#include "ServletPaths.h"
#include "Submit.h"
#include "TextFields.h"

AnsiString SFCreditLineMeta(bool credited) {
  const AnsiString shownCredited = credited ? "" : " Visible=\"false\"";
  const AnsiString shownGranting = credited ? " Visible=\"false\"" : "";
  return "<Meta><TRADERID Visible=\"false\" Width=\"120\">正回购交易员代码</TRADERID>"
         "<TRADER Visible=\"false\" Width=\"120\">正回购交易员名称</TRADER>"
         "<COMPANYID Width=\"120\"" + shownCredited + ">" + (credited ? "被授信债券交易参与人代码" : "债券交易参与人代码") +
         "</COMPANYID><COMPANY Width=\"120\"" + shownCredited + ">" +
         (credited ? "被授信债券交易参与人名称" : "债券交易参与人名称") +
         "</COMPANY><PPTRADERID Visible=\"false\" Width=\"120\">逆回购交易员代码</PPTRADERID>"
         "<PPTRADER Visible=\"false\" Width=\"120\">逆回购交易员名称</PPTRADER>"
         "<PPCOMPANY Width=\"200\"" + shownGranting + ">" + (credited ? "债券交易参与人代码" : "授信债券交易参与人代码") +
         "</PPCOMPANY><PPCOMPANYNAME Width=\"200\"" + shownGranting + ">" +
         (credited ? "债券交易参与人名称" : "授信债券交易参与人名称") +
         "</PPCOMPANYNAME><ORDERNO Type=\"number\" PK=\"ORDERNO\" Visible=\"false\" Width=\"80\" Align=\"right\">编号</ORDERNO>"
         "<DATE Type=\"number\" Width=\"150\" Align=\"right\">更新日期</DATE>"
         "<STATUS Type=\"number\" Visible=\"false\" Width=\"150\" Align=\"right\">申报状态</STATUS></Meta>";
}

AnsiString SFCreditRequestMeta(bool granting) {
  const AnsiString side = granting ? " Visible=\"false\"" : "";
  return AnsiString("<Meta><TRADERID Visible=\"false\" Width=\"120\">") + (granting ? "正回购交易员代码" : "交易员代码") +
         "</TRADERID><TRADER Visible=\"false\" Width=\"120\">" + (granting ? "正回购交易员名称" : "交易员名称") +
         "</TRADER><COMPANY Width=\"120\"" + (granting ? "" : " Visible=\"false\"") + ">" +
         (granting ? "被授信债券交易参与人代码" : "正回购债券交易参与人代码") + "</COMPANY><COMPANYNAME Width=\"120\"" +
         (granting ? "" : " Visible=\"false\"") + ">" + (granting ? "被授信债券交易参与人名称" : "正回购债券交易参与人名称") +
         "</COMPANYNAME><PPTRADERID Visible=\"false\" Width=\"120\">逆回购交易员代码</PPTRADERID>"
         "<PPTRADER Visible=\"false\" Width=\"120\">逆回购交易员名称</PPTRADER>"
         "<PPCOMPANY Width=\"200\"" + side + ">授信债券交易参与人代码</PPCOMPANY>"
         "<PPCOMPANYNAME Width=\"200\"" + side + ">授信债券交易参与人名称</PPCOMPANYNAME>"
         "<DATE Width=\"" + (granting ? "200" : "80") + "\">更新日期</DATE>"
         "<ORDERNO Type=\"number\" PK=\"ORDERNO\" Width=\"80\" Align=\"right\"" + (granting ? " Visible=\"false\"" : "") +
         ">编号</ORDERNO></Meta>";
}

AnsiString SFCreditLinesOf(THttpClient* client, int partyField) {
  const AnsiString reply = QueryText(client, {3158, "A~", kQueryServlet, false, false});
  const AnsiString own = Trim(GetNthField(InitData.ParticipantInfo(), "~", 1));
  std::vector<AnsiString> records;
  SplitFields(reply, "^", records);
  AnsiString text;
  for (const AnsiString& r : records) {
    if (r.empty() || GetNthField(r, "~", partyField) != own) continue;
    text += (text.empty() ? "" : "^") + r;
  }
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
  DEAL_DATE->SetDate(QDate(1900, 1, 1));
  DEAL_DATE->setReadOnly(true);
  DEAL_DATE->setEnabled(false);
  btn_commit->SetCaption("确定(&O)");
  btn_close->SetCaption("关闭(&C)");
  Code->OnChange = [this](QObject*) { Guard(this, [this] { CodeChange(); }); };
  // The participant names of the initial data, kept for every window of the class.
  std::vector<AnsiString> records;
  SplitFields(InitData.Part(9), "^", records);
  for (const AnsiString& r : records)
    if (!Trim(r).empty()) names_[Trim(GetNthField(r, "~", 1))] = Trim(GetNthField(r, "~", 2));
}

void TSFCreditEntryForm::ShowDate(const AnsiString& text) {
  try {
    DEAL_DATE->SetDate(SFDate(GetNthField(Trim(text), " ", 1)));
  } catch (const std::exception&) {
    // a date that does not convert leaves the initial one
  }
}

void TSFCreditEntryForm::CodeChange() {
  const AnsiString code = Trim(Code->Text()).substr(0, 3);
  oppcompanyname->SetText(names_[code]);
}

AnsiString TSFCreditEntryForm::Message() const {
  return credit_.prefix + Trim(Code->Text()) + "~" + Trim(oppcompanyname->Text()) + "~";
}

AnsiString TSFCreditEntryForm::Submit(const AnsiString&) {
  SubmitText(http, Message(), servlet::kQuote, credit_.command);
  return http->GetResult();
}

void TSFCreditEntryForm::Succeeded(const AnsiString&) {
  ShowInfoOwned(this, "录入成功！");
  close();
  Aftermath();
}
