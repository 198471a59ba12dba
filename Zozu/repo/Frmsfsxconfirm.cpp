/*
 * Answers one credit application with a confirmation or a rejection. The constructor lays out
 * three visible read-only fields and creates six hidden ones; LoadRecord fills them from the
 * record and the session data and keeps the application's number, which is all RequestText needs.
 * A record must therefore be loaded before the answer is committed.
 */
#include "Frmsfsxconfirm.h"

#include <QDate>

#include "Controls.h"
#include "Exceptions.h"
#include "Frmsfaccreditmanage.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "SFShapes.h"
#include "ServletPaths.h"
#include "StockString.h"
#include "TextFields.h"
#include "XmlDom.h"

namespace {
AnswerSpec CreditAnswerSpec() {
  AnswerSpec s;
  s.form.caption = "三方回购确认授信";
  s.form.width = 310;
  s.form.height = 192;
  s.form.path = servlet::kQuote;
  s.accept = 1204;
  s.refuse = 1205;
  s.okCaption = "三方回购确认授信";
  s.rejectCaption = "三方回购拒绝授信";
  return s;
}
}  // namespace

TSFSXConfirm::TSFSXConfirm(QWidget* owner) : TAnswerForm(CreditAnswerSpec(), owner) {
  auto edit = [&](const char* name, const char* label, bool shown) {
    auto* e = new TbsSkinEdit(ImagePanel1, name);
    e->SetReadOnly(true);
    e->setEnabled(false);
    if (shown) {
      e->SetCharCase(ecUpperCase);
      e->SetMaxLength(10);
      AddField(label, e);
    } else {
      // A hidden edit gets no AddField call and so no row in the form, yet LoadRecord fills it
      // like the visible ones.
      e->hide();
    }
    return e;
  };
  edtOppCompanyID = edit("edtOppCompanyID", "被授信债券交易参与人代码", true);
  edtOppName = edit("edtOppName", "被授信债券交易参与人名称", true);
  DEAL_DATE = AddField("更新日期", new TbsSkinDateEdit(ImagePanel1, "DEAL_DATE"));
  // 1900-01-01 stands for "no record loaded"; LoadRecord returns to it before it reads the next
  // record.
  DEAL_DATE->SetDate(QDate(1900, 1, 1));
  DEAL_DATE->setReadOnly(true);
  DEAL_DATE->setEnabled(false);
  edtOppTraderID = edit("edtOppTraderID", "正回购交易员代码", false);
  edtOppCompany = edit("edtOppCompany", "正回购交易员名称", false);
  edtTradeID = edit("edtTradeID", "逆回购交易员代码", false);
  edtTradeName = edit("edtTradeName", "逆回购交易员名称", false);
  edtCompany = edit("edtCompany", "逆回购交易商代码", false);
  edtComanyName = edit("edtComanyName", "逆回购交易商名称", false);
  btn_close->SetCaption("关闭(&C)");
}

void TSFSXConfirm::LoadRecord(const AnsiString& r) {
  // Emptied first and filled wholly: a record that does not convert leaves nothing of another.
  for (TbsSkinEdit* e : {edtOppCompanyID, edtOppName, edtOppTraderID, edtOppCompany, edtTradeID, edtTradeName,
                         edtCompany, edtComanyName})
    e->SetText("");
  DEAL_DATE->SetDate(QDate(1900, 1, 1));
  OrderNo.clear();
  if (CreateDOM(r).DocumentElement().IsNull()) throw AppException("XmlToCtrls: root is null!");
  auto at = [&](const char* name) { return GetRootAttribute(r, name, ""); };
  // DATE may carry a time after a blank: "20240105 093000" is cut to "20240105" before the
  // conversion.
  const QDate date = SFDate(GetNthField(Trim(at("DATE")), " ", 1));
  DEAL_DATE->SetDate(date);
  edtOppCompanyID->SetText(at("COMPANY"));
  edtOppName->SetText(at("COMPANYNAME"));
  edtOppTraderID->SetText(at("PPTRADERID"));
  edtOppCompany->SetText(at("PPTRADER"));
  // The own side comes from the session data, not from the record: the trader string is split at
  // "~", the participant string at fixed widths.
  edtTradeID->SetText(GetNthField(InitData.TraderInfo(), "~", 1));
  edtTradeName->SetText(GetNthField(InitData.TraderInfo(), "~", 2));
  edtCompany->SetText(mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(1));
  edtComanyName->SetText(mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(2));
  // Set last, so an exception further up leaves the number empty instead of pairing it with
  // half-filled fields.
  OrderNo = at("ORDERNO");
}

// The flag is ignored because both answers carry the same text, "57~" for application 57; they
// differ only in the command numbers of the spec.
AnsiString TSFSXConfirm::RequestText(bool) { return OrderNo + "~"; }

void TSFSXConfirm::btn_commitClick(QObject* Sender) {
  // The rejection passes the reserved-character check too.
  if (btn_commit->isEnabled() && !Accepting() && !CheckReservedChars(ImagePanel1)) return;
  TAnswerForm::btn_commitClick(Sender);
}

// A non-empty reply suppresses the standard message here, but the refresh and the closing follow
// in both cases.
void TSFSXConfirm::Succeeded(const AnsiString& reply) {
  if (reply.empty()) ShowInfoOwned(this, Answers().accepted);
  if (SFAccreditManage) SFAccreditManage->RefreshData();
  close();
}
