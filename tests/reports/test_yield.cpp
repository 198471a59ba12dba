// The yield calculator opened from the menu of the logged-in terminal: its security list, its
// checks in order and the request of each accepted price, the code chosen in its box and the
// price typed, 查询 and 重置 clicked.
#include <gtest/gtest.h>

#include <QTest>

#include "Messages.h"
#include "frmYieldQueryForm.h"
#include "terminal_fixture.h"
#include "trader_input.h"

namespace {

class YieldQuery : public TerminalTest {};

std::vector<AnsiString> Texts(const ScopedMessageRecorder& boxes) {
  std::vector<AnsiString> out;
  for (const auto& b : boxes->Boxes()) out.push_back(b.text);
  return out;
}

TEST_F(YieldQuery, PricesAndChecks) {
  LogIn("zuser", "zpass");
  // The day's security list as the login gives it: the securities of the products 01, 03, 05, 06
  // and 09 whose flag (item 5) is "N", in the list's order.
  std::vector<AnsiString> offered;
  size_t left = 0;
  for (const std::vector<AnsiString>& sec : sim->scenario().securities) {
    const AnsiString product = Trim(sec[2]);
    const bool kind = product == "01" || product == "03" || product == "05" || product == "06" || product == "09";
    if (kind && Trim(sec[4]) == "N")
      offered.push_back(Trim(sec[0]));
    else
      ++left;
  }
  ASSERT_GE(offered.size(), 2u);
  ASSERT_GT(left, 0u);  // the list holds securities of other products and flags
  auto* w = OpenFromMenu<TYieldQueryForm>("SYLCX");
  ASSERT_NE(w, nullptr);
  TYieldQueryForm& f = *w;
  EXPECT_EQ(f.BONDID->Items.Strings(), offered);
  const AnsiString first = offered.front(), last = offered.back();
  auto request = [](const AnsiString& code, const char* price) { return "3068" + code + "0" + price; };
  ASSERT_TRUE(traderinput::Activate(f.PRICE));
  // The yield requests, beside the terminal's own pulls.
  auto yields = [&] { return sim->RequestsStartingWith("3068"); };
  struct Case {
    bool chosen;
    const char* price;
    AnsiString message;  // empty: sent
    AnsiString sent;  // empty: nothing sent
  } cases[] = {
      {false, "", "请选择证券代码！", ""},
      {true, "   ", "请输入价格！", ""},
      {true, "abc", "abc不是正确的数值！", ""},
      {true, "0", "价格必须大于零!", ""},
      {true, "-5", "价格必须大于零!", ""},
      {true, "0.0", "价格必须大于零,并且小数点后最多为4位", ""},
      {true, "99.12345", "价格必须大于零,并且小数点后最多为4位", ""},
      {true, "99.1234", "", request(first, "99.1234")},  // as the board writes a price
      {true, "99.123", "", request(first, "99.123")},
      {true, "99.", "", request(first, "99.")},
      {true, " 100.5 ", "", request(first, "100.5")},
      // The class library's conversion, in the system's words where it refuses.
      {true, "$10", "$10不是正确的数值！", ""},
      {true, "1e3", "", request(first, "1e3")},
      {true, "2024-02-30", "2024-02-30不是正确的数值！", ""},
      {true, "1e99999", "1e99999不是正确的数值！", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price);
    ASSERT_TRUE(traderinput::Click(f.btReset));
    EXPECT_EQ(f.BONDID->ItemIndex(), -1);
    EXPECT_EQ(f.PRICE->Text(), "");
    if (c.chosen) {  // the first code, stepped to with the keyboard
      f.BONDID->setFocus();
      QTest::keyClick(f.BONDID, Qt::Key_Down);
      ASSERT_EQ(f.BONDID->ItemIndex(), 0);
    }
    f.PRICE->setFocus();
    traderinput::TypeInto(f.PRICE, QString::fromUtf8(c.price));
    ScopedMessageRecorder boxes;
    const size_t sent = yields().size();
    ASSERT_TRUE(traderinput::Click(f.btQuery));
    if (!c.sent.empty()) {
      ASSERT_EQ(yields().size(), sent + 1);
      EXPECT_EQ(yields().back().cmd, c.sent);
      EXPECT_TRUE(boxes->Boxes().empty());
      EXPECT_FALSE(f.YIELD->Text().empty());
      EXPECT_EQ(f.YIELD->Text(), Trim(f.YIELD->Text()));
    } else {
      EXPECT_EQ(yields().size(), sent);
      EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message});
    }
  }
  // The price typed first, then the code typed into its box: the code is taken, the price kept.
  ASSERT_TRUE(traderinput::Click(f.btReset));
  f.PRICE->setFocus();
  traderinput::TypeInto(f.PRICE, QStringLiteral("98.5000"));
  f.BONDID->setFocus();
  QTest::keyClicks(f.BONDID, FromGbk(last));
  EXPECT_EQ(f.BONDID->Text(), last);
  EXPECT_EQ(f.PRICE->Text(), "98.5000");
  {
    ScopedMessageRecorder boxes;
    const size_t sent = yields().size();
    ASSERT_TRUE(traderinput::Click(f.btQuery));
    ASSERT_EQ(yields().size(), sent + 1);
    EXPECT_EQ(yields().back().cmd, request(last, "98.5000"));
    EXPECT_TRUE(boxes->Boxes().empty());
  }
  // A failed request keeps the yield shown.
  const AnsiString before = f.YIELD->Text();
  sim->RegisterCommand("3068", [](exsim::Call&) { return exsim::Reply::AppError("E1", "no yield"); });
  ScopedMessageRecorder boxes;
  ASSERT_TRUE(traderinput::Click(f.btQuery));
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_EQ(f.YIELD->Text(), before);
  f.close();
}

}  // namespace
