// The CDS voucher view loads the voucher detail reply (3191) by field position.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "BaseData.h"
#include "Messages.h"
#include "XmlGrid.h"
#include "exsim.h"
#include "frmVoucher.h"
#include "window_sim.h"

namespace {

// Keeps a simulator session and a message recorder for the length of a test; StartWindowSim and
// StopWindowSim are both handed the recorder, so the two members are set up and taken down
// together.
class VoucherForm : public ::testing::Test {
 protected:
  void SetUp() override { sim = StartWindowSim("zuser", quiet); }
  void TearDown() override { StopWindowSim(sim, quiet); }
  std::unique_ptr<exsim::Server> sim;
  std::unique_ptr<ScopedMessageRecorder> quiet;
};

// A reply of 17 fields with some replaced (n from 1).
AnsiString Reply(const std::vector<std::pair<int, AnsiString>>& changes, int count = 17) {
  // The replacements count from 1, so {4, "S"} changes the "N", and n must stay within 1 to 17
  // because the index is unchecked. The list is shortened only after the changes: a count of 8
  // ends the reply at "A00001", with no dates, price or obligations.
  std::vector<AnsiString> f = {"159901", "24电力CDS凭证01", "电力CDS01", "N", "1", "T10101", "国电电力", "A00001",
                               "20240201", "20250201", "20240205", "20250125", "20250124", "1.20", "1",
                               "10000", "122001`24电力01*130001`24浙江债01*"};
  for (const auto& [n, value] : changes) f[n - 1] = value;
  f.resize(count);
  AnsiString s;
  for (const AnsiString& v : f) s += v + "~";
  // The separator stands between fields only, so an empty field 17 leaves the reply ending in the
  // "~" after "10000".
  if (!s.empty()) s.pop_back();
  return s;
}

// One obligation line as the grid shows it; the defaulted comparison lets whole lists be compared
// in one EXPECT_EQ.
struct Row {
  AnsiString code, name, number;
  bool operator==(const Row&) const = default;
};

// Grid rows and columns are counted from 1 here, and the third column holds the running number.
std::vector<Row> Rows(TXMLGrid* g) {
  std::vector<Row> out;
  for (int r = 1; r <= g->ShownCount; ++r) out.push_back({g->GetCell(1, r), g->GetCell(2, r), g->GetCell(3, r)});
  return out;
}

// Only "N" checks rbLeft; "S" and an empty status both check rbRight. An empty, "0" or absent date
// shows as 1900-01-01, and a longer one is read by its first eight digits, so "2024020199" gives
// 2024-02-01. Way "1" is 实物结算, while "9" or no value falls to 现金结算. An obligation counts only once
// closed by "*": " A ` a *B`b" yields the trimmed A and drops B.
TEST_F(VoucherForm, LoadRecordByFieldPosition) {
  struct Case {
    const char* what;
    AnsiString reply;
    bool normal;  // rbLeft checked
    std::vector<AnsiString> dates;  // start, maturity, listing, delisting, end
    AnsiString price, settle;
    std::vector<Row> rows;
    // No case sets this, so every reply in the table, even the shortened one, must load without a
    // message.
    size_t messages = 0;
  } cases[] = {
      {"whole", Reply({}), true,
       {"2024-02-01", "2025-02-01", "2024-02-05", "2025-01-25", "2025-01-24"}, "1.20", "实物结算",
       {{"122001", "24电力01", "1"}, {"130001", "24浙江债01", "2"}}},
      {"forbidden, empty and zero dates", Reply({{4, "S"}, {11, "0"}, {12, ""}}), false,
       {"2024-02-01", "2025-02-01", "1900-01-01", "1900-01-01", "2025-01-24"}, "1.20", "实物结算",
       {{"122001", "24电力01", "1"}, {"130001", "24浙江债01", "2"}}},
      {"empty status", Reply({{4, ""}}), false,
       {"2024-02-01", "2025-02-01", "2024-02-05", "2025-01-25", "2025-01-24"}, "1.20", "实物结算",
       {{"122001", "24电力01", "1"}, {"130001", "24浙江债01", "2"}}},
      {"blanks trimmed, unknown way, unclosed item", Reply({{14, " 0.85 "}, {15, "9"}, {17, " A ` a *B`b"}}), true,
       {"2024-02-01", "2025-02-01", "2024-02-05", "2025-01-25", "2025-01-24"}, "0.85", "现金结算",
       {{"A", "a", "1"}}},
      {"single item without its closing", Reply({{17, "A`a"}}), true,
       {"2024-02-01", "2025-02-01", "2024-02-05", "2025-01-25", "2025-01-24"}, "1.20", "实物结算", {}},
      {"longer date value", Reply({{9, "2024020199"}, {17, ""}}), true,
       {"2024-02-01", "2025-02-01", "2024-02-05", "2025-01-25", "2025-01-24"}, "1.20", "实物结算", {}},
      {"fewer fields", Reply({}, 8), true,
       {"1900-01-01", "1900-01-01", "1900-01-01", "1900-01-01", "1900-01-01"}, "", "现金结算", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The old recorder is destroyed first; assigning directly would construct the new one while
    // the old was still alive.
    quiet.reset();
    quiet = std::make_unique<ScopedMessageRecorder>();
    TVoucherForm v;
    EXPECT_EQ(v.Caption(), "凭证详情");
    // The form is never shown, so visibility is asked relative to it; plain isVisible would be
    // false for any button and prove nothing.
    EXPECT_FALSE(v.btn_commit->isVisibleTo(&v));
    v.LoadRecord(c.reply);
    EXPECT_EQ((*quiet)->Boxes().size(), c.messages);
    EXPECT_EQ(v.VOUCHERID->Text(), "159901");
    EXPECT_EQ(v.BONDNAME->Text(), "24电力CDS凭证01");
    EXPECT_EQ(v.SIMPLENAME->Text(), "电力CDS01");
    EXPECT_EQ(v.rbLeft->Checked(), c.normal);
    EXPECT_EQ(v.rbRight->Checked(), !c.normal);
    EXPECT_EQ(v.edtBody->Text(), "国电电力");
    EXPECT_EQ(v.ORGAN->Text(), "A00001");
    const std::vector<AnsiString> dates = {v.STARTDATE->Text(), v.MATURITYDATE->Text(), v.LISTINGDATE->Text(),
                                           v.DELOSTINGDATE->Text(), v.ENDDATE->Text()};
    EXPECT_EQ(dates, c.dates);
    EXPECT_EQ(v.CREATEPRICE->Text(), c.price);
    EXPECT_EQ(v.SettleMode->Text(), c.settle);
    EXPECT_EQ(Rows(v.XMLGrid2), c.rows);
  }
}

// A second load shows its own voucher alone: the dates its reply leaves empty are blank, not the
// first voucher's; a reply with a date that does not convert is refused in the system's words and
// leaves the view blank, neither half filled nor showing the voucher before.
TEST_F(VoucherForm, EachLoadShowsItsOwnVoucherWhollyOrNothing) {
  TVoucherForm v;
  EXPECT_TRUE(v.LoadRecord(Reply({})));
  // Field 11 is left as it was, so the listing date must still appear beside the two blank ones,
  // and the obligation numbering starts again at 1.
  EXPECT_TRUE(v.LoadRecord(Reply({{9, ""}, {10, "0"}, {17, "B`b*"}})));
  EXPECT_EQ(v.STARTDATE->Text(), "1900-01-01");
  EXPECT_EQ(v.MATURITYDATE->Text(), "1900-01-01");
  EXPECT_EQ(v.LISTINGDATE->Text(), "2024-02-05");
  EXPECT_EQ(Rows(v.XMLGrid2), (std::vector<Row>{{"B", "b", "1"}}));
  EXPECT_TRUE((*quiet)->Boxes().empty());
  // Six digits do not make a date. The bad value is field 10, after the number and names, so blank
  // name fields below show that nothing read before it stays on the form.
  EXPECT_FALSE(v.LoadRecord(Reply({{10, "202502"}})));
  // The recorder was empty just before this load, so the single box is the refusal itself.
  ASSERT_EQ((*quiet)->Boxes().size(), 1u);
  EXPECT_EQ((*quiet)->Boxes()[0].text, "202502不是正确的日期！");
  for (TbsSkinEdit* e : {v.VOUCHERID, v.BONDNAME, v.SIMPLENAME, v.edtBody, v.ORGAN, v.CREATEPRICE}) EXPECT_EQ(e->Text(), "");
  for (TbsSkinDateEdit* d : {v.STARTDATE, v.MATURITYDATE, v.LISTINGDATE, v.DELOSTINGDATE, v.ENDDATE})
    EXPECT_EQ(d->Text(), "1900-01-01");
  EXPECT_TRUE(Rows(v.XMLGrid2).empty());
}

}  // namespace
