#include "QuoteFunctions.h"

#include "Functions.h"
#include "frmETFBOQQueryForm.h"
#include "frmETFHoldingForm.h"
#include "frmMain.h"
#include "frmQuoteSpace.h"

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
  RouteToBoard("OnBOQMsg", &TfrmQuoteSpace::ApplyQuoteRecords);
  RouteToBoard("OnBackInfoMsg", &TfrmQuoteSpace::UpdateHgBoard);
  RouteToBoard("OnOneOneInfoMsg", &TfrmQuoteSpace::UpdateIntentBoard);
  RouteToBoard("OnHGIntentMsg", &TfrmQuoteSpace::UpdateHgIntentBoard);
  RouteToBoard("OnSFIntentMsg", &TfrmQuoteSpace::UpdateSfIntentBoard);
  RouteToBoard("OnCDXYXSBMsg", &TfrmQuoteSpace::UpdateCdxIntentBoard);
  // The warrant queries.
  table.AddWindow("QZQDBJCX", [] { return new TETFBOQQueryForm(); });
  table.AddWindow("QZKCMXCX", [] { return new TETFHoldingForm(); });
}
