// Bond windows made directly against an in-process exchange simulator on the default
// scenario: a session of a scenario user, the code tables loaded, the message boxes recorded.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "grid_input.h"
#include "BaseData.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "WaitExport.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "gbk.h"
#include "commands.h"
#include "exsim.h"
#include "wait.h"
#include "window_sim.h"
#include "trader_input.h"

class BondWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { Start("zuser", "Z"); }
  void Start(const char* user, const char* role) {
    if (sim) TearDown();
    sim = StartWindowSim(user, quiet, [this](exsim::Server& s) {
      kit = exsim::RegisterKitCommands(s);
      kit->participants = "101~东方证券交易商~M^102~南山银行~ ^ALL~全部~";
    });
    InitData.UserRole() = role;
    trader = sim->scenario().FindTrader(user);
    InitData.ParticipantInfo() = trader->participant + "~";
    InitData.BondList() = "019001~国债~01~Y^122001~电力~03~N^033001~短融~04~N^210001~资产~21~N^060001~企业~06~N";
    ServerDateTime = onTradingDay ? sim->Clock().TodayIso() + " 10:00:00" : AnsiString("2024-01-03 10:00:00");
    TWaitExportForm::IntervalMs = 1;
  }
  void TearDown() override {
    Close();
    StopWindowSim(sim, quiet);
  }
  // Frees the windows of the test.
  virtual void Close() {}
  // Frees the windows that closed themselves (as the event loop would before the next click).
  static void FreeClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  // Commits a filled entry: the one box it shows is `shown`; what closed is freed.
  template <class Form>
  static void Commit(Form* form, const AnsiString& shown) {
    ScopedMessageRecorder boxes;
    EXPECT_TRUE(traderinput::Click(form->btn_commit));
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{shown});
    FreeClosed();
  }
  // A column of a table's last row: what the exchange stored for the last declaration.
  AnsiString LastStored(const char* table, const char* column) {
    const exsim::Table t = sim->GetTable(table);
    return t.rows.empty() ? AnsiString() : t.Value(t.rows.back(), column);
  }
  // Waits until done holds (what the exchange does by itself, after its delays); false when
  // it still does not within the tests' bound of a hang.
  static bool WaitFor(const std::function<bool()>& done) {
    return testwait::UntilServing(done, [] { QThread::msleep(5); });
  }
  // The exchange's trading day (yyyymmdd): the scenario's own day, on which the tests' exchange runs.
  AnsiString Day() const { return sim->Clock().Today(); }
  AnsiString LastCmd() { return sim->TradersRequests().back().cmd; }
  exsim::Request Last() { return sim->TradersRequests().back(); }
  static void ClickButton(QWidget* w, const char* name) {
    auto* b = w->findChild<TbsSkinButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    EXPECT_TRUE(traderinput::Click(b));
  }
  // The shown text of a field in a data row (from 1).
  static AnsiString GridCell(TXMLGrid* grid, const char* field, int row) {
    std::vector<AnsiString> names;
    int key = 0;
    grid->GetFieldNames(names, key);
    const int c = static_cast<int>(std::find(names.begin(), names.end(), field) - names.begin()) + 1;
    return grid->GetCell(grid->GridColumnOf(c), row);
  }
  // Clicks the row of a key; false when no row has it.
  static bool SelectRow(TXMLGrid* grid, const AnsiString& key) { return gridinput::ClickKey(grid, key); }
  static std::vector<AnsiString> Texts(const ScopedMessageRecorder& boxes) {
    std::vector<AnsiString> out;
    for (const auto& b : boxes->Boxes()) out.push_back(b.text);
    return out;
  }

  // An auction bid window loaded from the auction's record, with a valid account and unit.
  template <class Bid>
  static void LoadBid(Bid* bid, const AnsiString& record) {
    bid->LoadRecord(record);
    bid->ACCOUNT->SetText("A101000001");
    bid->FIRMID->SetText("11001");
  }
  // A refused commit of form: the one box is message and nothing is sent.
  template <class Form>
  void ExpectRefused(Form* form, const AnsiString& message) {
    ScopedMessageRecorder boxes;
    const size_t before = sim->TradersRequests().size();
    EXPECT_TRUE(traderinput::Click(form->btn_commit));
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{message});
    EXPECT_EQ(sim->TradersRequests().size(), before);
  }
  // A check of an entry: what spoils a valid entry, and the message that refuses it then.
  template <class Form>
  struct Refusal {
    std::function<void(Form*)> spoil;
    const char* message;
  };
  // Each case, in turn, spoils form after fill made it valid; its commit is refused with the
  // case's message (and, with staysOpen, form stays open).
  template <class Form>
  void ExpectRefusals(Form* form, const std::type_identity_t<std::function<void(Form*)>>& fill,
                      const std::vector<Refusal<Form>>& cases, bool staysOpen) {
    for (const Refusal<Form>& c : cases) {
      SCOPED_TRACE(c.message);
      fill(form);
      c.spoil(form);
      ExpectRefused(form, c.message);
      if (staysOpen) { EXPECT_TRUE(form->isVisible()); }
    }
  }

  // The terminal's server clock at Start: the exchange's trading day at 10:00, or (false) the
  // fixed day 2024-01-03 that the tests of some tables are written for.
  bool onTradingDay = false;
  std::unique_ptr<exsim::Server> sim;
  std::shared_ptr<exsim::KitSettings> kit;
  std::unique_ptr<ScopedMessageRecorder> quiet;
  const exsim::Trader* trader = nullptr;
};
