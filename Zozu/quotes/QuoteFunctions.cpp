#include "QuoteFunctions.h"

#include "Functions.h"
#include "ListForm.h"
#include "frmETFBOQQueryForm.h"
#include "frmETFDealQueryForm.h"
#include "frmBoqBuyTradeForm.h"
#include "frmETFHoldingForm.h"
#include "frmMain.h"
#include "frmQuoteSpace.h"
#include "frmIfqTradeForm.h"
#include "frmRfqForm.h"
#include "frmRfqInfoForm.h"
#include "frmRfqResponseAreaForm.h"
#include "frmSelfTradeForm.h"
#include "BoardFill.h"
#include "Frmcurbmanage.h"
#include "frmBoqSellTradeForm.h"
#include "frmSelfBoqQueryForm.h"
#include "ListReload.h"
#include "frmBoqManage.h"
#include "frmCurbTradeInput.h"

namespace {
TfrmQuoteSpace* QuoteBoard() {
  return MainForm ? qobject_cast<TfrmQuoteSpace*>(MainForm->ResidentWindow("TfrmQuoteSpace")) : nullptr;
}

// A board push goes to the resident board while it exists.
void RouteToBoard(const char* event, void (TfrmQuoteSpace::*method)(const AnsiString&)) {
  TMainForm::PushRoutes()[event] = [method](const AnsiString& text) {
    if (TfrmQuoteSpace* board = QuoteBoard()) (board->*method)(text);
  };
}
}  // namespace

void RegisterQuoteFunctions(TFunctionTable& table) {
  table.AddResidentWindow("TfrmQuoteSpace", [](QWidget* owner) {
    auto* board = new TfrmQuoteSpace(owner);
    board->BoardDepth = [] { return MainForm ? MainForm->QuoteBoardDepth() : 5; };
    board->TakeRebuildRequest = [] {
      if (!MainForm) return false;
      const bool asked = MainForm->quoteBoardRebuild;
      MainForm->quoteBoardRebuild = false;
      return asked;
    };
    return board;
  });
  table.AddResident("BJXX", "TfrmQuoteSpace", true);
  // The deal and response windows give the board the focus as they close.
  QuoteBoardWindow = [] { return static_cast<QWidget*>(QuoteBoard()); };
  RouteToBoard("OnBOQMsg", &TfrmQuoteSpace::ApplyQuoteRecords);
  RouteToBoard("OnBackInfoMsg", &TfrmQuoteSpace::UpdateHgBoard);
  RouteToBoard("OnOneOneInfoMsg", &TfrmQuoteSpace::UpdateIntentBoard);
  RouteToBoard("OnHGIntentMsg", &TfrmQuoteSpace::UpdateHgIntentBoard);
  RouteToBoard("OnSFIntentMsg", &TfrmQuoteSpace::UpdateSfIntentBoard);
  RouteToBoard("OnCDXYXSBMsg", &TfrmQuoteSpace::UpdateCdxIntentBoard);
  // The own trades: every trader type but "I".
  table.AddResidentWindow(
      "TSelfTradeForm",
      [](QWidget* owner) {
        auto* w = new TSelfTradeForm(owner);
        w->Counters = [](const AnsiString& code) {
          std::unique_ptr<Person_Info>& entry = MainForm->BondCounters[code];
          if (!entry) entry = std::make_unique<Person_Info>();
          entry->Text = code;
          return entry->Counter;
        };
        return w;
      },
      [] { return LoggedTraderType() != "I"; });
  table.AddResident("BFCJXX", "TSelfTradeForm", true);
  TMainForm::PushRoutes()["OnPriDealMsg"] = [](const AnsiString& text) {
    QWidget* w = MainForm ? MainForm->ResidentWindow("TSelfTradeForm") : nullptr;
    if (auto* own = qobject_cast<TSelfTradeForm*>(w)) own->PriDealMsg(nullptr, 0, text);
  };
  // The negotiation windows of own pending quotes, which the shell makes from the offers pushed
  // (a creator set before, as a test's, stays); showing one stops the lamp.
  if (!TMainForm::PendingQuoteWindowCreator()) TMainForm::PendingQuoteWindowCreator() = CreateIfqTradeForm;
  TIfqTradeForm::OnShown() = [] {
    if (MainForm) MainForm->SetLampFlag("ifqpic", false);
  };
  // The sent requests for quote: resident and hidden, filled by the shell from the pushes.
  table.AddResidentWindow("TRfqInfoForm", [](QWidget* owner) { return new TRfqInfoForm(owner); }, {}, true);
  table.AddResident("XJ", "TRfqInfoForm", true);
  TRfqInfoForm::OnShown() = [] {
    if (MainForm) MainForm->SetLampFlag("rfqpic", false);
  };
  TRfqInfoForm::RfqWindowCreator() = CreateRfqForm;
  // The received requests for quote: resident and hidden, filled by the shell from the pushes.
  table.AddResidentWindow("TRfqResponseAreaForm", [](QWidget* owner) { return new TRfqResponseAreaForm(owner); }, {},
                          true);
  table.AddResident("BXJ", "TRfqResponseAreaForm", true);
  TRfqResponseAreaForm::OnShown() = [] {
    if (MainForm) MainForm->SetLampFlag("rfqrsppic", false);
  };
  // The warrant queries.
  table.AddWindow("QZQDBJCX", [] { return new TETFBOQQueryForm(); });
  table.AddWindow("QZCJMXCX", [] { return new TETFDealQueryForm(); });
  table.AddWindow("QZKCMXCX", [] { return new TETFHoldingForm(); });
  // The deal on a firm sell quote, the own quotes and the agreement-trade declarations.
  BoqSellTradeCreator = CreateBoqSellTradeForm;
  table.AddWindow("BJ", CreateSelfBoqQueryForm, TSelfBoqQueryForm::Key);
  table.AddWindow("BJCWCJ", CreateCurbManageForm, TCurbManageForm::Key, TFunctionTable::After::RefreshData);
  // The entries and the lists they reload after a declaration.
  SelfBoqQueryWindowCreator() = CreateSelfBoqQueryForm;
  CurbManageWindowCreator() = CreateCurbManageForm;
  CurbTradeInputCreator = CreateCurbTradeInputForm;
  UseBoqManageEntry();
}

void UseBoqManageEntry() {
  auto entry = [](QWidget* w) { return qobject_cast<TBoqManageForm*>(w); };
  BoqManageEntry.create = CreateBoqManageForm;
  BoqManageEntry.loadBondList = [entry](QWidget* w) {
    if (auto* e = entry(w)) e->PrepareModify();
  };
  BoqManageEntry.setModifyRow = [entry](QWidget* w, int row) {
    if (auto* e = entry(w)) e->SetModifyRow(row);
  };
  BoqManageEntry.setCounterparties = [entry](QWidget* w, const AnsiString& companies) {
    if (auto* e = entry(w)) e->LoadCounterparties(companies);
  };
  BoqManageEntry.enterModifyMode = [entry](QWidget* w) {
    if (auto* e = entry(w)) e->LockForModify();
  };
}
