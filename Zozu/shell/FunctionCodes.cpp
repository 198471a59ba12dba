// The one registration point of the function codes and resident windows. Each subsystem that
// brings windows adds its registration call here, in its place in the order below; the
// shell's own special codes are registered by the main window itself.
#include "AdminFunctions.h"
#include "BondFunctions.h"
#include "CreditFunctions.h"
#include "Functions.h"
#include "InboxForm.h"
#include "MarketFunctions.h"
#include "QueryFunctions.h"
#include "QuoteFunctions.h"
#include "ReportFunctions.h"
#include "RepoFunctions.h"
#include "frmAbout.h"
#include "frmPauseTimeForm.h"
#include "frmMain.h"
#include "frmMoreWindow.h"
#include "frmFormSelfBoq.h"
#include "frmSettingForm.h"

namespace {
template <class W>
W* Resident(const char* name) {
  return MainForm ? qobject_cast<W*>(MainForm->ResidentWindow(name)) : nullptr;
}
}  // namespace

void RegisterShellWindows(TFunctionTable& table) {
  table.AddWindow("ACTIVATE", [] { return new TMoreWindowForm(MainForm); });
  table.AddWindow("GYXT", [] { return new TAboutForm(); });
  table.AddWindow("XTDZ", [] { return new TSettingForm(); });
  auto resident = [&table](const char* name, TFunctionTable::ResidentCreator create) {
    for (const TFunctionTable::ResidentWindow& r : table.ResidentWindows())
      if (r.name == name) return;
    table.AddResidentWindow(name, std::move(create), {}, true);
  };
  resident("TFormSelfBoq", [](QWidget* owner) { return new TFormSelfBoq(owner); });
  resident("TPauseTimeForm", [](QWidget* owner) { return new TPauseTimeForm(owner); });
  table.AddResident("BFQDBJ", "TFormSelfBoq", true);
  table.AddResident("SJJK", "TPauseTimeForm", true);
  // The inboxes on the toolkit's base clear their lamps when shown.
  InboxLamp() = [](const AnsiString& lamp, bool on) {
    if (MainForm) MainForm->SetLampFlag(lamp, on);
  };
  TMainForm::PushRoutes()["OnSelfBoqMsg"] = [](const AnsiString& text) {
    if (auto* w = Resident<TFormSelfBoq>("TFormSelfBoq")) w->SelfBoqMsg(text);
  };
  TMainForm::PushRoutes()["OnTradeLogMsg"] = [](const AnsiString& text) {
    if (auto* w = Resident<TPauseTimeForm>("TPauseTimeForm")) w->TradeLogMsg(text);
  };
}

void RegisterTerminalFunctions(TFunctionTable& table) {
  // The shell's windows:                     about, preferences, window list, own quotes, monitor
  RegisterShellWindows(table);
  // Quote board and quote trading windows
  RegisterQuoteFunctions(table);
  // Market window and charts
  RegisterMarketFunctions(table);
  // Query windows: paged queries
  RegisterQueryFunctions(table);
  // Statements and reports, with the transfer-data download "GHSJXZ"
  RegisterReportFunctions(table);
  // Agreement and tri-party repo
  RegisterRepoFunctions(table);
  // CDS and CDX
  RegisterCreditFunctions(table);
  // Bond actions, auctions, bond connect, custody
  RegisterBondFunctions(table);
  // Reference data, administration, bulletins, chat; among them
  //   table.AddWindow("KLXG", creator of TDBPassModifyForm);
  // The resident windows that the tool bar, the lamps and the default layout show are found by
  // their class names: TfrmQuoteSpace, TTradeForm, TSelfTradeForm (not for trader type "I"),
  // TTrendChartForm, TBulletinForm, TRfqInfoForm, TRfqResponseAreaForm, TChatArea.
  RegisterAdminFunctions(table);
}
