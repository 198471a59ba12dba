/*
 * Lets a user declare the maturity settlement of one repo contract and sends it as command 1146.
 * The constructor lays out the fields, Fill loads them from the attributes of the chosen record,
 * Check refuses bad input by throwing, and Message joins the values into the request text. The
 * repo direction steers all of this: Fill takes it from Dir(), while Check and Message read it
 * back from the caption that Fill wrote into edtHuiGou. Fill must therefore have run before either
 * of them, also because Message uses the deal date that Fill keeps in dealDate_.
 */
#include "frmMaturitySettleManageAdd.h"

#include <QGridLayout>

#include "BaseData.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "PostTradeManage.h"
#include "ServletPaths.h"
#include "frmMaturitySettleManage.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {

EntrySpec MaturitySettleAddSpec() {
  EntrySpec s;
  s.caption = "协议回购到期确认申报";
  s.width = 511;
  s.height = 556;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = 1146;
  s.success = "确认申报成功！";
  // This is the key under which the pop-up menu of TNotSettleQuery opens the same manager, so the
  // two must stay one constant.
  s.openerKey = TMaturitySettleManage::Key;
  return s;
}

}  // namespace

// Fields passed through Shown get their text from Fill or from the trader name links at the end of
// this constructor. The four made without it, namely the counterparty trader, the two trading
// units and the supplementary terms, are the ones left to the user.
TMaturitySettleManageAdd::TMaturitySettleManageAdd(QWidget* owner) : TRecordEntryForm(MaturitySettleAddSpec(), owner) {
  QWidget* p = ImagePanel1;
  edtOppTrader = AddField("对手方交易员代码*", new TbsSkinEdit(p, "edtOppTrader"));
  edtOppTrader->SetMaxLength(6);
  // Check wants a capital letter in first place, so a code typed as a12345 has to reach it as
  // A12345.
  edtOppTrader->SetCharCase(ecUpperCase);
  edtOppTradeName = AddField("对手方交易员名称", Shown(new TbsSkinEdit(p, "edtOppTradeName")));
  edtBondID = AddField("质押券代码", Shown(new TbsSkinEdit(p, "edtBondID")));
  edtBondName = AddField("质押券简称", Shown(new TbsSkinEdit(p, "edtBondName")));
  edtBondNum = AddField("质押数量", Shown(new TbsSkinEdit(p, "edtBondNum")));
  edtHuiGou = AddField("回购方向", Shown(new TbsSkinEdit(p, "edtHuiGou")));
  edtHuigou_Capital = AddField("质押券面值总额(元)", Shown(new TbsSkinCurrencyEdit(p, "edtHuigou_Capital")));
  edtExecNo = AddField("成交编号", Shown(new TbsSkinEdit(p, "edtExecNo")));
  edtActualRatio = AddField("实际折算比例(%)", Shown(new TbsSkinEdit(p, "edtActualRatio")));
  edtFirstDate = AddField("首次结算日", Shown(new TbsSkinDateEdit(p, "edtFirstDate")));
  edtHuigou_Rate = AddField("回购利率(%)", Shown(new TbsSkinEdit(p, "edtHuigou_Rate")));
  edtMaturityDate = AddField("回购到期日", Shown(new TbsSkinDateEdit(p, "edtMaturityDate")));
  edtTAKE_DATE = AddField("实际占款天数(天)", Shown(new TbsSkinEdit(p, "edtTAKE_DATE")));
  edtEndDate = AddField("到期结算日", Shown(new TbsSkinDateEdit(p, "edtEndDate")));
  edtHuigou_Chengjiao = AddField("成交金额(元)", Shown(new TbsSkinCurrencyEdit(p, "edtHuigou_Chengjiao")));
  edtHuigou_term = AddField("回购期限(天)", Shown(new TbsSkinEdit(p, "edtHuigou_term")));
  edtInterest = AddField("回购利息(元)", Shown(new TbsSkinCurrencyEdit(p, "edtInterest")));
  edtFirstSettleType = AddField("首次结算方式", Shown(new TbsSkinEdit(p, "edtFirstSettleType")));
  edtSettleAmount = AddField("到期结算金额(元)", Shown(new TbsSkinCurrencyEdit(p, "edtSettleAmount")));
  edtMatureSettleType = AddField("到期结算方式", Shown(new TbsSkinEdit(p, "edtMatureSettleType")));
  edtBAccountID = AddField("正回购方证券账户", Shown(new TbsSkinEdit(p, "edtBAccountID")));
  edtSAccountID = AddField("逆回购方证券账户", Shown(new TbsSkinEdit(p, "edtSAccountID")));
  edtBFIRMID = AddField("正回购方交易单元号", new TbsSkinEdit(p, "edtBFIRMID"));
  edtSFIRMID = AddField("逆回购方交易单元号", new TbsSkinEdit(p, "edtSFIRMID"));
  // Both marks are kept as members because Fill shows or hides them with the direction of the
  // loaded contract.
  lbBFirm = new TLabel(p, "lbBFirm");
  lbSFirm = new TLabel(p, "lbSFirm");
  // Each red mark at the end of its field's label, in the label's cell.
  MarkField(fields_, edtBFIRMID, lbBFirm);
  MarkField(fields_, edtSFIRMID, lbSFirm);
  // Both units get the same limits here, since the side that the user has to fill in is not known
  // until a record is loaded.
  for (TbsSkinEdit* e : {edtBFIRMID, edtSFIRMID}) {
    e->SetMaxLength(5);
    e->SetCharCase(ecUpperCase);
  }
  edtBCompany = AddField("正回购方债券交易参与人", Shown(new TbsSkinEdit(p, "edtBCompany")));
  edtSCompany = AddField("逆回购方债券交易参与人", Shown(new TbsSkinEdit(p, "edtSCompany")));
  edtBTrader = AddField("正回购方交易员代码", Shown(new TbsSkinEdit(p, "edtBTrader")));
  edtSTrader = AddField("逆回购方交易员代码", Shown(new TbsSkinEdit(p, "edtSTrader")));
  edtBTraderName = AddField("正回购方交易员名称", Shown(new TbsSkinEdit(p, "edtBTraderName")));
  edtSTraderName = AddField("逆回购方交易员名称", Shown(new TbsSkinEdit(p, "edtSTraderName")));
  edtUserName = AddField("质权人名称", Shown(new TbsSkinEdit(p, "edtUserName")));
  addMemo = AddField("补充条款", new TbsSkinMemo(p, "addMemo"), true);
  addMemo->SetMaxLength(170);
  // Each call ties a code field to its name field. Fill sets the three codes and never the names,
  // so without these links the name fields would stay empty.
  ShowTraderNames(edtOppTrader, edtOppTradeName);
  ShowTraderNames(edtBTrader, edtBTraderName);
  ShowTraderNames(edtSTrader, edtSTraderName);
  CurrentServerDate();
}

void TMaturitySettleManageAdd::Fill() {
  // Kept as the record gives it, because Message sends this value and not the date shown in
  // edtFirstDate.
  dealDate_ = Attr("EXEC_DATE");
  // Each load sets both trading units and their marks from the direction.
  const bool repo = Dir() == "B", reverse = Dir() == "S";
  edtBFIRMID->setEnabled(!reverse);
  lbBFirm->setVisible(!reverse);
  edtSFIRMID->setEnabled(!repo);
  lbSFirm->setVisible(!repo);
  edtExecNo->SetText(Attr("EXEC_NO"));
  // This caption is more than display: Check and Message turn it back into "B" or "S" with
  // SideOfCaption, so it has to remain a caption of the list BOND_DIR_HG.
  edtHuiGou->SetText(BaseData().GetCaption("BOND_DIR_HG", Dir(), ""));
  edtHuigou_term->SetText(Attr("HG_TERM"));
  edtHuigou_Rate->SetText(Attr("HG_RATE"));
  edtHuigou_Chengjiao->SetText(Attr("HG_CHENGJIAO"));
  edtBondID->SetText(Attr("BOND_ID"));
  edtBondName->SetText(Attr("BOND_NAME"));
  edtBondNum->SetText(Attr("BOND_NUM"));
  edtHuigou_Capital->SetText(Attr("BOND_AMOUNT"));
  edtActualRatio->SetText(Attr("ACTUAL_RATIO"));
  edtBTrader->SetText(Attr("B_TRADER"));
  edtBAccountID->SetText(Attr("B_ACCOUNTID"));
  edtBFIRMID->SetText(Attr("B_FIRMID"));
  edtSAccountID->SetText(Attr("S_ACCOUNTID"));
  edtSFIRMID->SetText(Attr("S_FIRMID"));
  edtBCompany->SetText(Attr("B_COMPANY"));
  edtSTrader->SetText(Attr("S_TRADER"));
  edtSCompany->SetText(Attr("S_COMPANY"));
  edtFirstDate->SetDate(ContractDate(dealDate_));
  edtMaturityDate->SetDate(ContractDate(Attr("MATURITY_DATE")));
  edtEndDate->SetDate(ContractDate(Attr("END_DATE")));
  edtTAKE_DATE->SetText(Attr("TAKE_DATE"));
  edtInterest->SetText(Attr("INTEREST"));
  edtSettleAmount->SetText(Attr("SETTLE_AMOUNT"));
  // Both settlement types are fixed texts, not attributes of the record, and Message does not send
  // them.
  edtFirstSettleType->SetText("RTGS");
  edtMatureSettleType->SetText("RTGS");
  edtUserName->SetText(Attr("USER_NAME"));
  // Only a proposal taken from the contract: the user may overwrite it, and Check and Message use
  // what the field then holds.
  edtOppTrader->SetText(Counterparty("TRADER"));
  edtOppTrader->setFocus();
}

// Stops at the first failure by throwing, with the trader code tested before the trading unit.
// Only the unit of the declaring side is required: with side "S" an empty edtBFIRMID passes. Trim
// makes a unit of blanks count as empty.
void TMaturitySettleManageAdd::Check() {
  CheckTraderCode(edtOppTrader->Text(), {"请输入对手方交易员代码", "对手方交易员代码必须为6位",
                                         "对手方交易员代码第一位必须为大写字母", "对手方交易员代码后5位必须是数字"});
  const AnsiString side = SideOfCaption(edtHuiGou->Text());
  if (side == "B" && Trim(edtBFIRMID->Text()).empty()) throw AppException("正回购方交易单元号不能为空！");
  if (side == "S" && Trim(edtSFIRMID->Text()).empty()) throw AppException("逆回购方交易单元号不能为空！");
}

// Joins eleven values whose places carry the meaning, so the two empty ones at the end must stay.
// TRelievePledgeManageAdd::Message uses the same order for its own command.
AnsiString TMaturitySettleManageAdd::Message() {
  const AnsiString side = SideOfCaption(edtHuiGou->Text());
  // Account and unit follow the same side: "B" takes edtBAccountID and edtBFIRMID, "S" takes
  // edtSAccountID and edtSFIRMID. If the caption gives neither side, both are sent empty, but
  // their places in the message remain.
  const AnsiString account = side == "B" ? Trim(edtBAccountID->Text()) : side == "S" ? Trim(edtSAccountID->Text()) : "";
  const AnsiString unit = side == "B" ? Trim(edtBFIRMID->Text()) : side == "S" ? Trim(edtSFIRMID->Text()) : "";
  const AnsiString memo = OneLine(addMemo->Text());
  return JoinFields({Trim(edtBondID->Text()), CompactDate(dealDate_), Trim(edtExecNo->Text()),
                               Trim(edtSettleAmount->Text()), Trim(edtOppTrader->Text()), side, account, unit, memo,
                               "", ""});
}
