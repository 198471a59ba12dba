/*
 * Declares the settlement of one credit event for the contract chosen in the manager. The
 * constructor builds the rows and the bond panel, FormShow fills the code boxes, and Fill copies
 * the contract in; Check, Message and Succeeded are overrides that serve the base class's commit.
 * The settlement mode, kept in physicalSettlement, decides which checks run and which fields of
 * the request carry text, so the flag and the panel must change together. The checks refuse by
 * raising, and the button handler shows the message.
 */
#include "Frmcdseventsettleadd.h"

#include <algorithm>

#include "CreditShapes.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "Frmcdseventsettlemanage.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "Validators.h"
#include "XmlGrid.h"

namespace {

EntrySpec EventSettleSpec() {
  EntrySpec s;
  s.caption = "CDS信用事件申报";
  s.width = 683;
  s.height = 700;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = TCDSEventSettleAdd::CommandNo;
  s.success = "申报成功！";
  s.openerKey = TCDSEventSettleManage::Key;
  return s;
}

// The running number of the bond rows; restarts at 1 on an empty grid.
int BondNoCounter = 0;

}  // namespace

TCDSEventSettleAdd::TCDSEventSettleAdd(QWidget* owner) : TCDSContractEntry(EventSettleSpec(), owner) {
  QWidget* p = ImagePanel1;
  std::tie(edtPayDate, edtSettleAmount, edtPayWay, oldNO, hgDir) =
      AddSettlementRows("信用事件支付日", "信用事件结算金额(元)", false);

  // The window's own pointers below refer to this panel's widgets and create nothing new, so a
  // change through either name is the same change.
  bsSkinPanel2 = new TCDSEventPanel(p, true);
  TCDSEventPanel* e = bsSkinPanel2;
  edtBackRate = e->edtBackRate;
  memo = e->memo;
  GroupBox3 = e->GroupBox3;
  GroupBox4 = e->GroupBox4;
  anyDebt = e->anyDebt;
  edtDebtInterest = e->edtDebtInterest;
  edtTotalValue = e->edtTotalValue;
  BONDID = e->BONDID;
  edtQTY = e->edtQTY;
  AddButton2 = e->AddButton2;
  CancelButton2 = e->CancelButton2;
  XMLGrid2 = e->XMLGrid2;
  edtBondName = e->edtBondName;
  Body->insertWidget(3, bsSkinPanel2);
  // Matches the initial false of physicalSettlement, so that panel and flag agree before a
  // contract is filled in.
  bsSkinPanel2->ApplySettleMode(false);

  StdSettleMode->OnChange = [this](QObject* s) { StdSettleModeChange(s); };
  edtTRADERID->OnChange = [this](QObject*) { edtUserName->SetText(ListedTraderName(edtTRADERID->Text())); };
  BONDID->OnChange = [this](QObject* s) { BONDIDChange(s); };
  AddButton2->OnClick = [this](QObject* s) { AddButton2Click(s); };
  CancelButton2->OnClick = [this](QObject* s) { CancelButton2Click(s); };
  // A click on a row only remembers its record; CancelButton2Click later hands that record to the
  // panel for removal.
  XMLGrid2->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& record) { SelectedDebt = record; };

  bsSkinPanel2->LoadBondCodes();
}

// The table names used here must be the ones Message passes to SelectedCode, otherwise a chosen
// caption could not be turned back into its code.
void TCDSEventSettleAdd::FormShow(QObject* Sender) {
  TCDSContractEntry::FormShow(Sender);
  XMLGrid2->Clear();
  FillInTableOrder(edtPayWay, "CDS_FRONTPAY");
  FillInTableOrder(edtDebtInterest, "CDS_DEBT");
}

void TCDSEventSettleAdd::Fill() {
  const QDate today = CdsDate(ServerDate);
  FillContract(true);
  edtPayDate->SetDate(today);
  oldNO->SetText(Attr("EXEC_NO", true));
  hgDir->SetText(Dir());
  // Called directly, so that flag and panel follow the mode of the contract just filled in,
  // whether or not setting the text fired OnChange.
  StdSettleModeChange(this);
}

void TCDSEventSettleAdd::StdSettleModeChange(QObject*) {
  physicalSettlement = CdsIsPhysical(StdSettleMode->Text());
  bsSkinPanel2->ApplySettleMode(physicalSettlement);
}

void TCDSEventSettleAdd::BONDIDChange(QObject*) { bsSkinPanel2->BondCodeChanged(); }

bool TCDSEventSettleAdd::CheckDebtEntry(int mode) { return bsSkinPanel2->CheckBondEntry(mode); }

void TCDSEventSettleAdd::AddButton2Click(QObject*) {
  // An exception must not escape into Qt's event loop. When a bond is refused the assignment does
  // not happen, and LastDebtRecord keeps its former value.
  try {
    LastDebtRecord = bsSkinPanel2->AddBond(BondNoCounter);
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

void TCDSEventSettleAdd::CancelButton2Click(QObject*) { bsSkinPanel2->RemoveBond(this, SelectedDebt); }

// The first rule that fails raises, so the order of the tests is the order in which the user meets
// the messages. StrToFloat is used on the amount only after CheckFloat has accepted the text.
void TCDSEventSettleAdd::Check() {
  const AnsiString s = Trim(edtSettleAmount->Text());
  CheckNotEmpty(s, "请输入信用事件结算金额");
  CheckFloat(s, "信用事件结算金额" + s + "不是正确的数值！");
  CheckInput(StrToFloat(s) > 0, "信用事件结算金额必须大于零！");
  CheckDigitRule(s, 13, 2, "信用事件结算金额最大支持13位整数和2位小数");
  if (physicalSettlement) {
    CheckInput(AnyBoxChecked(GroupBox3), "请选择可交付债务种类");
    CheckInput(AnyBoxChecked(GroupBox4), "请选择可交付债务种类特征");
    const AnsiString t = Trim(edtTotalValue->Text());
    CheckNotEmpty(t, "交付债务面值合计不能为空");
    CheckInput(DebtCount(XMLGrid2) > 0, "请输入结算债券");
    CheckFloat(t, "交付债务面值" + t + "不是正确的数值");
    const AnsiString capital = Trim(edtCapital->Text());
    // The total is measured against the contract's nominal, so these tests run only when there is
    // one. With a nominal of 1000, a total of 1000 passes and 1000.01 is refused.
    if (!capital.empty()) {
      CheckInput(StrToFloat(t) > 0, "交付债务面值合计必须大于零！");
      CheckDigitRule(t, 13, 2, "交付债务面值合计最大支持13位整数和2位小数");
      CheckInput(StrToFloat(t) <= StrToFloat(capital), "交付债务面值合计不得超过名义本金！");
    }
  } else {
    const AnsiString r = Trim(edtBackRate->Text());
    CheckNotEmpty(r, "请输入约定回收率！");
    CheckFloat(r, "约定回收率" + r + "不是正确的数值！");
    CheckInput(StrToFloat(r) > 0, "约定回收率必须大于零！");
  }
}

// The fields are positional, so one that does not apply is sent as empty text instead of being
// dropped. Physical settlement fills the other-debt text and the interest code and leaves the rate
// empty; cash settlement does the opposite.
AnsiString TCDSEventSettleAdd::Message() {
  const AnsiString payWay = SelectedCode(edtPayWay, "CDS_FRONTPAY");
  const AnsiString terms = OneLine(memo->Text());
  AnsiString interest, other, rate;
  if (physicalSettlement) {
    interest = SelectedCode(edtDebtInterest, "CDS_DEBT");
    other = Trim(anyDebt->Text());
  } else {
    rate = Trim(edtBackRate->Text());
  }
  const AnsiString bonds = bsSkinPanel2->BondList();
  const std::vector<AnsiString> fields = {CdsDay(oldDate->Date()),
                                          oldNO->Text(),
                                          Trim(TRADERID->Text()),
                                          Trim(hgDir->Text()),
                                          Trim(ACCOUNTID->Text()),
                                          Trim(FIRMID->Text()),
                                          FlagString(GroupBox3),
                                          FlagString(GroupBox4),
                                          other,
                                          interest,
                                          CdsDay(edtPayDate->Date()),
                                          Trim(edtSettleAmount->Text()),
                                          Trim(edtTotalValue->Text()),
                                          payWay,
                                          rate,
                                          std::to_string(DebtCount(XMLGrid2)),
                                          bonds,
                                          terms};
  return CdsRequestText(fields, true);
}

void TCDSEventSettleAdd::btn_commitClick(QObject* Sender) {
  if (!btn_commit->isEnabled() || !CheckShown()) return;
  if (!CheckReservedChars(ImagePanel1) || !CheckReservedChars(bsSkinPanel2)) return;
  try {
    TCDSContractEntry::btn_commitClick(Sender);
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

void TCDSEventSettleAdd::Succeeded(const AnsiString& reply) {
  // every accepted reply is a success; only the empty one refreshes the manager
  if (reply.empty()) RefreshManager();
  ShowInfoOwned(this, Spec().success);
  close();
}
