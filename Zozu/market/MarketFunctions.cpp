/*
 * Connects the market and trend windows to the shell: it registers how they are created, the
 * function codes that lead to them and the push messages the market window handles. The window
 * names have to match between registration and the later lookups.
 */
#include "MarketFunctions.h"

#include "ForceCancel.h"
#include "Functions.h"
#include "frmMain.h"
#include "frmTradeForm.h"
#include "frmTrendChartForm.h"

void RegisterMarketFunctions(TFunctionTable& table) {
  // The market window reads the shell's table of force-cancelled deals.
  TTradeForm::CancelledTrades() = []() -> const std::map<long long, AnsiString>* {
    // Hands out the address of the shell's own table, not a copy, so later changes to it are seen.
    return &MarketForceCancels().deals;
  };
  table.AddResidentWindow("TTradeForm", [](QWidget* owner) { return new TTradeForm(owner); });
  table.AddResidentWindow("TTrendChartForm", [](QWidget* owner) { return new TTrendChartForm(owner); });
  table.AddResident("CJHQ", "TTradeForm", true);
  table.AddResident("FSZS", "TTrendChartForm", true);
  // 即时行情 and K线图: the multi-day and the K-line chart of the market window's security.
  auto chart = [](bool kline) {
    // The window is looked up at each call; without a main form or market window nothing happens.
    return [kline] {
      if (MainForm)
        if (auto* w = qobject_cast<TTradeForm*>(MainForm->ResidentWindow("TTradeForm"))) w->OpenMenuChart(kline);
    };
  };
  table.AddSpecial("JSHQ", chart(false));
  table.AddSpecial("KCHART", chart(true));
  auto market = [](void (TTradeForm::*handler)(const AnsiString&)) {
    return [handler](const AnsiString& text) {
      if (MainForm)
        if (auto* w = qobject_cast<TTradeForm*>(MainForm->ResidentWindow("TTradeForm"))) (w->*handler)(text);
    };
  };
  TMainForm::PushRoutes()["OnMarkInfoMsg"] = market(&TTradeForm::MarkInfoMsg);
  TMainForm::PushRoutes()["OnMarkDealMsg"] = market(&TTradeForm::MarkDealMsg);
  TMainForm::PushRoutes()["OnSFDealMsg"] = market(&TTradeForm::SFDealMsg);
}
