/*
 * Collects, checks and sends the credit-event settlement of one contract. Fill loads the contract
 * and sets physicalSettlement from its mode text; that flag then decides which terms are enabled,
 * which checks run and which message fields are left blank. The bond buttons work on the terms
 * panel's grid, whose rows are counted and listed when the message is built. On commit the checks
 * run first, then the message is submitted, and the form closes only after a reply without an
 * exception.
 */
#include "Frmcdxeventsettleadd.h"

#include <QTabWidget>

#include "CDXLifecycle.h"
#include "CDXTerms.h"
#include "CreditEntries.h"
#include "CreditShapes.h"
#include "EntryChecks.h"
#include "FloatFormat.h"
#include "Frmcdxlifecyclemanage.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "Validators.h"
#include "XmlGrid.h"

namespace {

EntrySpec EventSettleSpec() {
  EntrySpec s;
  s.caption = "CDX合约信用事件申报";
  // Integer arithmetic gives a form of 726 by 741: 2178 / 3 and 2224 / 3 rounded down.
  s.width = 1089 * 2 / 3;
  s.height = 1112 * 2 / 3;
  s.path = servlet::kQuote;
  s.command = TCDXEventSettleAdd::CommandNo;
  s.success = "申报成功！";
  s.openerKey = TCDXEventSettleManage::Key;
  return s;
}

// The number of the last bond row added; restarts at 1 on an empty grid.
int BondRowCounter = 0;

constexpr size_t kEntityBytes = 100;

AnsiString WithoutLineBreaks(AnsiString text) {
  // The search restarts from the beginning after each removal, so a pair formed by the removal
  // itself is found too: CR CR LF LF shrinks to CR LF and then to nothing. Single LFs go in the
  // next step, while a lone CR stays.
  for (size_t at; (at = text.find("\r\n")) != AnsiString::npos;) text.erase(at, 2);
  text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
  return text;
}

}  // namespace

TCDXEventSettleAdd::TCDXEventSettleAdd(QWidget* owner)
    : TCDXContractEntry(EventSettleSpec(), CDXEventAddPanel(), owner) {
  QWidget* p = Panel;
  edtSettleAmount = AddRow("信用事件结算金额(元)", new TbsSkinEdit(p, "edtSettleAmount"));
  // 16 characters hold the largest amount Check accepts: 13 integer digits, the point and 2
  // decimals.
  edtSettleAmount->SetMaxLength(16);
  edtPayWay = AddRow("支付途径", new TbsSkinStdComboBox(p, "edtPayWay"));
  EventPanelSpec terms;
  terms.rateLength = 7;
  terms.memoLength = 400;
  terms.entity = true;
  terms.entityLength = 100;
  terms.bondsLabel = "实物结算债券";
  bsSkinPanel3 = new TCDSEventPanel(ImagePanel1, true, terms);
  bsSkinPageControl1 = CdxEventPages(Body, Panel, bsSkinPanel3);
  bsSkinPanel3->LoadBondCodes();
  // Matches the initial false of physicalSettlement until a contract is loaded.
  bsSkinPanel3->ApplySettleMode(false);

  Panel->StdSettleMode->OnChange = [this](QObject* s) { StdSettleModeChange(s); };
  bsSkinPanel3->BONDID->OnChange = [this](QObject*) { bsSkinPanel3->BondCodeChanged(); };
  bsSkinPanel3->AddButton2->OnClick = [this](QObject* s) { AddButton2Click(s); };
  bsSkinPanel3->CancelButton2->OnClick = [this](QObject* s) { CancelButton2Click(s); };
  // Remembers the row last selected, which is the one CancelButton2Click hands to RemoveBond.
  bsSkinPanel3->XMLGrid2->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& record) {
    selectedBondRecord = record;
  };
}

void TCDXEventSettleAdd::FormShow(QObject* Sender) {
  TCDXContractEntry::FormShow(Sender);
  bsSkinPanel3->XMLGrid2->Clear();
  FillByCaption(edtPayWay, "CDX_FRONTPAY");
  FillByCaption(bsSkinPanel3->edtDebtInterest, "CDX_DEBT");
}

void TCDXEventSettleAdd::Fill() {
  TCDXContractEntry::Fill();
  // Called directly so that the flag and the terms page fit the loaded contract even if setting
  // the mode text raised no change event.
  StdSettleModeChange(this);
}

void TCDXEventSettleAdd::StdSettleModeChange(QObject*) {
  // Check and Message read this flag rather than the text, so it has to be updated together with
  // the panel.
  physicalSettlement = CdsIsPhysical(Panel->StdSettleMode->Text());
  bsSkinPanel3->ApplySettleMode(physicalSettlement);
}

void TCDXEventSettleAdd::AddButton2Click(QObject*) {
  try {
    bsSkinPanel3->AddBond(BondRowCounter);
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

void TCDXEventSettleAdd::CancelButton2Click(QObject*) { bsSkinPanel3->RemoveBond(this, selectedBondRecord); }

void TCDXEventSettleAdd::Check() {
  const TCDSEventPanel& e = *bsSkinPanel3;
  const AnsiString s = Trim(edtSettleAmount->Text());
  CheckNotEmpty(s, "请输入信用事件结算金额");
  // Ticking the last box of the group makes the free text mandatory.
  CheckInput(!GroupBoxes(e.GroupBox4).back()->Checked() || !Trim(e.anyDebt->Text()).empty(),
             "请输入可交付债务特征其他内容！");
  // The number test has to come before StrToFloat, which needs a valid number.
  CheckFloat(s, "信用事件结算金额不是正确的数值！");
  CheckInput(StrToFloat(s) > 0, "信用事件结算金额必须大于零！");
  CheckDigitRule(s, 13, 2, "信用事件结算金额最大支持13位整数和2位小数");
  if (physicalSettlement) {
    CheckInput(AnyBoxChecked(e.GroupBox3), "请选择可交付债务种类");
    CheckInput(AnyBoxChecked(e.GroupBox4), "请选择可交付债务种类特征");
    const AnsiString t = Trim(e.edtTotalValue->Text());
    CheckNotEmpty(t, "支付债务面值合计不能为空");
    CheckInput(DebtCount(e.XMLGrid2) > 0, "请输入结算债券");
    CheckFloat(t, "支付债务面值" + t + "不是正确的数值");
    const AnsiString capital = Trim(Panel->edtCapital->Text());
    // The total can be compared only when the contract has a nominal; a total equal to the nominal
    // is still accepted.
    if (!capital.empty()) {
      CheckInput(StrToFloat(t) > 0, "支付债务面值合计必须大于零！");
      CheckDigitRule(t, 13, 2, "支付债务面值合计最大支持13位整数和2位小数");
      CheckInput(StrToFloat(t) <= StrToFloat(capital), "支付债务面值合计不得超过名义本金！");
    }
  } else {
    const AnsiString r = Trim(e.edtBackRate->Text());
    CheckNotEmpty(r, "请输入约定回收率！");
    CheckFloat(r, "约定回收率" + r + "不是正确的数值！");
    const size_t dot = r.find('.');
    // Counts the characters after the point: 40.125 has three and passes, 40.1255 has four and is
    // refused. A rate without a point passes as well.
    CheckInput(dot == AnsiString::npos || r.size() - dot - 1 <= 3, "约定回收率支持最多3位小数！");
    CheckInput(StrToFloat(r) > 0, "约定回收率必须大于零！");
  }
}

void TCDXEventSettleAdd::btn_commitClick(QObject*) {
  // Nothing is sent from a disabled button, after a failed check or with reserved characters in
  // the texts.
  if (!btn_commit->isEnabled() || !CheckShown() || !CheckReservedChars(ImagePanel1)) return;
  try {
    Succeeded(Submit(""));
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

AnsiString TCDXEventSettleAdd::EntityText() const {
  // Trimmed and freed of line breaks before padding, since removing them later would shift the
  // supplementary terms. An entity of 30 bytes gets 70 blanks, so the terms start right after byte
  // 100. A text of 100 bytes or more is neither padded nor cut.
  AnsiString entity = WithoutLineBreaks(Trim(bsSkinPanel3->settleReferenceEntity->Text()));
  if (entity.size() < kEntityBytes) entity.append(kEntityBytes - entity.size(), ' ');
  return WithoutLineBreaks(entity + Trim(bsSkinPanel3->memo->Text()));
}

AnsiString TCDXEventSettleAdd::Message() {
  const CDXContractPanel& p = *Panel;
  const TCDSEventPanel& e = *bsSkinPanel3;
  const AnsiString payWay = SelectedCode(edtPayWay, "CDX_FRONTPAY");
  const AnsiString interest = physicalSettlement ? SelectedCode(e.edtDebtInterest, "CDX_DEBT") : AnsiString();
  // The fields are positional: one that does not apply to the settlement mode goes out empty but
  // keeps its place. The free text and interest are filled only for physical settlement, the
  // recovery rate only for the other modes.
  return CDXClosedFields({CdsDay(p.oldDate->Date()),
                          p.OldNo(),
                          Trim(p.TRADERID->Text()),
                          Trim(p.hgDir->Text()),
                          Trim(p.ACCOUNTID->Text()),
                          Trim(p.FIRMID->Text()),
                          FlagString(e.GroupBox3),
                          FlagString(e.GroupBox4),
                          physicalSettlement ? Trim(e.anyDebt->Text()) : AnsiString(),
                          interest,
                          CdsDay(p.edtPayDate->Date()),
                          Trim(edtSettleAmount->Text()),
                          Trim(e.edtTotalValue->Text()),
                          payWay,
                          physicalSettlement ? AnsiString() : Trim(e.edtBackRate->Text()),
                          std::to_string(DebtCount(e.XMLGrid2)),
                          e.BondList(),
                          EntityText(),
                          ""});
}

void TCDXEventSettleAdd::Succeeded(const AnsiString& reply) {
  // every accepted reply is a success; only the empty one refreshes the manager
  if (reply.empty()) RefreshManager();
  ShowInfoOwned(this, Spec().success);
  close();
}
