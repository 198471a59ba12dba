/*
 * Drives the windows in which a CDX lifecycle declaration is confirmed or rejected. LoadRecord
 * takes the request number, lets the concrete window fill its own rows and then fills the contract
 * panel. The commit button splits by mode: a rejection goes through the base class, a confirmation
 * through the checks, Submit and Succeeded. Concrete windows vary this through their spec, LoadOwn
 * and Direction.
 */
#include "Frmcdxlifecycleconfirm.h"

#include <QVBoxLayout>

#include "BaseData.h"
#include "CDXTerms.h"
#include "CreditShapes.h"
#include "HttpClient.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "Validators.h"
#include "XmlDom.h"

// Both commands share one path and one button text; only the mode captions differ. With 合约了结 as
// the name they read CDX合约了结申报确认 and CDX合约了结申报拒绝.
AnswerSpec CdxLifecycleAnswer(const char* caption, int width, int height, int accept, int refuse, const char* what) {
  AnswerSpec s;
  s.form.caption = caption;
  s.form.width = width;
  s.form.height = height;
  s.form.path = servlet::kQuote;
  s.accept = accept;
  s.refuse = refuse;
  s.okButton = s.rejectButton = "确定(&O)";
  s.okCaption = AnsiString("CDX") + what + "申报确认";
  s.rejectCaption = AnsiString("CDX") + what + "申报拒绝";
  return s;
}

TCDXLifecycleConfirm::TCDXLifecycleConfirm(const AnswerSpec& spec, const CDXPanelSpec& panel,
                                           const AnsiString& noUnit, QWidget* owner)
    : TAnswerForm(spec, owner), noUnit_(noUnit) {
  // The panel has to exist before a derived constructor runs, because AddShownAmount and
  // AddShownText attach their rows to it.
  Panel = new CDXContractPanel(ImagePanel1, panel);
  Body->insertWidget(0, Panel, 1);
  btn_commit->SetCaption("确定(&O)");
  btn_commit->setEnabled(false);  // until a declaration is filled in
}

void TCDXLifecycleConfirm::FormShow(QObject* Sender) {
  TAnswerForm::FormShow(Sender);
  Panel->ShowOwnTrader();
}

void TCDXLifecycleConfirm::LoadRecord(const AnsiString& record) {
  FRequestNo = Trim(GetRootAttribute(record, "REQUESTNO", ""));
  // LoadOwn runs before Fill, so a record it refuses by raising leaves the panel untouched.
  LoadOwn(record);
  Panel->Fill(record);
}

AnsiString TCDXLifecycleConfirm::Direction() const { return Trim(Panel->hgDir->Text()); }

void TCDXLifecycleConfirm::Check() {
  CheckNotEmpty(Trim(Panel->ACCOUNTID->Text()), "证券账户为空！");
  CheckNotEmpty(Trim(Panel->FIRMID->Text()), noUnit_);
}

AnsiString TCDXLifecycleConfirm::RequestText(bool accept) {
  // A rejection reads nothing from the panel: request number 15 is sent as "15~", whatever the
  // account and unit hold.
  if (!accept) return FRequestNo + "~";
  const CDXContractPanel& p = *Panel;
  std::vector<AnsiString> f = {Trim(p.FIRMID->Text()), Trim(p.ACCOUNTID->Text()), FRequestNo, Direction()};
  // Four values are set; resize pads with empty fields up to 19. The old date then becomes field
  // 20, the old number 21 and an empty one 22, so a value added above must not shift these.
  f.resize(19);
  f.push_back(CdsDay(p.oldDate->Date()));
  f.push_back(Trim(p.OldNo()));
  f.push_back("");
  return CDXClosedFields(f);
}

void TCDXLifecycleConfirm::btn_commitClick(QObject* Sender) {
  // A direct call of the handler does not pass through the button, so its disabled state is tested
  // here too.
  if (!btn_commit->isEnabled()) return;
  try {
    if (!Accepting()) {
      http->SetAsync(false);  // the rejection waits for its reply
      TAnswerForm::btn_commitClick(Sender);
      return;
    }
    if (!CheckShown() || !ConfirmAllowed()) return;
    Succeeded(Submit(""));
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

void TCDXLifecycleConfirm::Succeeded(const AnsiString& reply) {
  // Only an empty reply brings the success message; the window closes in either case.
  if (reply.empty()) ShowInfoOwned(this, Answers().accepted);
  close();
}

TbsSkinCurrencyEdit* TCDXLifecycleConfirm::AddShownAmount(const AnsiString& label, const char* name,
                                                           const AnsiString& format, int max) {
  auto* e = new TbsSkinCurrencyEdit(Panel, name);
  e->SetDecimalPlaces(2);
  e->SetDisplayFormat(format);
  e->SetMaxLength(max);
  e->setEnabled(false);
  Panel->AddOwn(label, e);
  return e;
}

TbsSkinEdit* TCDXLifecycleConfirm::AddShownText(const AnsiString& label, const char* name, int max) {
  auto* e = new TbsSkinEdit(Panel, name);
  e->SetMaxLength(max);
  e->setEnabled(false);
  Panel->AddOwn(label, e);
  return e;
}

// An empty amount passes and is returned empty, while a text such as "12x" raises with itself
// quoted in the message. Callers must run this before they write to any control.
AnsiString TCDXLifecycleConfirm::CheckedAmount(const AnsiString& record) const {
  const AnsiString amount = Trim(GetRootAttribute(record, "TERAMOUNT", ""));
  if (!amount.empty()) CheckFloat(amount, "'" + amount + "' is not a valid floating point value");
  Panel->Check(record);
  return amount;
}

TCDXTerminalConfirm::TCDXTerminalConfirm(QWidget* owner)
    : TCDXLifecycleConfirm(CdxLifecycleAnswer("CDX合约提前终止申报确认", 682, 573, 1276, 1277, "提前终止"),
                           CDXTerminalConfirmPanel(), "本方交易单元号为空", owner) {
  edtSettleAmount = AddShownAmount("提前终止结算金额(万元)", "edtSettleAmount", ",0.00", 16);
  edtPayWay = AddShownText("支付途径", "edtPayWay", 15);
  edtPoint = AddShownText("支付方向", "edtPoint", 15);
}

void TCDXTerminalConfirm::LoadOwn(const AnsiString& record) {
  auto a = [&](const char* name) { return Trim(GetRootAttribute(record, name, "")); };
  const AnsiString amount = CheckedAmount(record);
  // Direction returns this value, so the confirmation sends the record's DIR and not the panel's
  // text.
  Dir = a("DIR");
  edtSettleAmount->SetText(amount.empty() ? AnsiString("0") : amount);
  edtPayWay->SetText(BaseData().GetCaption("CDX_FRONTPAY", a("PAYROAD"), ""));
  edtPoint->SetText(BaseData().GetCaption("CDX_DIR", a("PAYDIR"), ""));
}

// Adds no rows of its own: LoadOwn stays the empty base version and the direction is read from the
// panel.
TCDXSettleConfirm::TCDXSettleConfirm(QWidget* owner)
    : TCDXLifecycleConfirm(CdxLifecycleAnswer("CDX合约了结确认", 693, 526, 1284, 1285, "合约了结"),
                           CDXSettleConfirmPanel(), "本方交易单元为空", owner) {}
