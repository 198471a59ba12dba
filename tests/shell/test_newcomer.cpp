// The newcomer's check: a trader of each type runs the terminal against the default scenario on
// the machine's clock, as scripts/run starts it, and finds every window of his menu working.
// He logs in, the exchange's clock reaches his terminal (as it does every second in a run), his
// menu holds the entries of his type and no other, and every entry opens; every query and list
// window among them, run with the conditions it opens with, shows at least one row, and no
// message box appears on the way.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <cctype>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ListForm.h"
#include "Messages.h"
#include "PagedQueryForm.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "gbk.h"
#include "post_as.h"
#include "terminal_fixture.h"
#include "trader_input.h"

using namespace Qt::StringLiterals;

namespace {

// Every calendar date written in a text (yyyy-mm-dd, and runs of 8, 14 or 20 digits whose first
// eight are a date and the rest times of day) rewritten by write (the day number, yyyymmdd out):
// the test's comparison of two runs' texts, not the exchange's way of moving its dates.
std::string RewriteDays(const std::string& text, const std::function<std::string(long)>& write) {
  auto digits = [&](size_t from, size_t n) {
    if (from + n > text.size()) return false;
    for (size_t i = from; i < from + n; ++i)
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
  };
  auto clock = [](const std::string& t) { return t.size() == 6 && exsim::SecondsOfDay(t) >= 0; };
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
      out += text[i++];
      continue;
    }
    size_t end = i;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    const size_t run = end - i;
    long day = 0;
    if (run == 4 && end + 6 <= text.size() && text[end] == '-' && digits(end + 1, 2) && text[end + 3] == '-' &&
        digits(end + 4, 2) && (end + 6 == text.size() || !std::isdigit(static_cast<unsigned char>(text[end + 6]))) &&
        exsim::DayNumber(text.substr(i, 4) + text.substr(end + 1, 2) + text.substr(end + 4, 2), day)) {
      const std::string d = write(day);
      out += d.size() == 8 ? d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2) : d;
      i = end + 6;
      continue;
    }
    const std::string run_ = text.substr(i, run);
    const bool timed = (run == 14 && clock(run_.substr(8))) || (run == 20 && clock(run_.substr(8, 6)) && clock(run_.substr(14)));
    out += (run == 8 || timed) && exsim::DayNumber(run_.substr(0, 8), day) ? write(day) + run_.substr(8) : run_;
    i = end;
  }
  return out;
}

// Every date of a text moved by `days`.
std::string ShiftDays(const std::string& text, long days) {
  return RewriteDays(text, [days](long day) { return exsim::DayText(day + days); });
}

// The menu entries of the scenario's menu for a trader type (its function codes).
std::set<AnsiString> ScenarioEntries(const std::string& scenario, char type) {
  std::ifstream in(scenario + "/menu.xml", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::set<AnsiString> out;
  // Every MenuItem (and SubMenuItem) whose Role holds the type.
  const std::string text = ss.str();
  for (size_t p = text.find(" ID=\""); p != std::string::npos; p = text.find(" ID=\"", p + 1)) {
    const size_t open = text.rfind('<', p);
    const std::string tag = text.substr(open + 1, p - open - 1);
    if (tag == "Menu") continue;
    const size_t end = text.find('>', p);
    const std::string element = text.substr(open, end - open);
    const size_t r = element.find("Role=\"");
    const std::string role = r == std::string::npos ? "" : element.substr(r + 6, element.find('"', r + 6) - r - 6);
    if (role.find(type) != std::string::npos)
      out.insert(text.substr(p + 5, text.find('"', p + 5) - p - 5));
  }
  return out;
}

// Every entry of the main window's menus with its function code, sub-menus included.
void MenuEntries(QMenu* menu, std::map<AnsiString, QAction*>& out) {
  for (QAction* a : menu->actions()) {
    if (a->menu()) MenuEntries(a->menu(), out);
    const AnsiString code = ToGbk(a->data().toString());
    if (!code.empty() && a->isVisible()) out[code] = a;
  }
}

class Newcomer : public TerminalTest {
 protected:
  void Configure(exsim::Options& o) override {
    o.date.clear();  // the machine's day, as scripts/run runs; at a time of its session whatever
    o.time = "10:00:00";  // the machine's hour
    o.pushWaitingAtLogin = true;
  }
  // Walks the menu of the trader type.
  void Check(const char* user, const char* pwd, char type);
  ScopedMessageRecorder boxes;
};

// The visible top-level windows but the main window.
std::set<QWidget*> OpenWindows(QWidget* main) {
  std::set<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != main && w->isVisible()) out.insert(w);
  return out;
}

// The grids of a window that show at least one record.
int FilledGrids(QWidget* w) {
  int n = 0;
  for (TXMLGrid* g : w->findChildren<TXMLGrid*>())
    if (!g->IsEmpty()) ++n;
  return n;
}

// The window's query button: a button whose caption reads 查询 without its spaces and accelerator.
QAbstractButton* QueryButtonOf(QWidget* w) {
  for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
    QString c = b->text();
    c.remove(u' ').remove(u'&').remove(u'(').remove(u')').remove(u'Q');
    if (c == QStringView(u"查询") && b->isVisible() && b->isEnabled()) return b;
  }
  return nullptr;
}

// Entries that hand the trader to another program (a web page, the help viewer): the terminal
// says so when none opens, as it does in a test.
const std::set<AnsiString> kOutside = {"AMBREL", "BFZX", "URLNEWS", "XTBZ"};
// Entries that wait for something the walk does not give: the market's pushes (the market
// window and the K-line, the market timeline's test opens them on the live exchange), a
// security to be chosen first (the yield query).
const std::set<AnsiString> kNeedsMore = {"JSHQ", "KCHART", "SYLCX"};
// The list windows that have no query button of their own: the sent and the received RFQs of
// the day (filled at login) and the firm's trader groups.
const std::set<std::string> kListWindows = {"TRfqInfoForm", "TRfqResponseAreaForm", "TGroupManageForm"};
// Entries of the menu whose window the terminal does not have yet: it says so.
const std::set<AnsiString> kNoWindowYet = {"JYRZ", "ZSBJCX"};

void Newcomer::Check(const char* user, const char* pwd, char type) {
  TMainForm::RemindDueRepos = true;  // as the terminal logs in
  LogIn(user, pwd);
  ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());
  ASSERT_TRUE(Until([&] { return form->LoginRemindersDone(); }));
  // Whatever opens modally on the way is closed again.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (QWidget* m = QApplication::activeModalWidget()) {
      if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
      else m->close();
    }
  });
  closer.start(10);

  std::map<AnsiString, QAction*> entries;
  for (QAction* a : form->menuBar()->actions())
    if (a->menu()) MenuEntries(a->menu(), entries);
  std::set<AnsiString> shown;
  for (const auto& [code, a] : entries) shown.insert(code);
  std::set<AnsiString> expected = ScenarioEntries(scenario, type);
  // 做市报价查询 is the market makers' own: a trader of another firm has it not
  const exsim::Participant* firm = sim->scenario().FindParticipant(sim->scenario().FindTrader(user)->participant);
  const bool maker = firm && firm->type == "M";
  if (!maker) expected.erase("ZSBJCX");
  EXPECT_EQ(shown, expected);
  ASSERT_TRUE(entries.count("XTTC"));

  for (const auto& [code, action] : entries) {
    if (code == "XTTC") continue;  // the exit
    if (action->menu()) continue;   // a submenu's title opens its entries, each walked itself
    SCOPED_TRACE(code);
    const std::set<QWidget*> before = OpenWindows(form.get());
    const size_t boxesBefore = boxes->Boxes().size();
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), action));
    QCoreApplication::processEvents();
    std::set<QWidget*> opened;
    for (QWidget* w : OpenWindows(form.get()))
      if (!before.count(w)) opened.insert(w);
    for (QWidget* w : opened) {
      QAbstractButton* query = QueryButtonOf(w);
      const bool isQuery = query || qobject_cast<TPagedQueryForm*>(w) || qobject_cast<TListForm*>(w) ||
                           kListWindows.count(w->metaObject()->className());
      // the market-making monitor lists the bonds the firm makes a market in: none for a firm
      // that makes no market
      if (!isQuery || (code == "SJJK" && !maker)) continue;
      if (query) { EXPECT_TRUE(traderinput::Click(query)); }
      EXPECT_TRUE(Until([&] { return FilledGrids(w) > 0 || boxes->Boxes().size() > boxesBefore; }))
          << w->metaObject()->className() << " shows no row";
    }
    if (!kOutside.count(code) && !kNeedsMore.count(code) && !kNoWindowYet.count(code))
      for (size_t i = boxesBefore; i < boxes->Boxes().size(); ++i) ADD_FAILURE() << boxes->Boxes()[i].text;
    for (QWidget* w : opened) w->close();
    QCoreApplication::processEvents();
  }
}

TEST_F(Newcomer, Z) { Check("zuser", "zpass", 'Z'); }
TEST_F(Newcomer, X) { Check("xuser", "xpass", 'X'); }
TEST_F(Newcomer, Q) { Check("quser", "qpass", 'Q'); }
TEST_F(Newcomer, I) { Check("iuser", "ipass", 'I'); }
TEST_F(Newcomer, T) { Check("tuser", "tpass", 'T'); }
TEST_F(Newcomer, B) { Check("buser", "bpass", 'B'); }
TEST_F(Newcomer, W) { Check("wuser", "wpass", 'W'); }
TEST_F(Newcomer, N) { Check("nuser", "npass", 'N'); }
// Role M: a type Z trader of 102 with the market-wide role.
TEST_F(Newcomer, M) { Check("muser", "mpass", 'Z'); }

// The walk on a machine whose clock stands where the market does not trade: the exchange trades
// on its next business day, and every window of the walk opens on that day, not the machine's.
class NewcomerOffTheTradingDay : public OnMachineClock<Newcomer> {};

TEST_P(NewcomerOffTheTradingDay, Z) { Check("zuser", "zpass", 'Z'); }

INSTANTIATE_TEST_SUITE_P(MachineClocks, NewcomerOffTheTradingDay, ::testing::ValuesIn(OffTheTradingDay()),
                         MachineClockName);

// The clock: the scenario loaded on another day answers every query of the walk, sent with that
// day's default conditions, with the same rows. Their dates are that day's: a day of business
// stands the same business days from each run's day, which is not the same count of calendar
// days when a holiday lies between, so the rows are compared without their dates.
TEST_F(Newcomer, AnotherDayAnswersTheSameRows) {
  Check("tuser", "tpass", 'T');
  long today = 0;
  ASSERT_TRUE(exsim::DayNumber(sim->Clock().Today(), today));
  // whole weeks later: the weekdays, and with them the business days the scenario settles on, are
  // the first run's
  long later = 35;
  while (!exsim::IsBusinessDay(today + later)) later += 7;  // a day the market trades on
  exsim::Options o;
  o.date = exsim::DayText(today + later);
  o.scenarioDir = scenario;
  o.startPushGenerator = false;
  o.pushWaitingAtLogin = false;
  exsim::Server other(o);
  other.Start();
  const std::string sid = other.OpenSession("tuser");
  // A reply without its dates and times of day, which differ between the two runs. A reply's
  // 10-digit head (a paged reply's count, the bond list's stamp: its day and a number) stands
  // apart from its first record.
  auto undated = [](const std::string& text) {
    size_t n = 0;
    while (n < text.size() && n < 10 && std::isdigit(static_cast<unsigned char>(text[n]))) ++n;
    std::string head = n == 10 ? text.substr(0, 10) : "";
    const std::string rest = RewriteDays(text.substr(head.size()), [](long) { return std::string("D"); });
    long day = 0;
    if (!head.empty() && exsim::DayNumber(head.substr(0, 8), day)) head = "D" + head.substr(8);
    static const std::regex time("[0-9]{2}:[0-9]{2}:[0-9]{2}|D[0-9]{6}([0-9]{6})?");
    return head + std::regex_replace(rest, time, "D");
  };
  // A request's conditions on the other day: its dates, and the bond list's stamp (the day and a
  // number) the terminal sends back to ask whether the list changed.
  auto moved = [](const std::string& text, long days) {
    static const std::regex stamp("(^|~)([0-9]{8})([0-9]{2})(~|$)");
    std::string out;
    auto from = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), stamp), end; it != end; ++it) {
      const std::smatch& m = *it;
      long day = 0;
      out.append(from, m[0].first);
      out += m[1].str() + (exsim::DayNumber(m[2].str(), day) ? exsim::DayText(day + days) : m[2].str()) + m[3].str() +
             m[4].str();
      from = m[0].second;
    }
    out.append(from, text.cend());
    // A day statement runs its number, the participant and the day together.
    static const std::regex statement("^(306[0-7][0-9]+)([0-9]{8})$");
    std::smatch m;
    long day = 0;
    if (std::regex_match(out, m, statement) && exsim::DayNumber(m[2].str(), day))
      return m[1].str() + exsim::DayText(day + days);
    return ShiftDays(out, days);
  };
  size_t compared = 0, withRows = 0;
  for (const exsim::Request& r : sim->Requests()) {
    if (r.path.find("QueryServlet") == std::string::npos || r.status != 200) continue;
    SCOPED_TRACE(r.cmd + " " + r.msg);
    const std::string cmd = moved(r.cmd, later);
    const exsim::AnsiString reply = PostAs(other, sid, cmd.c_str(), moved(r.msg, later), ("/" + r.path).c_str());
    EXPECT_EQ(undated(reply), undated(r.replyText));
    ++compared;
    if (!r.replyText.empty() && r.replyText != "0000000000") ++withRows;
  }
  EXPECT_GT(withRows, 10u) << compared;
  other.Stop();
}

}  // namespace
