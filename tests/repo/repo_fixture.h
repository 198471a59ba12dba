// The agreement repo window tests: the simulator in process for one scenario user, whose
// initial data (trader, participant, accounts, securities, traders, trading dates) the
// fixture writes as the login would.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "boxes.h"
#include "grid_input.h"
#include "Controls.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "TradeDeclearPledges.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "exsim.h"
#include "frmMain.h"
#include "terminal_fixture.h"
#include "window_sim.h"

inline void RepoInitData(exsim::Server& sim, const char* user) {
  const exsim::Scenario& s = sim.scenario();
  const exsim::Trader* t = s.FindTrader(user);
  ASSERT_NE(t, nullptr);
  for (auto& text : InitData.Texts) text.clear();
  InitData.TraderInfo() = t->id + "~" + t->name + "~" + t->type;
  const exsim::Participant* p = s.FindParticipant(t->participant);
  InitData.ParticipantInfo() = t->participant + "~" + (p ? p->name : AnsiString()) + "~" + (p ? p->type : AnsiString());
  for (const auto& [account, unit] : t->accounts)
    InitData.AccountList() += (InitData.AccountList().empty() ? "" : "^") + account + "~" + unit;
  InitData.DefaultAccount() = t->defaultAccount;
  for (const auto& sec : s.securities) {
    AnsiString r;
    for (size_t i = 0; i < sec.size(); ++i) r += (i ? "~" : "") + sec[i];
    InitData.BondList() += (InitData.BondList().empty() ? "" : "^") + r;
  }
  for (const exsim::Trader& o : s.traders)
    InitData.TraderList() += (InitData.TraderList().empty() ? "" : "^") + o.id + "~" + o.name;
  InitData.InitPart14() = sim.State().SettlementDays();
  InitData.UserRole() = t->role.empty() ? t->type : t->role;
}

inline int PledgeCount(TXMLGrid* grid) { return static_cast<int>(PledgeCells(grid).size()); }

// Shows an entry filled with its term, rate and counterparty: 7 days at 3 % with the account
// A101000001 (账户1) of unit 11001, to the trader T10201.
template <class Entry>
void FillTerms(Entry& w) {
  w.show();
  w.DATELIMIT->SetText("7");
  w.RATIO->SetText("3");
  w.NAME->SetText("账户1");
  w.ACCOUNTID->SetText("A101000001");
  w.FIRMID->SetText("11001");
  w.TRADERID->SetText("T10201");
}

// A function code of the logged-in terminal and the window it opens: the one under key, or where
// key is empty the resident window of that class.
struct CodeWindow {
  const char* code;
  const char* key;
  const char* window;
};

// Chooses each code twice in the menu with the mouse: the first shows a window of its class, the
// second brings forward that same window, which is then closed.
inline void ExpectEachCodeOpensItsWindowOnce(TMainForm& form, const std::vector<CodeWindow>& codes) {
  for (const CodeWindow& c : codes) {
    ASSERT_TRUE(ClickMenuItem(form.menuBar(), form.GetMenuByKey(c.code))) << c.code;
    QWidget* w = *c.key ? WindowManager->GetWindow(c.key) : form.ResidentWindow(c.window);
    ASSERT_NE(w, nullptr) << c.code;
    EXPECT_TRUE(w->isVisible()) << c.code;
    EXPECT_STREQ(w->metaObject()->className(), c.window);
    ASSERT_TRUE(ClickMenuItem(form.menuBar(), form.GetMenuByKey(c.code))) << c.code;
    EXPECT_EQ(*c.key ? WindowManager->GetWindow(c.key) : form.ResidentWindow(c.window), w) << c.code;
    w->close();
  }
}

class RepoTest : public ::testing::Test {
 protected:
  void SetUp() override { Start("zuser"); }
  void TearDown() override { StopWindowSim(sim, boxes); }
  void Start(const char* user) {
    StopWindowSim(sim, boxes);
    sim = StartWindowSim(user, boxes);
    RepoInitData(*sim, user);
    me = sim->scenario().FindTrader(user);
  }
  std::vector<exsim::Request> Sent(const char* cmd) const {
    return sim->RequestsOf(cmd);
  }
  // Selects the grid's row whose first column is key, as a click does.
  static void Click(TXMLGrid* g, const AnsiString& key) {
    for (int r = g->FirstDataRow; r < g->RowCount(); ++r)
      if (g->GetCell(1, r) == key) {
        gridinput::ClickRow(g, r);
        return;
      }
    ADD_FAILURE() << "no row " << key;
  }
  // Selects the row of a list window whose declaration number is number.
  template <class List>
  static void Click(List& w, const AnsiString& number) {
    Click(w.Grid, number);
  }
  // The status of declaration number in the simulator's table of declarations.
  AnsiString Status(const char* table, const AnsiString& number) const {
    const exsim::Table t = sim->GetTable(table);
    for (const auto& row : t.rows)
      if (t.Value(row, "HG_ORDERNO") == number) return t.Value(row, "HG_STATUS");
    return "";
  }
  AnsiString LastBox() const { return testboxes::LastText(**boxes); }
  // The message a step refuses with: what it raises, else the last box it showed.
  AnsiString Refusal(const std::function<void()>& step) { return testboxes::Refusal(**boxes, step); }

  // Each field given a wrong value in turn refuses the step with its message; the field then
  // gets its text back.
  struct FieldRefusal {
    TbsSkinEdit* field;
    const char* value;
    const char* refusal;
  };
  void ExpectRefusals(const std::vector<FieldRefusal>& cases, const std::function<void()>& step) {
    for (const FieldRefusal& c : cases) {
      const AnsiString before = c.field->Text();
      c.field->SetText(c.value);
      EXPECT_EQ(Refusal(step), c.refusal) << c.value;
      c.field->SetText(before);
    }
  }

  std::unique_ptr<exsim::Server> sim;
  std::unique_ptr<ScopedMessageRecorder> boxes;
  const exsim::Trader* me = nullptr;
};
