// The watch list windows (3193, 3195, save 1050), opened from the menu of the logged-in terminal
// and driven with the mouse.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPointer>
#include <QTest>

#include <algorithm>

#include "admin_terminal.h"
#include "frmBlackListForm.h"
#include "tables.h"
#include "trader_input.h"

namespace {

class WatchList : public AdminTerminalTest {
 protected:
  const char* User() const override { return "zuser"; }
  void SetUp() override {
    AdminTerminalTest::SetUp();
    // The dealers as the login keeps them: two participants share a name; one name carries "&".
    InitData.DealerList() = "101~东方证券交易商^102~南山银行 ^103~西湖基金^104~同名&银行^105~同名&银行^ALL~全部";
  }
  void TearDown() override {
    if (w) w->close();
    AdminTerminalTest::TearDown();
  }
  // The window of the code from the menu (a fresh one: one that stands is closed first).
  template <class W>
  void Open() {
    if (w) {
      const AnsiString key = W::Key;
      w->close();
      ASSERT_TRUE(Until([&] { return !WindowManager->GetWindow(key); }));
    }
    w = AdminTerminalTest::Open<W>(AnsiString(W::Key).c_str());
    ASSERT_NE(w, nullptr);
  }
  static std::vector<AnsiString> Items(QListWidget* box) {
    std::vector<AnsiString> out;
    for (int i = 0; i < box->count(); ++i) out.push_back(ToGbk(box->item(i)->text()));
    return out;
  }
  // The entry clicked with the mouse.
  void Pick(QListWidget* box, const AnsiString& text, int nth = 0) {
    for (int i = 0; i < box->count(); ++i)
      if (ToGbk(box->item(i)->text()) == text && nth-- == 0) {
        box->scrollToItem(box->item(i));
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(box->item(i)).center());
        EXPECT_EQ(box->currentRow(), i) << text;
        return;
      }
    ADD_FAILURE() << text;
  }
  // The text of the last save.
  AnsiString Saved() const { return LastOf("1050"); }
  QPointer<TBlackListForm> w;
};

// The other participants without the own one and "ALL"; the trader's list in the server's
// order; adding twice refused; an entry picked from the list saves its own participant's ID,
// one loaded by name the first of that name; the save replaces the list.
TEST_F(WatchList, EditAndSave) {
  Open<TBlackListForm>();
  EXPECT_EQ(LastCmd("3193"), "3193T10101");
  std::vector<AnsiString> left = Items(w->TeSListBox1), expected = {"南山银行", "同名&银行", "同名&银行", "西湖基金"};
  std::sort(left.begin(), left.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  EXPECT_EQ(Items(w->TeSListBox2), (std::vector<AnsiString>{"南山银行", "西湖基金"}));
  Pick(w->TeSListBox1, "西湖基金");
  EXPECT_TRUE(traderinput::Click(w->TeButton1));
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"已经添加了该债券交易参与人!"});
  EXPECT_FALSE(w->Changed);
  // The second of the two participants named alike.
  Pick(w->TeSListBox1, "同名&银行", 1);
  const AnsiString second = ToGbk(w->TeSListBox1->currentItem()->data(Qt::UserRole).toString());
  EXPECT_TRUE(traderinput::Click(w->TeButton1));
  Pick(w->TeSListBox2, "南山银行");
  EXPECT_TRUE(traderinput::Click(w->TeButton2));
  EXPECT_EQ(Items(w->TeSListBox2), (std::vector<AnsiString>{"西湖基金", "同名&银行"}));
  EXPECT_EQ(w->SaveText(), "T10101~C~103~西湖基金~T10101~C~" + second + "~同名&银行");
  // The simulator knows the scenario's participants only: save without the two named alike.
  Pick(w->TeSListBox2, "同名&银行");
  EXPECT_TRUE(traderinput::Click(w->TeButton2));
  (*boxes)->Clear();
  EXPECT_TRUE(traderinput::Click(w->btn_commit));
  EXPECT_EQ(Saved(), "T10101~C~103~西湖基金");
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"设置成功!"});
  Open<TBlackListForm>();
  EXPECT_EQ(Items(w->TeSListBox2), std::vector<AnsiString>{"西湖基金"});
}

// Saving without a change sends nothing; an empty list saves "D"; a loaded name that no
// participant has is left out; a failed save keeps the window open.
TEST_F(WatchList, SaveTexts) {
  Open<TBlackListForm>();
  EXPECT_TRUE(traderinput::Click(w->btn_commit));
  EXPECT_TRUE(sim->RequestsOf("1050").empty());
  Open<TBlackListForm>();
  w->TeSListBox2->addItem(QStringLiteral(u"无名机构"));
  EXPECT_EQ(w->SaveText(), "T10101~C~102~南山银行~T10101~C~103~西湖基金");
  w->TeSListBox2->clear();
  EXPECT_EQ(w->SaveText(), "T10101~D~~");
  EXPECT_TRUE(traderinput::Click(w->TeButton2));  // an empty list: nothing happens
  EXPECT_FALSE(w->Changed);
  w->TeSListBox2->addItem(QStringLiteral(u"南山银行"));
  w->TeSListBox2->setCurrentRow(0);
  EXPECT_TRUE(traderinput::Click(w->TeButton2));
  EXPECT_TRUE(w->Changed);
  exsim::Fault fault;
  fault.kind = exsim::Fault::AppError;
  fault.text = "save failed";
  fault.path = "MaintainServlet";
  sim->AddFault(fault);
  EXPECT_TRUE(traderinput::Click(w->btn_commit));
  EXPECT_EQ(Saved(), "T10101~D~~");
  EXPECT_TRUE(w->isVisible());
  ASSERT_FALSE(Texts().empty());
  EXPECT_NE(Texts().back().find("save failed"), AnsiString::npos);
  EXPECT_TRUE(traderinput::Click(w->btn_commit));
  EXPECT_EQ(exsim::TableText(sim->GetTable("watchlists")).find("T10101"), AnsiString::npos);
}

// The viewing window shows the participant's list of 3195 and offers nothing to change it.
TEST_F(WatchList, ViewOnly) {
  Open<TBlackListPTForm>();
  EXPECT_EQ(LastCmd("3195"), "3195T10101");
  EXPECT_EQ(Items(w->TeSListBox2), (std::vector<AnsiString>{"南山银行", "西湖基金"}));
  for (QWidget* hidden : std::initializer_list<QWidget*>{w->TeSListBox1, w->TeButton1, w->TeButton2, w->btn_commit})
    EXPECT_FALSE(hidden->isVisible());
  EXPECT_TRUE(w->btn_close->isVisible());
}

}  // namespace
