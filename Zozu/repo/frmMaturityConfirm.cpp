/*
 * Lets the trader accept or refuse a rollover that a counterparty has declared. The spec function
 * gives the base form its two commands, the constructor lays out the fields, and LoadRecord fills
 * them from the attributes of the inbox record, which also decide how much the trader must enter.
 * Before an acceptance, Check tests what was entered; OwnAccount and Pledgee then give the base
 * form the account and the pledgee name.
 */
#include "frmMaturityConfirm.h"

#include "BaseData.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "HttpParameter.h"
#include "PostTradeManage.h"
#include "ServletPaths.h"
#include "StockString.h"
#include "TextFields.h"
#include "Validators.h"
#include "XmlDom.h"

using namespace Qt::StringLiterals;

namespace {

AnswerSpec MaturityConfirmSpec() {
  AnswerSpec s;
  s.form.caption = "协议回购到期续做申报确认";
  s.form.width = 600;
  s.form.height = 500;
  s.form.columns = 2;
  s.form.path = servlet::kQuote;
  s.accept = 1149;
  s.refuse = 1150;
  s.refuseFields = {"BOND_ID", "REQUESTNO"};
  s.okCaption = "协议回购到期续做申报确认";
  s.rejectCaption = "协议回购到期续做申报拒绝";
  return s;
}

}  // namespace

TMaturityConfirm::TMaturityConfirm(QWidget* owner) : TPostTradeConfirm(MaturityConfirmSpec(), "BOND_ID", owner) {
  QWidget* p = ImagePanel1;
  // The three AddOwnInput fields are the trader's part of the answer and the ones Check tests. The
  // fields wrapped in Shown only display the record and are filled by LoadRecord.
  ACCOUNTID = AddOwnInput("证券账户", new TbsSkinEdit(p, "ACCOUNTID"));
  ACCOUNTID->SetMaxLength(10);
  ACCOUNTID->SetCharCase(ecUpperCase);
  lbAccountSign = MarkField(fields_, ACCOUNTID, new TLabel(p));
  edtFirmID = AddOwnInput("交易单元号", new TbsSkinEdit(p, "edtFirmID"));
  edtFirmID->SetMaxLength(5);
  edtFirmID->SetCharCase(ecUpperCase);
  lbFirmSign = MarkField(fields_, edtFirmID, new TLabel(p));
  edtMortgage = AddOwnInput("质权人名称", new TbsSkinEdit(p, "edtMortgage"));
  edtMortgage->SetMaxLength(30);
  lbMortgageSign = MarkField(fields_, edtMortgage, new TLabel(p));
  NAME = AddField("对手方账户名称", Shown(new TbsSkinEdit(p, "NAME")));
  edtDir = AddField("回购方向", Shown(new TbsSkinEdit(p, "edtDir")));
  edtBondID = AddField("质押券代码", Shown(new TbsSkinEdit(p, "edtBondID")));
  edtQty = AddField("质押数量", Shown(new TbsSkinEdit(p, "edtQty")));
  edtNRatio = AddField("新折算比例", Shown(new TbsSkinEdit(p, "edtNRatio")));
  edtNRate = AddField("新回购利率", Shown(new TbsSkinEdit(p, "edtNRate")));
  dtFirstDate = AddField("新首次结算日", Shown(new TbsSkinDateEdit(p, "dtFirstDate")));
  dtMaturityDate = AddField("新回购到期日", Shown(new TbsSkinDateEdit(p, "dtMaturityDate")));
  dtEndDate = AddField("新到期结算日", Shown(new TbsSkinDateEdit(p, "dtEndDate")));
  edtNHGTerm = AddField("新回购期限", Shown(new TbsSkinEdit(p, "edtNHGTerm")));
  edtNTakeDate = AddField("新实际占款天数", Shown(new TbsSkinEdit(p, "edtNTakeDate")));
  edtNDealAmount = AddField("新成交金额", Shown(new TbsSkinCurrencyEdit(p, "edtNDealAmount")));
  edtNInterest = AddField("新回购利息", Shown(new TbsSkinCurrencyEdit(p, "edtNInterest")));
  edtMatureAmount = AddField("新到期结算金额", Shown(new TbsSkinCurrencyEdit(p, "edtMatureAmount")));
  AddParties();
  // The pledgee is the own participant until the trader types another; a reload keeps it.
  edtMortgage->SetText(Trim(mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(2)));
}

void TMaturityConfirm::LoadRecord(const AnsiString& record) {
  auto a = [&](const char* name) { return GetRootAttribute(record, name, ""); };
  const AnsiString type = a("TYPE");
  // The dates convert, all of them, before anything is shown.
  const QDate first = ContractDate(a("NHG_FIRSTDATE")), maturity = ContractDate(a("NHG_MATUREDATE")),
              end = ContractDate(a("NHG_ENDDATE"));
  // The form changes only from here on, so a date that fails to convert above leaves the previous
  // contents whole instead of a mix of two records.
  NAME->SetText(a("NAME"));
  edtQty->SetText(a("BOND_NUM"));
  edtNRatio->SetText(a("NHG_RATIO"));
  edtNRate->SetText(a("NRATE"));
  edtNTakeDate->SetText(a("NHG_ACTUAL_DATE"));
  edtNDealAmount->SetText(a("NHG_CHENGJIAO"));
  edtNInterest->SetText(a("NINTEREST"));
  edtMatureAmount->SetText(a("NSETTLE_AMOUNT"));
  dtFirstDate->SetDate(first);
  dtMaturityDate->SetDate(maturity);
  dtEndDate->SetDate(end);
  edtNHGTerm->SetText(a("NDATELIMIT"));
  // DIR holds the declaring party's side, while this form shows the trader's own, hence the
  // opposite. When there is no opposite side the field is blanked and no caption is looked up.
  const AnsiString opposite = OppositeSide(a("DIR"));
  edtDir->SetText(opposite.empty() ? AnsiString() : BaseData().GetCaption("BOND_DIR_HG", opposite, ""));
  edtBondID->SetText(a("BOND_ID"));
  LoadParties(record);
  if (type == "Y") {  // a new reverse-repo party: its own account and unit
    // Clearing both drops what an earlier record left, so Check cannot pass on the account and
    // unit of the previous declaration.
    ACCOUNTID->setEnabled(true);
    ACCOUNTID->SetText("");
    edtFirmID->SetText("");
  } else if (type == "N") {  // the same party: the row's account and unit
    // Only the account is locked here. The unit is prefilled from the row but this branch does not
    // disable it, and Check tests both in either case.
    ACCOUNTID->setEnabled(false);
    lbAccountSign->setVisible(false);
    ACCOUNTID->SetText(a("ACCOUNT"));
    edtFirmID->SetText(a("SEAT"));
  }
}

void TMaturityConfirm::ModeChanged() {
  // The marks flag fields an acceptance needs; a refusal is described by refuseFields, which names
  // none of the three.
  for (TLabel* l : {lbAccountSign, lbFirmSign, lbMortgageSign}) l->setVisible(Accepting());
}

bool TMaturityConfirm::IsAccountWellFormed(const AnsiString& account) {
  // Letters of either case pass at any place, so this is only the first, coarse test; Check adds
  // the stricter rules for the first character and the rest.
  if (account.size() != 10) return false;
  for (char c : account)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

void TMaturityConfirm::Check() {
  const AnsiString account = Trim(ACCOUNTID->Text()), unit = Trim(edtFirmID->Text()),
                   pledgee = Trim(edtMortgage->Text());
  CheckNotEmpty(account, "证券账户为空！");
  // Has to come before account[0] and substr(1) are used, since it guarantees ten characters.
  // "a123456789" passes here but fails the capital letter test; "AB12345678" passes both and fails
  // on its last nine characters.
  if (!IsAccountWellFormed(account)) throw AppException("证券账户应该为10位数字或者字母！");
  CheckNotEmpty(unit, "交易单元号为空");
  if (!IsUpperLetter(account[0])) throw AppException("证券账户第一位必须是大写字母！");
  CheckInteger(account.substr(1), "证券账户后9位必须是数字！");
  CheckInput(unit.size() == 5, "交易单元号长度必须为5位！");
  CheckInteger(unit, "交易单元号必须是数字！");
  CheckNotEmpty(pledgee, "质权人名称为空");
}
