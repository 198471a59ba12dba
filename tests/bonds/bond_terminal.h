// The bond windows on the terminal a trader logs in to: opened from the menu of the main
// window, driven with the mouse on their grids and buttons, their boxes recorded. A flow
// between two firms keeps the terminal logged in for one of them; the other firm's trader acts
// and queries through his own session (OtherTrader), as his own terminal would.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QMessageBox>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include <vector>

#include "InboxForm.h"
#include "Messages.h"
#include "Notify.h"
#include "PagedQueryForm.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "ServletPaths.h"
#include "scenario_copy.h"
#include "boxes.h"
#include "codec.h"
#include "grid_input.h"
#include "menu_windows.h"
#include "other_trader.h"
#include "post_as.h"
#include "terminal_fixture.h"
#include "tables.h"
#include "trader_input.h"

class BondTerminalTest : public TerminalTest {
 protected:
  void TearDown() override {
    TerminalTest::TearDown();
    InboxTable().Reset();
    InboxLamp() = nullptr;
  }
  // The window of a menu item (its key where it is not the item's function code), opened from
  // the menu; null when the menu does not offer it or it did not come up.
  template <class W>
  W* Open(const char* code, const char* key = nullptr) {
    return OpenFromMenu<W>(code, key);
  }
  // The window that stands under a key (an entry a list's button opened); null when none.
  template <class W>
  static W* Window(const char* key) {
    return qobject_cast<W*>(WindowManager ? WindowManager->GetWindow(key) : nullptr);
  }
  // Clicks a window's button of that name with the mouse.
  static ::testing::AssertionResult Press(QWidget* w, const char* name) {
    return traderinput::Click(w ? w->findChild<QAbstractButton*>(QString::fromLatin1(name)) : nullptr);
  }
  // Clicks a window's button and answers the real boxes it raises with the given buttons, in
  // order: what the boxes said.
  static std::vector<AnsiString> PressAnswering(QWidget* w, const char* name,
                                                std::initializer_list<QMessageBox::StandardButton> answers) {
    testboxes::RealBoxes boxes;
    for (QMessageBox::StandardButton a : answers) boxes.Answer(a);
    EXPECT_TRUE(Press(w, name));
    EXPECT_TRUE(boxes.WaitShown(static_cast<int>(answers.size())));
    std::vector<AnsiString> out;
    for (const auto& b : boxes.Boxes()) out.push_back(b.text);
    return out;
  }
  // A field typed into (over what it held), an entry of a box chosen with the mouse, a date
  // typed, as the trader does.
  static void Type(QWidget* edit, const AnsiString& text) { traderinput::TypeInto(edit, text); }
  static void Choose(QComboBox* box, const AnsiString& text) { ASSERT_TRUE(traderinput::ChooseInBox(box, text)); }
  static void TypeDay(QDateEdit* field, const std::string& iso) {
    ASSERT_TRUE(traderinput::TypeDate(field, QDate::fromString(QString::fromStdString(iso), Qt::ISODate)));
  }
  // Logs a trader in; the exchange's clock then reaches the terminal, as every second in a run,
  // so that the windows opened after it stand on the exchange's day.
  void LogIn(const char* user, const char* pwd) {
    TerminalTest::LogIn(user, pwd);
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());
  }
  // The scenario's firms and one more, 107, under the name of 105's, as the market lists them.
  void AddNamesakeOf105() {
    exsim::Table firms = sim->GetTable("participants");
    firms.rows.push_back({"107", "东海银行", "M"});
    sim->SetTable("participants", exsim::TableText(firms));
  }
  // The firm's administrator admin (of type X) leaves trader the trading unit~account pairs
  // given ("T10101~11002~A101000002"), through his own session: the trader's accounts from then
  // on, at his next login too.
  void AdministratorAssigns(const char* admin, const char* pairs) {
    OtherTrader a(*sim, admin);
    ASSERT_EQ(PostAs(*sim, a.Sid(), "1044", pairs, servlet::kMaintain), "OK");
  }
  // Restates an item (from 1) of a security in the scenario copy, in the security list and in
  // the initial data's part 11, before the exchange starts (from Configure); the scenario's
  // files are UTF-8, the value the program's code page.
  void RestateSecurity(const std::string& code, size_t item, const AnsiString& gbk) const {
    scenariocopy::RestateSecurity(scenario, code, item, FromGbk(gbk).toUtf8().toStdString());
  }
  // The exchange's trading day (yyyymmdd).
  AnsiString Day() const { return sim->Clock().Today(); }
  // The last request text of the terminal that begins with prefix (its clock's requests between,
  // and its own downloads of the bond information, which go on beside, are passed over); empty
  // when none.
  AnsiString LastSent(const char* prefix) const {
    const std::vector<exsim::Request> sent = sim->TradersRequests();
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
      if (it->cmd.rfind(prefix, 0) == 0) return it->cmd;
    return {};
  }
  // The text (the fields sent) of the last request of exactly that command; "(none sent)"
  // when none was.
  AnsiString SentText(const char* cmd) const {
    const std::vector<exsim::Request> sent = sim->RequestsOf(cmd);
    return sent.empty() ? AnsiString("(none sent)") : AnsiString(sent.back().msg);
  }
  // The rows a query window of the menu shows after its query button (its dates on the
  // exchange's day); null when it did not come up.
  TXMLGrid* Query(const char* code, const char* key = nullptr) {
    auto* w = Open<TPagedQueryForm>(code, key);
    if (!w) return nullptr;
    EXPECT_TRUE(traderinput::Click(w->QueryButton));
    return w->Grid;
  }
  // A field of a row's record, and the text the row shows for it.
  static AnsiString Field(TXMLGrid* grid, int row, const char* field) {
    return GetRootAttribute(grid->RowRecord(row), field, "");
  }
  static AnsiString Shown(TXMLGrid* grid, const char* field, int row) {
    return grid->GetCell(GridColumnOfField(grid, field), row);
  }
  // Clicks the row whose field holds value; false when no row does.
  static bool ClickWhere(TXMLGrid* grid, const char* field, const AnsiString& value) {
    const int row = gridinput::RowOfField(grid, field, value);
    if (row < 0) return false;
    gridinput::ClickRow(grid, row);
    return true;
  }
  // Every box of the test is recorded (a step that expects boxes records its own).
  ScopedMessageRecorder quiet;

  static std::vector<AnsiString> Texts(const ScopedMessageRecorder& boxes) {
    std::vector<AnsiString> out;
    for (const auto& b : boxes->Boxes()) out.push_back(b.text);
    return out;
  }
  // Commits a filled entry with its 确定: the boxes it shows; what closed is freed.
  template <class Form>
  static std::vector<AnsiString> Commit(Form* entry) {
    ScopedMessageRecorder boxes;
    EXPECT_TRUE(traderinput::Click(entry->btn_commit));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return Texts(boxes);
  }
};
