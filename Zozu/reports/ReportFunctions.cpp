/*
 * Fills the shell's function table, one code to one action. A window code gets a factory that
 * makes a new report window each time it is called, so registration builds no window.
 */
#include "ReportFunctions.h"

#include "Functions.h"
#include "Ghsjxz.h"
#include "frmMain.h"
#include "frmFirstCmyMarketQueryForm.h"
#include "frmReports.h"
#include "frmYieldQueryForm.h"

void RegisterReportFunctions(TFunctionTable& table) {
  table.AddWindow("CJMXB", []() -> QWidget* { return new TDealReportForm(); });
  table.AddWindow("DDBJMXB", []() -> QWidget* { return new TIFQReportForm(); });
  table.AddWindow("QDBJMXB", []() -> QWidget* { return new TBOQReportForm(); });
  table.AddWindow("CWCJMXB", []() -> QWidget* { return new TCurbReportForm(); });
  table.AddWindow("SCQDBJMXB", []() -> QWidget* { return new TMarketBOQReportForm(); });
  table.AddWindow("SCDDBJMXB", []() -> QWidget* { return new TMarketIFQReportForm(); });
  table.AddWindow("ZSBJMXB", []() -> QWidget* { return new TFirstCmyMarketQueryForm(); });
  // Opens the same window class as the code above.
  table.AddWindow("YJJYSCX", []() -> QWidget* { return new TFirstCmyMarketQueryForm(); });
  // The lambda captures nothing, so MainForm is read when the action runs and not at registration.
  table.AddSpecial("GHSJXZ", [] { DownloadTransferData(MainForm, 1, TMainForm::BrowseFolder); });
  table.AddWindow("SYLCX", []() -> QWidget* { return new TYieldQueryForm(); });
}
