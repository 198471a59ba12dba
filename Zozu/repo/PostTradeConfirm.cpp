/*
 * Shows the offer of an inbox row, takes the own side's inputs and builds the text that accepts or
 * rejects it. Derived forms put their controls together with the Add helpers and fill them with
 * the matching Load helpers; an Add has to run before its Load, because the control pointers are
 * null until then. On commit, Check guards the own account and unit, and RequestText joins them
 * with values of the offer. The column functions describe the grids of the inboxes these answers
 * belong to.
 */
#include "PostTradeConfirm.h"

#include "BaseData.h"
#include "Exceptions.h"
#include "Messages.h"
#include "HttpParameter.h"
#include "PostTradeManage.h"
#include "TextFields.h"
#include "XmlDom.h"

TPostTradeConfirm::TPostTradeConfirm(const AnswerSpec& spec, const AnsiString& bondField, QWidget* owner)
    : TAnswerForm(spec, owner), bondField_(bondField) {}

// The code is trimmed first, so " B " also gives "S".
AnsiString TPostTradeConfirm::OppositeSide(const AnsiString& dir) {
  const AnsiString d = Trim(dir);
  return d == "B" ? "S" : d == "S" ? "B" : "";
}

void TPostTradeConfirm::btn_commitClick(QObject* Sender) {
  if (Mode() != "OK" && Mode() != "REJECT") return;  // no answer chosen: nothing to send
  TAnswerForm::btn_commitClick(Sender);
}

// The control is looked up by its name. A form without edtFirmID gives an empty unit, which Check
// refuses.
AnsiString TPostTradeConfirm::OwnUnit() const {
  return Field("edtFirmID") ? Trim(FromCtrlToNode(Field("edtFirmID"))) : AnsiString();
}

// The account is tested first, so when both are missing the user is told about the account only.
void TPostTradeConfirm::Check() {
  if (Trim(OwnAccount()).empty()) throw AppException("证券账户为空！");
  if (OwnUnit().empty()) throw AppException("本方交易单元号为空");
}

// A rejection with a bond field isn't closed by "~": bond 123456 and offer 77 give "123456~77",
// while without a bond field the text is "77~".
AnsiString TPostTradeConfirm::RequestText(bool accept) {
  const bool bond = !bondField_.empty();
  if (!accept) return bond ? Value(bondField_) + "~" + Value("REQUESTNO") : Value("REQUESTNO") + "~";
  const AnsiString unit = OwnUnit();
  // The order of this array is the order of the message. An empty value, such as the default
  // Pledgee(), still keeps its place between two "~". The last entry is always empty, so a
  // confirmation ends in two "~" when OEXEC_NO is filled and in three when it isn't.
  const AnsiString fields[] = {Trim(unit),       Trim(OwnAccount()),
                               Value("REQUESTNO"), SentSide(Value("DIR")), Trim(Pledgee()),
                               CompactDate(Value("ODEAL_DATE")), Value("OEXEC_NO"), ""};
  AnsiString text = bond ? Value(bondField_) + "~" : AnsiString();
  for (const AnsiString& f : fields) text += f + "~";
  return text;
}

// The form closes in either case; a reply with text only leaves out the success message.
void TPostTradeConfirm::Succeeded(const AnsiString& reply) {
  if (reply.empty()) ShowInfoOwned(this, Answers().accepted);
  close();
}

void TPostTradeConfirm::AddOwnAccount() {
  QWidget* p = ImagePanel1;
  edtAccountID = AddField("本方证券账户", Shown(new TbsSkinEdit(p, "edtAccountID")));
  edtFirmID = AddOwnInput("本方交易单元号", new TbsSkinEdit(p, "edtFirmID"));
  edtFirmID->SetMaxLength(5);
  edtFirmID->SetCharCase(ecUpperCase);
  edtDir = AddField("回购方向", Shown(new TbsSkinEdit(p, "edtDir")));
}

// DIR is the side of the offer, so a row with "B" shows the caption for "S". The unit taken from
// SEAT is a starting value that the user can change.
void TPostTradeConfirm::LoadOwnAccount(const AnsiString& record) {
  const AnsiString opposite = OppositeSide(GetRootAttribute(record, "DIR", ""));
  edtDir->SetText(opposite.empty() ? AnsiString() : BaseData().GetCaption("BOND_DIR_HG", opposite, ""));
  edtFirmID->SetText(GetRootAttribute(record, "SEAT", ""));
  edtAccountID->SetText(GetRootAttribute(record, "ACCOUNT", ""));
}

void TPostTradeConfirm::AddParties() {
  QWidget* p = ImagePanel1;
  edtTradeID = AddField("交易员代码", Shown(new TbsSkinEdit(p, "edtTradeID")));
  edtTradeName = AddField("交易员名称", Shown(new TbsSkinEdit(p, "edtTradeName")));
  edtOppTrader = AddField("对手方交易员代码", Shown(new TbsSkinEdit(p, "edtOppTrader")));
  edtOppName = AddField("对手方交易员名称", Shown(new TbsSkinEdit(p, "edtOppName")));
  edtOppCompany = AddField("对手方债券交易参与人", Shown(new TbsSkinEdit(p, "edtOppCompany")));
  edtOrderNo = AddField("报价编号", Shown(new TbsSkinEdit(p, "edtOrderNo")));
  addMemo = AddField("补充条款", Shown(new TbsSkinMemo(p, "addMemo")), true);
  // LoadParties sets only the two trader codes, so the name fields depend on these pairings, which
  // need the controls created above.
  ShowTraderNames(edtOppTrader, edtOppName);
  ShowTraderNames(edtTradeID, edtTradeName);
}

// The own trader comes from the session's TraderInfo and not from the record, unlike the other
// values here.
void TPostTradeConfirm::LoadParties(const AnsiString& record, const char* orderField) {
  edtOrderNo->SetText(GetRootAttribute(record, orderField, ""));
  edtOppTrader->SetText(GetRootAttribute(record, "YHG_TRADERNAME", ""));
  edtOppCompany->SetText(GetRootAttribute(record, "YHG_SUPPNAME", ""));
  addMemo->SetText(GetRootAttribute(record, "CLAUSE", ""));
  edtTradeID->SetText(GetNthField(InitData.TraderInfo(), "~", 1));
}

std::vector<PostTradeColumn> PledgedColumns(const std::vector<PostTradeColumn>& rest) {
  std::vector<PostTradeColumn> columns = {{"BOND_ID", "质押券代码"},
                                          {"BOND_NUM", "质押数量"},
                                          {"HG_RATIO", "折算比例（%）", true, true},
                                          {"HG_CHENGJIAO", "成交金额"},
                                          {"INTEREST", "应计利息"}};
  columns.insert(columns.end(), rest.begin(), rest.end());
  return columns;
}

// The member's own columns stand between the terms and the original deal, its last ones just
// before the order number. HG_ENDDATE is the settlement date here, and the maturity date has its
// own field, HG_MATUREDATE. REQUESTNO is added even when offerShown is false, because
// PostTradeInbox keys the grid by it and RequestText sends it.
std::vector<PostTradeColumn> InboxColumns(const AgreementInboxColumns& c) {
  std::vector<PostTradeColumn> columns = {
      {"DIR", "回购方向"},
      {"RATE", c.rate, true, true},
      {"DATELIMIT", c.term, true, true},
      {"YHG_TRADERNAME", "对手方交易员"},
      {"YHG_SUPPNAME", "对手方债券交易参与人"},
      {"HG_FIRSTDATE", "首次结算日", true, true},
      {"HG_MATUREDATE", "回购到期日"},
      {"HG_ENDDATE", "到期结算日"},
      {"HG_ACTUAL_DATE", c.days, true, true},
  };
  columns.insert(columns.end(), c.own.begin(), c.own.end());
  columns.insert(columns.end(), {{"ODEAL_DATE", "原成交日期"},
                                 {"OEXEC_NO", "原成交编号"},
                                 {"ACCOUNT", "证券账户"},
                                 {"SEAT", "交易单元"}});
  columns.insert(columns.end(), c.last.begin(), c.last.end());
  columns.insert(columns.end(), {{"HG_ORDERNO", "订单编号", true, true}, {"REQUESTNO", "要约号", true, true, c.offerShown}});
  return columns;
}

// Kept apart from AddSettlement, so a derived form can place controls of its own between the two
// groups.
void TAgreementConfirm::AddTerms() {
  QWidget* p = ImagePanel1;
  edtRate = AddField("回购利率", Shown(new TbsSkinEdit(p, "edtRate")));
  dtFirstDate = AddField("首次结算日", Shown(new TbsSkinDateEdit(p, "dtFirstDate")));
  dtMaturityDate = AddField("回购到期日", Shown(new TbsSkinDateEdit(p, "dtMaturityDate")));
  dtEndDate = AddField("到期结算日", Shown(new TbsSkinDateEdit(p, "dtEndDate")));
  edtHGTerm = AddField("回购期限", Shown(new TbsSkinEdit(p, "edtHGTerm")));
  edtTakeDate = AddField("实际占款天数", Shown(new TbsSkinEdit(p, "edtTakeDate")));
}

void TAgreementConfirm::AddSettlement() {
  QWidget* p = ImagePanel1;
  edtInterest = AddField("回购利息", Shown(new TbsSkinCurrencyEdit(p, "edtInterest")));
  edtMatureAmount = AddField("到期结算金额", Shown(new TbsSkinCurrencyEdit(p, "edtMatureAmount")));
}

// Writes to controls of both groups, so AddTerms and AddSettlement must both have run; with only
// the first, edtInterest and edtMatureAmount would still be null.
void TAgreementConfirm::LoadTerms(const AnsiString& record) {
  auto a = [&](const char* name) { return GetRootAttribute(record, name, ""); };
  const QDate first = ContractDate(a("HG_FIRSTDATE")), maturity = ContractDate(a("HG_MATUREDATE")),
              end = ContractDate(a("HG_ENDDATE"));
  edtRate->SetText(a("RATE"));
  edtTakeDate->SetText(a("HG_ACTUAL_DATE"));
  edtInterest->SetText(a("INTEREST"));
  edtMatureAmount->SetText(a("SETTLE_AMOUNT"));
  dtFirstDate->SetDate(first);
  dtMaturityDate->SetDate(maturity);
  dtEndDate->SetDate(end);
  edtHGTerm->SetText(a("DATELIMIT"));
}
