// Every list, contract manager and inbox of the terminal, found from the shell's function table
// and its inbox table: the record the trader clicked stays the selection through a re-sort, a
// record inserted before it and the removal of another row, and what the window then does names
// that record; once it has left the grid the window acts on nothing (or, where it keeps the
// record last selected, on that record again), never on another one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTimer>

#include <memory>
#include <set>

#include "ContractManageForm.h"
#include "Functions.h"
#include "InboxForm.h"
#include "Messages.h"
#include "Notify.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "grid_input.h"
#include "terminal_fixture.h"
#include "trader_input.h"

namespace {

// The records a test gives a window: every field holds the record's key, so that whatever field
// an action sends names its record (keys far apart: a window may send a number one less). The
// trader clicks the second of the four.
const AnsiString kTableFirst = "900010", kTableChosen = "900030";
const std::vector<AnsiString> kTableLoaded = {"900020", "900030", "900040", "900050"};

class SelectionTable : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    LogIn("zuser", "zpass");
    // A dialog an action opens modally (a file choice) is closed, so that the table runs on.
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    closer.start();
  }
  void TearDown() override {
    closer.stop();
    TerminalTest::TearDown();
  }

  // The grid's field names in Meta order.
  static std::vector<AnsiString> Fields(TXMLGrid* grid) {
    std::vector<AnsiString> names;
    int key = 0;
    grid->GetFieldNames(names, key);
    return names;
  }
  static AnsiString RecordOf(const std::vector<AnsiString>& fields, const AnsiString& key) {
    AnsiString r = "<Record";
    for (const AnsiString& f : fields) r += " " + f + "=\"" + key + "\"";
    return r + "/>";
  }
  static AnsiString LineOf(size_t count, const AnsiString& key) {
    AnsiString line;
    for (size_t i = 0; i < count; ++i) line += (i ? "~" : "") + key;
    return line;
  }

  // Shows the records of keys the way the window's records arrive: pushes for an inbox, the
  // contract reply for a contract manager, a reload for any other list.
  void Show(TListForm* list, const std::vector<AnsiString>& keys, const std::vector<AnsiString>& before) {
    if (auto* inbox = qobject_cast<TInboxForm*>(list)) {
      const AnsiString kind(1, inbox->Inbox().kind);
      AnsiString batch;
      for (const AnsiString& k : keys)
        if (std::find(before.begin(), before.end(), k) == before.end())
          batch += (batch.empty() ? "" : "^") + kind + "~A~" + LineOf(Fields(list->Grid).size(), k);
      for (const AnsiString& k : before)
        if (std::find(keys.begin(), keys.end(), k) == keys.end())
          batch += (batch.empty() ? "" : "^") + kind + "~D~" + k;
      DispatchNotifications(*form, batch);
    } else if (auto* manager = qobject_cast<TContractManageForm*>(list)) {
      AnsiString reply = "0000000004";
      const size_t count = manager->Manage().contractLayout.Fields().size();
      for (size_t i = 0; i < keys.size(); ++i) reply += (i ? "^" : "") + LineOf(count, keys[i]);
      manager->FillContracts(reply);
    } else {
      std::vector<AnsiString> records;
      for (const AnsiString& k : keys) records.push_back(RecordOf(Fields(list->Grid), k));
      list->ShowRecords(records);
    }
  }
  // The key a selection holds: any field of its record.
  static AnsiString KeyOf(const AnsiString& record) {
    if (!IsRecord(record)) return "";
    const size_t q = record.find('"');
    return q == AnsiString::npos ? "" : record.substr(q + 1, record.find('"', q + 1) - q - 1);
  }
  void ClickTitle(TXMLGrid* grid) {
    if (!grid->Sort()) return;
    QHeaderView* header = grid->InnerGrid->horizontalHeader();
    const int c = gridinput::FirstShownColumn(grid) - 1;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, 5));
  }
  // The keys the requests sent since from name.
  std::set<AnsiString> KeysSent(size_t from) {
    std::set<AnsiString> out;
    const std::vector<exsim::Request> all = sim->TradersRequests();
    for (size_t i = from; i < all.size(); ++i)
      for (const AnsiString& k : {kTableFirst, kTableLoaded[0], kTableLoaded[1], kTableLoaded[2], kTableLoaded[3]})
        if ((all[i].cmd + all[i].msg).find(k) != AnsiString::npos) out.insert(k);
    return out;
  }
  // Presses the list's first button that acts on the selected record; false when it has none.
  bool Act(TListForm* list) {
    if (auto* manager = qobject_cast<TContractManageForm*>(list)) {
      Guard([&] { manager->OpenEntry(); });
      return false;  // the entry window is handed the record; nothing is sent
    }
    for (const ListButton& b : list->Spec().buttons)
      if (b.needsSelection && b.click)
        if (TbsSkinButton* button = list->Button(b.name)) {
          EXPECT_TRUE(traderinput::Click(button));
          return true;
        }
    return false;
  }
  void CloseOthers() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != form.get() && w->isVisible() && !qobject_cast<TInboxForm*>(w)) w->close();
    QCoreApplication::processEvents();
  }

  // The table's steps over one list.
  void Run(TListForm* list) {
    TXMLGrid* g = list->Grid;
    Show(list, kTableLoaded, {});
    ASSERT_EQ(g->ShownCount, 4);
    if (!gridinput::ClickKey(g, kTableChosen)) {  // a contract's key is its place: found by a field
      const int row = gridinput::RowOfField(g, Fields(g)[0], kTableChosen);
      ASSERT_GE(row, 0);
      gridinput::ClickRow(g, row);
    }
    ASSERT_EQ(KeyOf(list->SelectedRecord()), kTableChosen);
    auto stillChosen = [&](const char* step) {
      SCOPED_TRACE(step);
      EXPECT_EQ(KeyOf(list->SelectedRecord()), kTableChosen);
      EXPECT_EQ(KeyOf(g->GetCurrentRecord()), kTableChosen);
    };
    ClickTitle(g);
    ClickTitle(g);  // descending
    stillChosen("re-sorted");
    ClickTitle(g);
    std::vector<AnsiString> now = {kTableFirst, "900020", kTableChosen, "900040", "900050"};
    Show(list, now, kTableLoaded);
    stillChosen("a record before it");
    const std::vector<AnsiString> fewer = {kTableFirst, kTableChosen, "900040", "900050"};
    Show(list, fewer, now);
    stillChosen("another removed");
    size_t from = sim->TradersRequests().size();
    boxes->Clear();
    if (Act(list)) {
      const std::set<AnsiString> sent = KeysSent(from);
      EXPECT_TRUE(sent.empty() || sent == std::set<AnsiString>{kTableChosen}) << "sent for another record";
    }
    CloseOthers();
    // Gone: nothing selected, nothing sent for another record.
    const std::vector<AnsiString> left = {kTableFirst, "900040", "900050"};
    Show(list, left, fewer);
    if (list->Spec().keepsLeftRecord) {
      EXPECT_EQ(KeyOf(list->SelectedRecord()), kTableChosen);
    } else {
      EXPECT_FALSE(list->HasSelection());
      EXPECT_EQ(g->GetCurrentRecord(), "<Record/>");
    }
    from = sim->TradersRequests().size();
    boxes->Clear();
    if (Act(list)) {
      const std::set<AnsiString> sent = KeysSent(from);
      if (list->Spec().keepsLeftRecord)
        EXPECT_TRUE(sent.empty() || sent == std::set<AnsiString>{kTableChosen});
      else
        EXPECT_TRUE(sent.empty()) << "a withdrawn or removed record acted on";
    }
    CloseOthers();
  }

  // The same over a contract manager's own declarations, loaded as its query loads them; the
  // cancel sends the declaration clicked, and nothing once it has gone.
  void RunDeclarations(TContractManageForm* manager) {
    TXMLGrid* g = manager->Grid2;
    const size_t count = Fields(g).size();
    auto load = [&](const std::vector<AnsiString>& keys) {
      AnsiString reply;
      for (size_t i = 0; i < keys.size(); ++i) reply += (i ? "^" : "") + LineOf(count, keys[i]);
      g->Clear();
      g->AppendFieldRecords(reply, false);
    };
    load(kTableLoaded);
    ASSERT_TRUE(gridinput::ClickKey(g, kTableChosen));
    ClickTitle(g);
    ClickTitle(g);
    load({kTableFirst, "900020", kTableChosen, "900040"});
    load({kTableFirst, kTableChosen, "900040"});
    EXPECT_EQ(KeyOf(manager->SelectedDeclaration()), kTableChosen);
    size_t from = sim->TradersRequests().size();
    boxes->SetAnswer(MessageCancel);  // asked, not sent: the question names the record's fields
    manager->CancelDeclaration();
    boxes->SetAnswer(MessageOk);
    Guard([&] { manager->CancelDeclaration(); });
    const std::set<AnsiString> sent = KeysSent(from);
    EXPECT_TRUE(sent == std::set<AnsiString>{kTableChosen}) << "the cancel of another declaration";
    load({kTableFirst, "900040"});
    from = sim->TradersRequests().size();
    boxes->Clear();
    manager->CancelDeclaration();
    EXPECT_TRUE(KeysSent(from).empty());
    ASSERT_FALSE(boxes->Boxes().empty());
    EXPECT_EQ(boxes->Boxes().back().text, "请选择一条申报数据！");
  }

  QTimer closer;
  ScopedMessageRecorder boxes;
};

TEST_F(SelectionTable, EveryListKeepsTheClickedRecordAndActsOnItAlone) {
  int lists = 0, inboxes = 0, managers = 0;
  for (const auto& [code, entry] : FunctionTable().Entries()) {
    if (entry.kind != TFunctionTable::Entry::Window || !entry.create) continue;
    std::unique_ptr<QWidget> w;
    Guard([&] { w.reset(entry.create()); });
    auto* list = qobject_cast<TListForm*>(w.get());
    if (!list || qobject_cast<TInboxForm*>(list)) continue;
    SCOPED_TRACE(code);
    ++lists;
    Run(list);
    if (auto* manager = qobject_cast<TContractManageForm*>(list)) {
      ++managers;
      if (manager->Grid2) RunDeclarations(manager);
    }
    CloseOthers();
  }
  for (const auto& [kind, entry] : InboxTable().Entries()) {
    auto* inbox = qobject_cast<TInboxForm*>(form->ResidentWindow(entry.window));
    if (!inbox) continue;
    SCOPED_TRACE(entry.window);
    ++inboxes;
    Run(inbox);
    CloseOthers();
  }
  RecordProperty("lists", lists);
  RecordProperty("managers", managers);
  RecordProperty("inboxes", inboxes);
  // The terminal's lists, managers and inboxes all took part.
  EXPECT_GE(lists, 20);
  EXPECT_GE(managers, 10);
  EXPECT_GE(inboxes, 15);
}

}  // namespace
