/*
 * Shows one contract due for repurchase, takes the counterparty's trader code and encodes the
 * declaration. The constructor builds the controls and the collateral grid, Fill loads them from
 * the contract's attributes, Check tests the trader code and the unit, and Message joins the
 * fields. Message reads back the controls that Fill has set, so Fill must run first; only the
 * trade date is kept apart, in dealDate_, in the form in which it arrived.
 */
#include "frmSFMaturitySettleManageAdd.h"

#include "EntryChecks.h"
#include "Exceptions.h"
#include "Messages.h"
#include "SFShapes.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "XmlGrid.h"
#include "frmSFMaturitySettleManage.h"

using namespace Qt::StringLiterals;

namespace {

EntrySpec MaturitySettleAddSpec() {
  EntrySpec s;
  s.caption = "三方回购到期购回申报新增";
  s.width = 620;
  s.height = 700;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = 1176;
  s.success = "确认申报成功！";
  s.openerKey = TSFMaturitySettleManage::Key;
  return s;
}

// NO is marked as the key and stays hidden; it holds the running number that tells the rows apart.
const char* kCollateralMeta =
    "<Meta><STOCK_CODE Align=\"center\" Width=\"110\">质押券代码</STOCK_CODE>"
    "<STOCK_NUM Align=\"center\" Width=\"110\">质押数量(千元面额)</STOCK_NUM>"
    "<UNIQUEACCOUNT Align=\"center\" Width=\"110\">三方专户</UNIQUEACCOUNT>"
    "<VALUE Align=\"center\" Width=\"110\">担保价值(元)</VALUE>"
    "<NO PK=\"NO\" Visible=\"false\">编号</NO></Meta>";

// The collateral rows of every window of the class are numbered on from one counter.
int collateralRows = 0;

}  // namespace

TSFMaturitySettleManageAdd::TSFMaturitySettleManageAdd(QWidget* owner)
    : TSFPostTradeEntry(MaturitySettleAddSpec(), owner) {
  QWidget* p = ImagePanel1;
  auto shown = [&](const char* name, const char* label) { return AddField(label, Shown(new TbsSkinEdit(p, name))); };
  auto money = [&](TSFSection& s, const char* name, const char* label) {
    return s.Add(label, Shown(new TbsSkinCurrencyEdit(p, name)));
  };
  auto date = [&](TSFSection& s, const char* name, const char* label) {
    return s.Add(label, Shown(new TbsSkinDateEdit(p, name)));
  };
  edtBCompany = shown("edtBCompany", "债券交易参与人");
  edtBTrader = shown("edtBTrader", "交易员代码");
  edtBTraderName = shown("edtBTraderName", "交易员名称");
  edtBAccountID = shown("edtBAccountID", "三方回购专用账户");
  BNAME = shown("BNAME", "三方回购专用账户名称");
  edtBFIRMID = shown("edtBFIRMID", "专用账户交易单元");
  BINVESTOR = shown("BINVESTOR", "投资者名称");
  BPRODUCTOR = shown("BPRODUCTOR", "产品委托人");
  edtLimit = AddField("杠杆运作限制", Shown(new TbsSkinMemo(p, "edtLimit")));
  edtSCompany = shown("edtSCompany", "对手方债券交易参与人");
  edtOppTrader = AddField("对手方交易员代码*", new TbsSkinEdit(p, "edtOppTrader"));
  // Six characters in forced upper case suit what Check asks for: one capital letter and five
  // digits, as in A12345.
  edtOppTrader->SetMaxLength(6);
  edtOppTrader->SetCharCase(ecUpperCase);
  edtOppTradeName = shown("edtOppTradeName", "对手方交易员名称");
  edtOppAccount = shown("edtOppAccount", "对手方账户名称");
  edtUserName = shown("edtUserName", "质权人名称");
  // The trade in the group "交易信息".
  TSFSection trade(p, Body, "GroupTrade", "交易信息", 2);
  edtHuigou_term = trade.Add("回购期限(天)", Shown(new TbsSkinEdit(p, "edtHuigou_term")));
  edtExecNo = trade.Add("成交编号", Shown(new TbsSkinEdit(p, "edtExecNo")));
  DEAL_DATE = date(trade, "DEAL_DATE", "成交日");
  edtMaturityDate = date(trade, "edtMaturityDate", "回购到期日");
  edtFirstDate = date(trade, "edtFirstDate", "首次结算日");
  edtEndDate = date(trade, "edtEndDate", "到期结算日");
  edtTAKE_DATE = trade.Add("实际占款天数(天)", Shown(new TbsSkinEdit(p, "edtTAKE_DATE")));
  edtHuigou_Rate = trade.Add("回购利率(%)", Shown(new TbsSkinEdit(p, "edtHuigou_Rate")));
  edtHuigou_Chengjiao = money(trade, "edtHuigou_Chengjiao", "回购金额(元)");
  edtInterest = money(trade, "edtInterest", "回购利息(元)");
  edtSettleAmount = money(trade, "edtSettleAmount", "到期结算金额(元)");
  ALLVALUE = money(trade, "ALLVALUE", "担保价值合计(元)");
  edtHuiGou = AddField("回购方向", new TbsSkinEdit(p, "edtHuiGou"));
  addMemo = AddField("补充约定", new TbsSkinMemo(p, "addMemo"), true);
  // Hidden but still in use: Check reads the direction from edtHuiGou, and Message sends the text
  // of addMemo.
  edtHuiGou->setVisible(false);
  addMemo->setVisible(false);
  XMLGrid1 = SFGrid(p, "XMLGrid1", kCollateralMeta);
  // Placed before the last item of Body, with a stretch of 1 so that the grid takes up spare
  // height.
  Body->insertWidget(Body->count() - 1, XMLGrid1, 1);
  ShowTraderNames(edtOppTrader, edtOppTradeName);
  ShowTraderNames(edtBTrader, edtBTraderName);
  for (TbsSkinEdit* e : {BNAME, BINVESTOR, BPRODUCTOR, edtOppAccount}) SFTrimHint(e);
}

// Account, unit, trader and names are read straight from the B_ attributes, because Message
// declares for that side whatever the direction. Only the counterparty's trader is looked up
// through Counterparty().
void TSFMaturitySettleManageAdd::Fill() {
  dealDate_ = Attr("EXEC_DATE");
  const QDate deal = ContractDate(dealDate_), maturity = ContractDate(Attr("MATURITY_DATE")),
              end = ContractDate(Attr("END_DATE"));
  BINVESTOR->SetText(Attr("B_INVESTOR"));
  BPRODUCTOR->SetText(Attr("B_PRODUCTOR"));
  BNAME->SetText(Attr("B_NAME"));
  ALLVALUE->SetText(Attr("ALLVALUE"));
  edtLimit->SetText(Attr("B_LIMIT"));
  edtOppAccount->SetText(Attr("S_NAME"));
  LoadBaskets();
  edtExecNo->SetText(Attr("EXEC_NO"));
  edtHuiGou->SetText(DirCaption());
  edtHuigou_term->SetText(Attr("HG_TERM"));
  edtHuigou_Rate->SetText(Attr("HG_RATE"));
  edtHuigou_Chengjiao->SetText(Attr("HG_CHENGJIAO"));
  edtBTrader->SetText(Attr("B_TRADER"));
  edtBAccountID->SetText(Attr("B_ACCOUNTID"));
  edtBFIRMID->SetText(Attr("B_FIRMID"));
  edtBCompany->SetText(Attr("B_COMPANY"));
  edtSCompany->SetText(Attr("S_COMPANY"));
  // One attribute fills both dates, as the first settlement falls on the trade day.
  edtFirstDate->SetDate(deal);
  DEAL_DATE->SetDate(deal);
  edtMaturityDate->SetDate(maturity);
  edtEndDate->SetDate(end);
  edtTAKE_DATE->SetText(Attr("TAKE_DATE"));
  edtInterest->SetText(Attr("INTEREST"));
  edtSettleAmount->SetText(Attr("SETTLE_AMOUNT"));
  edtUserName->SetText(Attr("USER_NAME"));
  edtOppTrader->SetText(Counterparty("TRADER"));
  edtOppTrader->setFocus();
  AnsiString rows = "<Root>";
  // Each line made from INFO becomes one record of the grid. The counter passed in outlives the
  // window, so a second window goes on from the numbers already used instead of starting again.
  for (const AnsiString& line : SFCollateralLines(Attr("INFO"), collateralRows, 4)) rows += XMLGrid1->FieldsToRecord(line);
  // Clearing first keeps a repeated Fill from listing the same bonds twice.
  XMLGrid1->Clear();
  XMLGrid1->AppendRecords(rows + "</Root>", false);
}

void TSFMaturitySettleManageAdd::Check() {
  CheckTraderCode(edtOppTrader->Text(), {"请输入对手方交易员代码", "对手方交易员代码必须为6位",
                                         "对手方交易员代码第一位必须为大写字母", "对手方交易员代码后5位必须是数字"});
  // The unit is required only when the direction reads 正回购. The test works on the caption that
  // Fill wrote, so a change to that wording has to be made here too.
  if (edtHuiGou->Text() == "正回购" && Trim(edtBFIRMID->Text()).empty())
    throw AppException("正回购方交易单元号不能为空！");
}

AnsiString TSFMaturitySettleManageAdd::Message() {
  // Twelve positional fields, the last two left empty. The constant "B" names the side, and the
  // account and unit after it are that side's own, so the three belong together. The basket count
  // comes directly before the codes.
  return JoinFields({CompactDate(dealDate_), Trim(edtExecNo->Text()), Trim(edtSettleAmount->Text()),
                     Trim(edtOppTrader->Text()), "B", Trim(edtBAccountID->Text()), Trim(edtBFIRMID->Text()),
                     std::to_string(BasketCount()), BasketCodes(), OneLine(addMemo->Text()), "", ""});
}
