// The post-trade window tests of the open agreement repo contracts: a trader of the
// scenario logged in for the windows, the simulator in process, and the helpers that read the
// grids and post as another trader's session.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include <memory>

#include "boxes.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "exsim.h"
#include "frmExchangeQuoteManage.h"
#include "frmExchangeQuoteManageAdd.h"
#include "frmMaturityContinueManage.h"
#include "frmMaturityContinueManageAdd.h"
#include "frmMaturitySettleManage.h"
#include "frmMaturitySettleManageAdd.h"
#include "frmRelievePledgeManage.h"
#include "frmRelievePledgeManageAdd.h"
#include "frmTerminationManage.h"
#include "frmTerminationManageAdd.h"
#include "grid_rows.h"
#include "inbox_fixture.h"
#include "window_sim.h"

inline void DeleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The initial-data texts the windows read for user, from the scenario.
inline void SetLoggedIn(const exsim::Server& sim, const char* user) {
  const exsim::Scenario& s = const_cast<exsim::Server&>(sim).scenario();
  const exsim::Trader* t = s.FindTrader(user);
  const exsim::Participant* p = s.FindParticipant(t->participant);
  InitData.TraderInfo() = t->id + "~" + t->name + "~" + t->type;
  InitData.ParticipantInfo() = p->id + "~" + p->name + "~" + p->type;
  AnsiString traders;
  for (const exsim::Trader& o : s.traders) traders += (traders.empty() ? "" : "^") + o.id + "~" + o.name;
  InitData.TraderList() = traders;
  InitData.InitPart14() = const_cast<exsim::Server&>(sim).State().SettlementDays();
  AnsiString bonds;
  for (const auto& sec : s.securities) {
    AnsiString r;
    for (size_t i = 0; i < sec.size(); ++i) r += (i ? "~" : "") + sec[i];
    bonds += (bonds.empty() ? "" : "^") + r;
  }
  InitData.BondList() = bonds;
  ServerDate.clear();
}

class RepoPostTradeWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowList();
    sim = StartWindowSim("zuser", quiet);
    SetLoggedIn(*sim, "zuser");
    own = sim->scenario().FindTrader("zuser")->participant;
  }
  void TearDown() override {
    for (const AnsiString& key :
         {TTerminationManageAdd::Key, TTerminationManage::Key, TMaturitySettleManageAdd::Key,
          TMaturitySettleManage::Key, TRelievePledgeManageAdd::Key, TRelievePledgeManage::Key,
          TExchangeQuoteManageAdd::Key, TExchangeQuoteManage::Key, TMaturityContinueManageAdd::Key,
          TMaturityContinueManage::Key})
      if (QWidget* w = WindowManager->GetWindow(key)) w->close();
    DeleteClosed();
    StopWindowSim(sim, quiet);
  }
  std::vector<exsim::Request> Sent(const char* cmd) {
    std::vector<exsim::Request> out;
    for (auto& r : sim->TradersRequests())
      if (r.cmd.rfind(cmd, 0) == 0) out.push_back(r);
    return out;
  }
  TTerminationManage* OpenManager() {
    return qobject_cast<TTerminationManage*>(OpenOrActivateWindow(
        TTerminationManage::Key, [] { return static_cast<QWidget*>(new TTerminationManage); }, true, false));
  }
  AnsiString LastBox() const { return testboxes::LastText(**quiet); }
  // The message a step refuses with: what it raises, else the last box it showed.
  AnsiString Refusal(const std::function<void()>& step) { return testboxes::Refusal(**quiet, step); }
  template <class W>
  W* Open() {
    return qobject_cast<W*>(OpenOrActivateWindow(W::Key, [] { return static_cast<QWidget*>(new W); }, true, false));
  }
  // The keys of a manager's n contract rows in the grid's order: the rows' sequence numbers
  // as the grid orders its keys, by their text ("0", "1", "10", "2", ...).
  static std::vector<AnsiString> KeysInGridOrder(int n) {
    std::vector<AnsiString> keys;
    for (int r = 0; r < n; ++r) keys.push_back(std::to_string(r));
    std::sort(keys.begin(), keys.end());
    return keys;
  }
  static std::vector<AnsiString> ShownKeys(TXMLGrid* g) {
    std::vector<AnsiString> keys;
    for (int r = g->FirstDataRow; r < g->RowCount() && !g->IsEmpty(); ++r) keys.push_back(RowAttr(g, r, "KEY"));
    return keys;
  }
  // The row of the manager's contract grid with that deal number and bond; 0 when none.
  static int RowOf(TXMLGrid* g, const AnsiString& execNo, const AnsiString& bond) {
    for (int r = g->FirstDataRow; r < g->RowCount(); ++r)
      if (RowAttr(g, r, "EXEC_NO") == execNo && RowAttr(g, r, "BOND_ID") == bond) return r;
    return 0;
  }
  std::unique_ptr<ScopedMessageRecorder> quiet;
  std::unique_ptr<exsim::Server> sim;
  AnsiString own;
};

