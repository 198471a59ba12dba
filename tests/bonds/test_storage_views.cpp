// A pledge storage declared by traders of two firms is one record: the storage query
// (质押券出入库查询) and the day's statement (质押券出入库明细表) of the declaring firm show it
// under one order number with what the trader typed, and the other firm's views show none of it.
#include <QMessageBox>

#include "StatementForm.h"
#include "Frmstorereport.h"
#include "PagedQueryForm.h"
#include "XmlDom.h"
#include "bond_terminal.h"
#include "rows_by_key.h"
#include "frmStoreForm.h"
#include "frmStoreQueryForm.h"

namespace {

class StorageViews : public BondTerminalTest {
 protected:
  // What a trader declares: the bond, quantity, own account with its seat and the direction's
  // word; code the letter the declaration carries it as.
  struct Storage {
    const char *bond, *qty, *account, *seat, *dirWord, *dir;
  };

  // The storage declared in the entry opened from the menu, its box answered; the order number
  // the storage query then shows for it.
  void Declare(const Storage& s) {
    auto* entry = Open<TStoreForm>("BJCRK", TStoreForm::Key.c_str());
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(traderinput::ChooseInBox(entry->BONDID, s.bond));
    Type(entry->QTY, s.qty);
    ASSERT_TRUE(traderinput::ChooseInBox(entry->ACCOUNTID, s.account));
    ASSERT_TRUE(traderinput::ChooseInBox(entry->DIR, s.dirWord));
    EXPECT_EQ(PressAnswering(entry, "btn_commit", {QMessageBox::Ok}), std::vector<AnsiString>{"录入成功！"});
    ASSERT_FALSE(sim->RequestsOf("1018").empty());
    EXPECT_EQ(sim->RequestsOf("1018").back().msg,
              std::string(s.bond) + "~" + s.qty + "~" + s.account + "~" + s.seat + "~" + s.dir);
    entry->close();
  }

  // The rows of the day's storage query and of the day's statement, each by order number: the
  // fields both show.
  using Rows = RowsByKey;
  static Rows RowsOf(TXMLGrid* g) {
    Rows out;
    static const char* const fields[] = {"BONDID", "BOND_NAME", "DIR", "FIRMID", "ACCOUNTID", "QTY"};
    for (int r = g->FirstDataRow; !g->IsEmpty() && r < g->RowCount(); ++r) {
      const AnsiString record = g->RowRecord(r);
      for (const char* f : fields) out[GetRootAttribute(record, "ORDERNO", "")][f] = GetRootAttribute(record, f, "");
    }
    return out;
  }
  Rows Queried() {
    auto* w = Open<TPagedQueryForm>("ZYQCRKCX");
    if (!w) return {};
    const size_t before = sim->RequestsStartingWith("3057").size();
    if (!Press(w, "btQuery")) return {};
    EXPECT_TRUE(Until([&] { return sim->RequestsStartingWith("3057").size() > before; }));
    QCoreApplication::processEvents();
    Rows rows = RowsOf(w->Grid);
    w->close();
    return rows;
  }
  Rows Stated() {
    auto* w = Open<TStatementForm>("ZYQCRKMXB", TStoreReportForm::Key.c_str());
    if (!w) return {};
    const size_t before = sim->RequestsStartingWith("3064").size();
    if (!traderinput::Click(w->BtnQuery)) return {};
    EXPECT_TRUE(Until([&] { return sim->RequestsStartingWith("3064").size() > before; }));
    QCoreApplication::processEvents();
    Rows rows = RowsOf(w->XMLGridReport);
    w->close();
    return rows;
  }
  // A declared storage as both views show it.
  static void ExpectShown(const Rows& rows, const AnsiString& number, const Storage& s, const char* name) {
    SCOPED_TRACE(number);
    const auto row = rows.find(number);
    ASSERT_NE(row, rows.end());
    const std::map<AnsiString, AnsiString> want = {{"BONDID", s.bond}, {"BOND_NAME", name},    {"DIR", s.dirWord},
                                                   {"FIRMID", s.seat}, {"ACCOUNTID", s.account}, {"QTY", s.qty}};
    EXPECT_EQ(row->second, want);
  }
};

TEST_F(StorageViews, EachFirmsStorageIsOneRecordInItsQueryAndItsStatement) {
  // zuser (101) deposits 250 of 019001 from his account; quser (102) withdraws 120 of it.
  const Storage deposit = {"019001", "250", "A101000001", "11001", "入库", "S"};
  const Storage withdrawal = {"019001", "120", "B102000001", "12001", "出库", "B"};
  const char* const name = "24国债01";

  LogIn("zuser", "zpass");
  ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());
  const Rows zBefore = Queried();
  ASSERT_NO_FATAL_FAILURE(Declare(deposit));
  const Rows zQueried = Queried();
  const std::vector<AnsiString> added = KeysAdded(zBefore, zQueried);
  ASSERT_EQ(added.size(), 1u);
  const AnsiString zNumber = added[0];
  ExpectShown(zQueried, zNumber, deposit, name);
  // The day's statement lists every storage of the day the query lists, the new one with it,
  // under the same numbers and with the same fields.
  const Rows zStated = Stated();
  ExpectShown(zStated, zNumber, deposit, name);
  EXPECT_EQ(zStated, zQueried);
  LogOut();

  LogIn("quser", "qpass");
  ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());
  const Rows qBefore = Queried();
  EXPECT_FALSE(qBefore.count(zNumber));
  ASSERT_NO_FATAL_FAILURE(Declare(withdrawal));
  const Rows qQueried = Queried();
  const std::vector<AnsiString> qAdded = KeysAdded(qBefore, qQueried);
  ASSERT_EQ(qAdded.size(), 1u);
  EXPECT_NE(qAdded[0], zNumber);
  ExpectShown(qQueried, qAdded[0], withdrawal, name);
  const Rows qStated = Stated();
  ExpectShown(qStated, qAdded[0], withdrawal, name);
  EXPECT_EQ(qStated, qQueried);
  EXPECT_FALSE(qStated.count(zNumber));
}

}  // namespace
