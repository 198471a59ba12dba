// The shell's smaller windows against the simulator: the about window, the trader preferences
// (default account), the window list, the own firm-quote list and the market-making monitor.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "Functions.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Login.h"
#include "Messages.h"
#include "ShellSettings.h"
#include "Synchronizer.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "exsim.h"
#include "frmAbout.h"
#include "frmLogin.h"
#include "frmPauseTimeForm.h"
#include "frmMain.h"
#include "frmMoreWindow.h"
#include "frmFormSelfBoq.h"
#include "frmSettingForm.h"
#include "gbk.h"
#include "grid_input.h"
#include "other_trader.h"
#include "terminal_fixture.h"
#include "trader_input.h"

using namespace Qt::StringLiterals;
namespace fs = std::filesystem;

namespace {

class SmallWindows : public TerminalTest {
 protected:
  void LogIn(const char* user, const char* pwd) {
    TerminalTest::LogIn(user, pwd);
    boxes->Clear();
  }
  std::vector<exsim::Request> Commands(const std::string& cmd) {
    return sim->RequestsOf(cmd);
  }
  TSettingForm* OpenSettings() { return OpenFromMenu<TSettingForm>("XTDZ"); }
  // Pushes a monitor table through the exchange and lets the terminal poll it in.
  void PushMonitor(const AnsiString& table) {
    auto polls = [this] {
      size_t n = 0;
      for (const exsim::Request& r : sim->Requests()) n += r.path == "zori/common/InfoRequest.zq" && r.status == 200;
      return n;
    };
    const size_t before = polls();
    sim->Push(2012, table);
    ASSERT_TRUE(Until([&] { return polls() > before + 2; }));
  }
  int RowOf(TXMLGrid* grid, int col, const AnsiString& value) {
    for (int r = grid->FirstDataRow; r < grid->RowCount(); ++r)
      if (grid->GetCell(col, r) == value) return r;
    return -1;
  }
  ScopedMessageRecorder boxes;
};

TEST_F(SmallWindows, AboutShowsVersionOnceAndClosesWithOkOrEsc) {
  LogIn("zuser", "zpass");
  for (bool esc : {false, true}) {
    ASSERT_TRUE(ChooseInMenu("GYXT"));
    QPointer<TAboutForm> about = qobject_cast<TAboutForm*>(WindowManager->GetWindow("GYXT"));
    ASSERT_TRUE(about);
    EXPECT_EQ(about->windowTitle(), u"关于系统"_s);
    EXPECT_EQ(about->lbl_about->Caption(), "版本：" + VersionText());
    ASSERT_TRUE(ChooseInMenu("GYXT"));
    EXPECT_EQ(WindowManager->GetWindow("GYXT"), about.data());
    if (esc) {
      QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(about, &key);
    } else {
      EXPECT_TRUE(traderinput::Click(about->btn_commit));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(about) << esc;
    EXPECT_EQ(WindowManager->GetWindow("GYXT"), nullptr);
  }
}

TEST_F(SmallWindows, PreferencesShowServerDefaultAndSendTheChange) {
  LogIn("zuser", "zpass");
  const exsim::Trader z = *sim->scenario().FindTrader("zuser");  // a copy: the change rewrites it
  ASSERT_EQ(z.accounts.size(), 2u);
  const AnsiString dflt = z.defaultAccount, other = z.accounts[0].first == dflt ? z.accounts[1].first
                                                                                 : z.accounts[0].first;
  TSettingForm* f = OpenSettings();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(Commands("3018").size(), 1u);
  EXPECT_EQ(f->TeSEdit1->Text(), dflt);
  ASSERT_EQ(f->XWXMLGrid->RowCount() - f->XWXMLGrid->FirstDataRow, 2);
  const AnsiString ask = "你确定要把" + other + "设为默认账户吗?";
  struct Case {
    AnsiString account;  // the row clicked
    int answer;
    AnsiString firstBox;
    bool sent;
    AnsiString shown;
  } cases[] = {
      {dflt, MessageYes, "该账户已经是您的默认账户!", false, dflt},
      {other, MessageNo, ask, false, dflt},
      {other, MessageYes, ask, true, other},
  };
  for (const Case& c : cases) {
    boxes->Clear();
    boxes->SetAnswer(c.answer);
    size_t before = Commands("1053").size();
    // the account's row clicked with the mouse
    const int row = RowOf(f->XWXMLGrid, 1, c.account);
    ASSERT_GT(row, 0) << c.account;
    gridinput::ClickRow(f->XWXMLGrid, row);
    EXPECT_TRUE(traderinput::Click(f->TeButton4));
    ASSERT_FALSE(boxes->Boxes().empty()) << c.account;
    EXPECT_EQ(boxes->Boxes()[0].text, c.firstBox);
    auto sent = Commands("1053");
    EXPECT_EQ(sent.size(), before + (c.sent ? 1 : 0)) << c.account;
    if (c.sent) {
      EXPECT_EQ(sent.back().msg, z.id + "~" + other);
      ASSERT_EQ(boxes->Boxes().size(), 2u);
      EXPECT_EQ(boxes->Boxes()[1].text, "设置成功!");
      EXPECT_EQ(InitData.DefaultAccount(), other);
    }
    EXPECT_EQ(f->TeSEdit1->Text(), c.shown) << c.account;
  }
  // A new window asks the server again and shows the new default.
  EXPECT_TRUE(traderinput::Click(f->TeButton13));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(WindowManager->GetWindow("XTDZ"), nullptr);
  f = OpenSettings();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->TeSEdit1->Text(), other);
}

// A trader the exchange gives no account of his own logs in: his preferences name no default.
TEST_F(SmallWindows, PreferencesWithoutOwnAccountsShowNoDefault) {
  for (exsim::Trader& t : sim->scenario().traders)
    if (t.user == "zuser") {
      t.accounts.clear();
      t.defaultAccount.clear();
    }
  LogIn("zuser", "zpass");
  TSettingForm* f = OpenSettings();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->TeSEdit1->Text(), "没有设置默认账户");
  EXPECT_TRUE(f->XWXMLGrid->IsEmpty());
  // 设为默认 with no account to choose
  EXPECT_TRUE(traderinput::Click(f->TeButton4));
  ASSERT_FALSE(boxes->Boxes().empty());
  EXPECT_EQ(boxes->Boxes()[0].text, "没有账户！");
  EXPECT_TRUE(Commands("1053").empty());
  f->close();
}

TEST_F(SmallWindows, WindowListActivatesTheChosenWindowAndStaysOpen) {
  LogIn("zuser", "zpass");
  auto* list = qobject_cast<TMoreWindowForm*>(WindowManager->GetWindow("ACTIVATE"));
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->isVisible());
  for (const char* code : {"W1", "W2", "W3"})
    FunctionTable().AddWindow(code, [code] {
      auto* w = new QWidget;
      w->setWindowTitle(FromGbk(AnsiString("窗") + code));
      return w;
    });
  for (const char* code : {"W1", "XTDZ", "W2", "W3"}) form->DispatchFunctionCode(code);
  WindowManager->GetWindow("W2")->setWindowTitle(u"改过"_s);
  QAction* entry = form->GetWindowEntry("XTDZ");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), u"交易员定制"_s);

  form->DispatchFunctionCode("ACTIVATE");
  EXPECT_TRUE(list->isVisible());
  ASSERT_EQ(list->RowCount(), 4);
  EXPECT_EQ(list->SelectedIndex(), 2);
  EXPECT_EQ(list->RowText(2, 0), "窗W2");  // listed under its caption of then
  EXPECT_EQ(list->RowText(1, 1), "XTDZ");
  EXPECT_EQ(list->RowText(1, 2), "1");

  QWidget* target = WindowManager->GetWindow("XTDZ");
  target->hide();
  list->SelectIndex(1);
  EXPECT_TRUE(traderinput::Click(list->bsSkinButton1));
  EXPECT_TRUE(target->isVisible());
  EXPECT_TRUE(list->isVisible());

  list->SelectIndex(-1);
  WindowManager->GetWindow("W1")->hide();
  EXPECT_TRUE(traderinput::Click(list->bsSkinButton1));
  EXPECT_FALSE(WindowManager->GetWindow("W1")->isVisible());

  // Closing hides it; rows of windows closed meanwhile are gone when it comes back.
  EXPECT_TRUE(traderinput::Click(list->bsSkinButton2));
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(WindowManager->GetWindow("ACTIVATE"), list);
  delete WindowManager->GetWindow("W1");
  form->DispatchFunctionCode("ACTIVATE");
  ASSERT_EQ(list->RowCount(), 3);
  EXPECT_EQ(list->RowText(0, 1), "XTDZ");
  EXPECT_EQ(form->GetWindowEntry("W1"), nullptr);
}

TEST_F(SmallWindows, OwnFirmQuotesFollowThePush) {
  LogIn("zuser", "zpass");
  auto* w = qobject_cast<TFormSelfBoq*>(form->ResidentWindow("TFormSelfBoq"));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());  // the default layout shows it after login
  w->hide();
  TXMLGrid* g = w->BoqGrid;
  // The pull thread hands over one "^" record at a time: one quote per push here.
  sim->Push(2011, "019001~100~99.5~99.8~200~Q0001~1");
  ASSERT_TRUE(Until([&] { return RowOf(g, 6, "Q0001") != -1; }));
  ASSERT_TRUE(ChooseInMenu("BFQDBJ"));
  EXPECT_TRUE(w->isVisible());

  struct Case {
    const char* push;
    std::vector<const char*> quoteNos;  // the QUOTE_NO cells in row order
    const char* firstPlace;             // the settlement place shown in the first row
  } cases[] = {
      {"019001~100~99.5~99.8~200~Q0001~1^019001~300~99.1~99.9~400~Q0002~2", {"Q0002", "Q0001"}, "上海清算"},
      {"019001~1~2~3~4~Q0001~2^019002~1~2~3~Q0003~1^019001~9~9~9~9~Q0001~1", {"Q0001"}, "上海清算"},
      {"A&B~1~2~3~4~Q0005~2^<x>~1~2~3~4~Q0004~1", {"Q0004", "Q0005"}, "中央结算"},  // groups "<x>", "A&B"
      {"", {}, ""},
  };
  for (const Case& c : cases) {
    w->SelfBoqMsg(c.push);
    std::vector<AnsiString> shown;
    for (int r = g->FirstDataRow; r < g->RowCount(); ++r)
      if (!g->GetCell(6, r).empty()) shown.push_back(g->GetCell(6, r));
    ASSERT_EQ(shown.size(), c.quoteNos.size()) << c.push;
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], c.quoteNos[i]) << c.push;
    if (!shown.empty()) {
      int row = RowOf(g, 6, shown[0]);
      EXPECT_EQ(g->GetCell(7, row), c.firstPlace) << c.push;  // the code's caption in "ABS_PLACE"
    }
  }
  AnsiString unknown = "9";
  w->BoqGridFormat(g, "BOQ_ABSTGPLACE", unknown);
  EXPECT_EQ(unknown, "中央结算");  // the table's default item
  AnsiString code = "019001";
  w->BoqGridFormat(g, "STOCK_CODE", code);
  EXPECT_EQ(code, "019001");
}

TEST_F(SmallWindows, MonitorShowsItselfOnlyWhenATrackedValueAbove30Changes) {
  LogIn("zuser", "zpass");
  auto* w = qobject_cast<TPauseTimeForm*>(form->ResidentWindow("TPauseTimeForm"));
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->isVisible());
  // Every table pushed by the exchange and polled in by the pull thread: the header alone
  // builds the columns.
  sim->Push(2012, "NAME~T1");
  ASSERT_TRUE(Until([&] { return w->xgrid_Pausetime->Columns().Count() == 3; }));
  EXPECT_FALSE(w->isVisible());
  PushMonitor("NAME~T1~T2^M1~45~10");
  EXPECT_TRUE(w->isVisible());
  w->hide();

  struct Case {
    const char* push;
    bool shows;
    int rows;
  } cases[] = {
      {"NAME~T1~T2^M1~45~10", false, 1},        // the same text again
      {"NAME~T1~T2^M1~45~20 ", false, 1},       // only a value of 30 or less changed
      {"NAME~T1~T2^M1~25~20", false, 1},        // 45 dropped to 30 or less
      {"NAME~T1~T2^M1~45.5~20", false, 1},      // back to the stored 45
      {"NAME~T1~T2^M1~46~20", true, 1},         // a tracked value changed
      {"NAME~T1~T2^M1~46~20^M2~50", true, 1},   // a short row: not shown, but tracked
      {"NAME~T1~T2^M1~46~20^M2~50~1", false, 2},
      {"NAME~T1~T2", false, 0},                 // the header alone
      {"A&B~<T>~T2^x\"y~31~0", true, 1},        // names and values escaped
  };
  for (const Case& c : cases) {
    PushMonitor(c.push);
    EXPECT_EQ(w->isVisible(), c.shows) << c.push;
    TXMLGrid* g = w->xgrid_Pausetime;
    EXPECT_EQ(g->Columns().Count() - 1, 3) << c.push;
    EXPECT_EQ(g->IsEmpty() ? 0 : g->RowCount() - g->FirstDataRow, c.rows) << c.push;
    w->hide();
  }
  EXPECT_EQ(w->MetaLines()[1], "<Column_0 Width =\"100\">A&amp;B</Column_0>");
  EXPECT_EQ(w->xgrid_Pausetime->GetCell(1, w->xgrid_Pausetime->FirstDataRow), "x\"y");
  EXPECT_EQ(w->MakeMonitorRecord("a~ 7 ~b"), " <Record Column_0=\"a\" Column_1=\"7\" Column_2=\"b\" /> ");

  // More than 100 rows: a zeroed table each time, so the same values show it again.
  AnsiString big = "N~V";
  for (int i = 0; i < 101; ++i) big += "^R~40";
  for (const char* tail : {"", "^R~1"}) {
    PushMonitor(big + tail);
    EXPECT_TRUE(w->isVisible()) << tail;
    EXPECT_EQ(w->TableRows(), 101 + (*tail ? 1 : 0));
    w->hide();
  }
  w->close();
  EXPECT_EQ(form->ResidentWindow("TPauseTimeForm"), w);
}

// The live exchange with a quick market timeline, for the market makers' monitor: it follows
// the boards at every step, while the market itself moves once and then stands.
class LiveMonitor : public SmallWindows {
 protected:
  void Configure(exsim::Options& o) override {
    o.startPushGenerator = true;
    const std::string settings = scenario + "/settings.txt";
    std::stringstream text;
    text << std::ifstream(settings, std::ios::binary).rdbuf();
    std::string s = std::regex_replace(text.str(), std::regex("timeline_ms=[0-9]+"), "timeline_ms=50");
    s = std::regex_replace(s, std::regex("timeline_steps=[0-9]+"), "timeline_steps=1");
    std::ofstream(settings, std::ios::binary) << s;
  }
  // The row of a bond in the monitor (its first column begins with the code), -1 when none.
  static int BondRow(TXMLGrid* g, const AnsiString& code) {
    for (int r = g->FirstDataRow; r < g->RowCount() && !g->IsEmpty(); ++r)
      if (g->GetCell(1, r).rfind(code + " ", 0) == 0) return r;
    return -1;
  }
  static AnsiString Cells(TXMLGrid* g, int row) {
    return row < 0 ? AnsiString() : g->GetCell(2, row) + "|" + g->GetCell(3, row) + "|" + g->GetCell(4, row);
  }
};

// The market maker opens the monitor from the menu and finds his firm's bonds with his quotes
// standing on the boards. A trader of another firm deals away his quotes on one of them: the
// monitor counts the minutes of the interruption on the scenario clock, and shows itself once
// the count is above 30 and grows, not before.
TEST_F(LiveMonitor, TheMarketMakersQuotesInterruptedShowTheMonitor) {
  LogIn("zuser", "zpass");
  auto* w = qobject_cast<TPauseTimeForm*>(form->ResidentWindow("TPauseTimeForm"));
  ASSERT_NE(w, nullptr);
  TXMLGrid* g = w->xgrid_Pausetime;
  ASSERT_TRUE(ChooseInMenu("SJJK"));
  EXPECT_TRUE(Until([&] { return w->isVisible(); }));
  ASSERT_TRUE(Until([&] { return BondRow(g, "019001") >= 0 && BondRow(g, "122001") >= 0; }));
  EXPECT_EQ(g->Columns().Count() - 1, 4);
  EXPECT_EQ(g->GetCell(1, BondRow(g, "122001")), "122001 24电力01");
  EXPECT_EQ(Cells(g, BondRow(g, "122001")), "报价中||0");
  EXPECT_EQ(Cells(g, BondRow(g, "019001")), "报价中||0");
  w->close();
  EXPECT_FALSE(w->isVisible());

  // The scenario clock stands at ten; the exchange has seen the quotes stand then.
  const std::string day = sim->State().Clock().Today();
  sim->SetClock(day + "100000");
  auto lastQuoted = [&](const char* bond) {
    const exsim::Table t = sim->GetTable("makerbonds");
    for (const auto& row : t.rows)
      if (t.Value(row, "PARTICIPANT") == "101" && t.Value(row, "BOND_ID") == bond) return t.Value(row, "LAST_QUOTED");
    return AnsiString();
  };
  ASSERT_TRUE(Until([&] { return lastQuoted("122001") == day + "100000"; }));
  // muser of firm 102 sells into every one of firm 101's buying quotes on 122001.
  OtherTrader muser(*sim, "muser");
  std::vector<std::pair<AnsiString, AnsiString>> sides;  // side order, volume
  for (const exsim::BoardQuote& q : sim->State().Quotes())
    if (q.kind == 'B' && q.fields[0] == "122001" && q.fields[2] == "101") sides.push_back({q.fields[13], q.fields[3]});
  ASSERT_FALSE(sides.empty());
  for (const auto& [order, volume] : sides)
    EXPECT_EQ(muser.Post("1003", "122001~" + order + "~12001~B102000001~S~" + volume), "");
  ASSERT_TRUE(Until([&] { return Cells(g, BondRow(g, "122001")) == "中断|10:00:00|0"; }));
  EXPECT_EQ(Cells(g, BondRow(g, "019001")), "报价中||0");

  struct Step {
    const char* clock;
    const char* cells;
    bool shows;
  } steps[] = {
      {"102000", "中断|10:00:00|20", false},  // twenty minutes: counted, not alarming
      {"103000", "中断|10:00:00|30", false},  // thirty is not above 30
      {"103100", "中断|10:00:00|31", true},   // above 30: the window shows itself
      {"103130", "中断|10:00:00|31", false},  // the same minute: nothing new
      {"103200", "中断|10:00:00|32", true},   // another minute above 30
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.clock);
    sim->SetClock(day + s.clock);
    ASSERT_TRUE(Until([&] { return Cells(g, BondRow(g, "122001")) == s.cells; }));
    ASSERT_TRUE(TwoPollsLater());  // the pushes after it handled too
    EXPECT_EQ(w->isVisible(), s.shows);
    w->close();
  }
  // A quote of the firm on the bond again: the interruption ends.
  EXPECT_EQ(PostAs(*sim, sim->OpenSession("zuser"), "1000", "122001~1000~99.500~~~~~~~11001~~~A101000001~N~~N~~~~~1~~N~ALL~1"),
            "");
  EXPECT_TRUE(Until([&] { return Cells(g, BondRow(g, "122001")) == "报价中||0"; }));
  EXPECT_FALSE(w->isVisible());
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
