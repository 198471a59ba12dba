// The repo windows on the terminal a trader logs in to: opened from the main window's menu, an
// entry from its list's or manager's button or a double click on its row, driven with the mouse
// and the keyboard; every box of the test recorded.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QStringList>
#include <QTest>

#include <functional>
#include <vector>

#include "ContractManageForm.h"
#include "Messages.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "boxes.h"
#include "grid_input.h"
#include "terminal_fixture.h"
#include "trader_input.h"

class RepoTerminalTest : public TerminalTest {
 protected:
  // Logs the trader in; the exchange's clock then reaches the terminal, as every second in a run.
  void LogIn(const char* user = "zuser", const char* pwd = "zpass") {
    TerminalTest::LogIn(user, pwd);
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());
    (*quiet)->Clear();  // the login's own boxes
  }
  // The window of a menu item (its key where it is not the item's code), shown.
  template <class W>
  W* Open(const char* code, const char* key = nullptr) {
    W* w = OpenFromMenu<W>(code, key);
    EXPECT_TRUE(w && Until([w] { return w->isVisible(); })) << code;
    return w;
  }
  // The window that stands under a key (what a button or a double click opened); null when none.
  template <class W>
  static W* Window(const AnsiString& key) {
    return qobject_cast<W*>(WindowManager ? WindowManager->GetWindow(key) : nullptr);
  }
  // Clicks a window's button of that name with the mouse.
  static ::testing::AssertionResult Press(QWidget* w, const char* name) {
    return traderinput::Click(w ? w->findChild<QAbstractButton*>(QString::fromLatin1(name)) : nullptr);
  }
  // Double-clicks the grid's row whose field holds value; false when no row does.
  static bool DoubleClickWhere(TXMLGrid* grid, const char* field, const AnsiString& value) {
    const int row = gridinput::RowOfField(grid, field, value);
    if (row < 0) return false;
    gridinput::DoubleClickCell(grid, gridinput::FirstShownColumn(grid), row);
    return true;
  }
  // Clicks the grid's row whose field holds value; false when no row does.
  static bool ClickWhere(TXMLGrid* grid, const char* field, const AnsiString& value) {
    const int row = gridinput::RowOfField(grid, field, value);
    if (row < 0) return false;
    gridinput::ClickRow(grid, row);
    return true;
  }
  // The entry a manager of the menu opens on a double click on its contract (its first when
  // no number is given).
  template <class W>
  W* EntryOfContract(const char* code, const AnsiString& entryKey, const AnsiString& contract = "") {
    auto* manager = Open<TContractManageForm>(code);
    if (!manager) return nullptr;
    EXPECT_TRUE(Until([&] { return !manager->Grid->IsEmpty(); })) << code;
    if (manager->Grid->IsEmpty()) return nullptr;
    if (contract.empty())
      gridinput::DoubleClickCell(manager->Grid, gridinput::FirstShownColumn(manager->Grid), manager->Grid->FirstDataRow);
    else
      EXPECT_TRUE(DoubleClickWhere(manager->Grid, "EXEC_NO", contract)) << contract;
    W* w = Window<W>(entryKey);
    EXPECT_TRUE(w && w->isVisible()) << entryKey;
    return w;
  }
  // Lines typed into a memo over what it held, Return between them.
  static void TypeLines(QWidget* memo, const QStringList& lines) {
    traderinput::Activate(memo);
    memo->setFocus();
    traderinput::TypeInto(memo, lines.value(0));
    for (qsizetype i = 1; i < lines.size(); ++i) {
      QTest::keyClick(memo, Qt::Key_Return);
      for (const QChar c : lines[i]) {
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(memo->focusProxy() ? memo->focusProxy() : memo, &commit);
      }
    }
  }
  // The status of declaration number in the exchange's table.
  AnsiString Status(const char* table, const AnsiString& number) const {
    const exsim::Table t = sim->GetTable(table);
    for (const auto& row : t.rows)
      if (t.Value(row, "HG_ORDERNO") == number) return t.Value(row, "HG_STATUS");
    return "";
  }
  AnsiString LastBox() const { return testboxes::LastText(**quiet); }
  // The message a step refuses with: what it raises, else the last box it showed.
  AnsiString Refusal(const std::function<void()>& step) { return testboxes::Refusal(**quiet, step); }
  std::vector<exsim::Request> Sent(const char* cmd) const { return sim->RequestsOf(cmd); }

  std::unique_ptr<ScopedMessageRecorder> quiet = std::make_unique<ScopedMessageRecorder>();
};
