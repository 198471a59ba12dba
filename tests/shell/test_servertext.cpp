// Server text through the real paths of a logged-in terminal: texts that are valid GBK though
// their characters end in the separators' bytes (東 and 億 end in "|", 區 in "^", 葉 in "~"),
// and bad ones (a field that ends in a lone lead byte, a NUL, numbers out of range), in the
// initial data, a poll of several channels, the quote board, an inbox, a bulletin and a paged
// reply.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTreeWidget>

#include <fstream>
#include <sstream>

#include "BulletinRequests.h"
#include "ChatArea.h"
#include "HttpClient.h"
#include "Messages.h"
#include "Notify.h"
#include "QueryKit.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmAttachmentDownloadForm.h"
#include "frmBulletinForm.h"
#include "frmDemoInbox.h"
#include "frmQuoteSpace.h"
#include "grid_input.h"
#include "ledger.h"
#include "terminal_fixture.h"
#include "testcerts.h"
#include "trader_input.h"

namespace {

// The scenario's files are UTF-8, where the narrow literals of the tests are GBK.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// A file of the scenario copy with one text replaced.
void Replace(const std::string& file, const std::string& from, const std::string& to) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << file << ": " << from;
  text.replace(at, from.size(), to);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A firm quote's 27 fields with a buy side; the caller changes the ones it tests.
std::vector<AnsiString> BuyQuote(const AnsiString& code, const AnsiString& order) {
  return {code, "24国债", "101", "3000", "2.1", "100.5", "09:00:00", "", "", "", "", "", "100.5", "B" + order,
          "", order, "1.1", "100", "T10101", "01", "A" + code, "中债" + code, "1", "0", "1", "20240103", "1"};
}

AnsiString Joined(const std::vector<AnsiString>& fields) {
  AnsiString out;
  for (size_t i = 0; i < fields.size(); ++i) out += (i ? "~" : "") + fields[i];
  return out;
}

// The board row a buy-side quote gives, attribute by attribute (its row number aside).
std::map<AnsiString, AnsiString> BuyRow(const std::vector<AnsiString>& f) {
  std::map<AnsiString, AnsiString> row = {
      {"BONDID", f[0]},        {"BOND_NAME", f[1]},       {"BUY_COMPANYID", f[2]},    {"BUY_VOL", f[3]},
      {"BUY_PROFITRATIO", f[4]}, {"BUY_PRICE", f[5]},      {"BUY_ORDERNO", f[13]},     {"NEW_PRICE", f[12]},
      {"INTEREST", f[16]},     {"FACE", f[17]},           {"BUY_TRADERID", f[18]},    {"BUY_ABSBONDID", f[20]},
      {"BUY_ABSBONDNAME", f[21]}, {"BUY_ABSTGPLACE", f[22]}, {"BUY_ABSSPEED", f[23]}, {"BUY_ABSPRICE", f[24]},
      {"BUY_ABSSETTLEDATE", f[25]}, {"BUYSETTLEMODE", f[26]}};
  for (const char* sell : {"SELL_PRICE", "SELL_PROFITRATIO", "SELL_VOL", "SELL_COMPANYID", "SELL_ORDERNO",
                           "SELL_TRADERID", "SELL_ABSBONDID", "SELL_ABSBONDNAME", "SELL_ABSTGPLACE", "SELL_ABSSPEED",
                           "SELL_ABSPRICE", "SELL_ABSSETTLEDATE", "SELLSETTLEMODE"})
    row[sell] = "";
  return row;
}

// What a grid shows of a lone lead byte: the replacement character.
const AnsiString kReplaced = ToGbk(QString(QChar(0xFFFD)));

class ServerText : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    RegisterInboxWindow(FunctionTable(), TDemoInboxForm::Spec(), [](QWidget* owner) { return new TDemoInboxForm(owner); });
    // Names with the characters whose second byte is a separator, in every position.
    Replace(scenario + "/traders.txt", U8(u8"T10101~张三~"), U8(u8"T10101~東區億~"));
    Replace(scenario + "/participants.txt", U8(u8"101~东方证券交易商~"), U8(u8"101~區東億交易商~"));
    Replace(scenario + "/initdata.txt", U8(u8"<R REGION_NAME=\"全市场\"/>"),
            U8(u8"<R REGION_NAME=\"東區億\"/><R REGION_NAME=\"全市场\"/>"));
    std::ofstream(scenario + "/securities.txt", std::ios::binary | std::ios::app)
        << U8(u8"019901~東區億債~01~Y~N~2029-01-02~3.25~100~019901A~億東區A~1~1~~~~~N~3.10~3.20~~100.00~~\n"
              u8"019902~債區東億~01~Y~N~2029-01-02~3.25~100~019902A~葉~1~1~~~~~N~3.10~3.20~~100.00~~\n");
    std::ofstream(scenario + "/coupons.txt", std::ios::binary | std::ios::app) << "019901~2023-01-02~1\n019902~2023-01-02~1\n";
    // a bulletin of such a title on the exchange's list, which a login gets as it stands
    std::ofstream(scenario + "/bulletins.txt", std::ios::binary | std::ios::app)
        << U8(u8"6~G~億東區通知~2024-01-02 09:00:00~P~交易所|||~億~\n");
    // The simulator serves the scenario as it now stands.
    sim->Stop();
    exsim::Options o;
    o.scenarioDir = scenario;
    o.startPushGenerator = false;
    o.loginKeyFile = testcerts::PrivateNetworkCerts().login.keyPem;
    sim = std::make_unique<exsim::Server>(o);
    sim->Start();
  }
  void TearDown() override {
    TerminalTest::TearDown();
    InboxTable().Reset();
    InboxLamp() = nullptr;
  }
  TfrmQuoteSpace* Board() { return qobject_cast<TfrmQuoteSpace*>(form->ResidentWindow("TfrmQuoteSpace")); }
  // The board's row of a security, attribute by attribute without its prefix.
  std::map<AnsiString, AnsiString> BoardRow(const AnsiString& code) {
    for (const XmlNode& r : Board()->BOQGrid->DataNode().ChildElements())
      if (r.GetAttribute("BOQ_BONDID") == code) {
        std::map<AnsiString, AnsiString> row;
        for (const XmlNode& a : r.Attributes())
          if (a.Name().rfind("BOQ_", 0) == 0) row[a.Name().substr(4)] = a.Value();
        row.erase("ORDERNO");  // the row's number
        return row;
      }
    return {};
  }
  TXMLGrid* InboxGrid() { return qobject_cast<TDemoInboxForm*>(form->ResidentWindow("TDemoInboxForm"))->Grid; }
  std::vector<std::vector<AnsiString>> InboxRows() {
    std::vector<std::vector<AnsiString>> rows;
    TXMLGrid* g = InboxGrid();
    for (int r = g->FirstDataRow; r < g->RowCount() && !g->IsEmpty(); ++r)
      rows.push_back({g->GetCell(1, r), g->GetCell(2, r), g->GetCell(3, r), g->GetCell(4, r)});
    return rows;
  }
  std::string Log() {
    std::ifstream in(BaseFolder + "/log.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  ScopedMessageRecorder boxes;
};

// The initial data: the names reach the status bar, the security and trader tables and the
// chat regions whole; the login goes through.
TEST_F(ServerText, InitialDataKeepsEveryNameWhole) {
  LogIn("zuser", "zpass");
  EXPECT_EQ(ToGbk(form->trader->text()), "用户:東區億/T10101");
  EXPECT_EQ(ToGbk(form->company->text()), "债券交易参与人: 區東億交易商/101");
  // The two securities of the scenario copy, item by item.
  std::vector<AnsiString> first = {"019901", "東區億債", "01", "Y", "N", "2029-01-02", "3.25", "100",
                                         "019901A", "億東區A", "1", "1", "", "", "", "", "N", "3.10", "3.20", "",
                                         "100.00", "", ""};
  // the reference accrued interest of items 18 and 19 is the exchange's pricing of the day,
  // settled T+0 and T+1: the coupon's run since the period began, over the period
  const std::string today = sim->Clock().Today();
  char accrued[2][32];
  for (int speed : {0, 1})
    std::snprintf(accrued[speed], sizeof accrued[speed], "%.4f",
                  ledger::AccruedInterest(ledger::ScheduleOf(*sim, "019901"), ledger::BusinessDaysAfter(today, speed)));
  first[17] = accrued[0], first[18] = accrued[1];
  std::vector<AnsiString> second = first;
  second[0] = "019902", second[1] = "債區東億", second[8] = "019902A", second[9] = "葉";
  for (int item : {2, 3, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}) {
    EXPECT_EQ(form->BondTables[std::to_string(item)]["019901"], first[static_cast<size_t>(item - 1)]) << item;
    EXPECT_EQ(form->BondTables[std::to_string(item)]["019902"], second[static_cast<size_t>(item - 1)]) << item;
  }
  EXPECT_EQ(form->TraderNames["T10101"], "東區億");
  ASSERT_NE(ChatArea, nullptr);
  std::vector<AnsiString> regions;
  for (int i = 0; i < ChatArea->lv_region->topLevelItemCount(); ++i)
    regions.push_back(ToGbk(ChatArea->lv_region->topLevelItem(i)->text(0)));
  EXPECT_NE(std::find(regions.begin(), regions.end(), "東區億"), regions.end());
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

// One poll brings the board, an inbox and a bulletin: every channel's records reach their own
// window, whatever characters the earlier channels' records hold.
TEST_F(ServerText, OnePollOfSeveralChannelsRoutesEveryRecord) {
  std::vector<AnsiString> quote = BuyQuote("019901", "901");
  quote[1] = "東區億債";
  // the quote stands on the exchange's boards, which a login gets as they stand
  sim->State().PutQuote(exsim::BoardQuote{'B', quote});
  sim->Push(2007, "U~I~R1~019901~區東億~100");
  LogIn("zuser", "zpass");
  ASSERT_TRUE(Until([&] { return !BoardRow("019901").empty() && !InboxRows().empty(); }));
  EXPECT_EQ(BoardRow("019901"), BuyRow(quote));
  EXPECT_EQ(InboxRows(), (std::vector<std::vector<AnsiString>>{{"R1", "019901", "區東億", "100"}}));
  ASSERT_NE(BulletinForm, nullptr);
  ASSERT_TRUE(Until([&] { return BulletinForm->Xml_bullitin->GetXml().find("億東區通知") != AnsiString::npos; }));
  XmlNode bulletin = CreateDOM(BulletinForm->Xml_bullitin->GetXml()).SelectSingleNode("//Record[@ID='7']");
  ASSERT_FALSE(bulletin.IsNull());
  EXPECT_EQ(bulletin.GetAttribute("TITLE"), "億東區通知");
  EXPECT_EQ(bulletin.GetAttribute("TIME"), sim->Clock().TodayIso() + " 09:00:00");  // on the run's day
  // Each channel's number went where it belongs: the next poll asks from there.
  ASSERT_TRUE(Until([&] {
    auto sessions = sim->Sessions();
    return !sessions.empty() && sessions[0].lastNumbers[6] > 0 && sessions[0].lastNumbers[7] > 0;
  }));
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

// Board pushes: names of every shape, a field that ends in a lone lead byte, a NUL, numbers the
// board cannot show; every column of every row.
TEST_F(ServerText, BoardPushShowsEveryColumnOfEveryGoodRecord) {
  LogIn("zuser", "zpass");
  struct Case {
    const char* what;
    std::vector<AnsiString> fields;
    bool shown;
    std::vector<size_t> blank;  // fields shown blank
  };
  std::vector<Case> cases;
  auto quote = [](const char* code, const char* order, std::initializer_list<std::pair<size_t, AnsiString>> set) {
    std::vector<AnsiString> f = BuyQuote(code, order);
    for (const auto& [at, value] : set) f[at] = value;
    return f;
  };
  cases.push_back({"names", quote("019901", "1", {{1, "東區億"}, {2, "101"}, {21, "區億東"}}), true, {}});
  cases.push_back({"inside", quote("019902", "2", {{1, "A東B區C億D"}, {21, "億A區B東"}}), true, {}});
  cases.push_back({"a second byte ~", quote("019903", "3", {{1, "葉"}, {21, "中葉"}}), true, {}});
  cases.push_back({"lone lead bytes", quote("019904", "4", {{1, "中\xD6"}, {21, "x\xB0"}}), true, {}});
  cases.push_back({"NUL", quote("019905", "5", {{1, AnsiString("A") + '\0' + "B"}}), false, {}});
  cases.push_back({"numbers", quote("019906", "6", {{4, "NaN"}, {5, "1e400"}, {12, "-1"}}), true, {4, 5, 12}});
  cases.push_back({"volume", quote("019907", "7", {{3, "99999999999999999999"}}), false, {}});
  AnsiString push;
  for (const Case& c : cases) push += (push.empty() ? "B~A~" : "^B~A~") + Joined(c.fields);
  sim->Push(2006, push);
  ASSERT_TRUE(Until([&] { return !BoardRow("019906").empty(); }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.shown) {
      EXPECT_TRUE(BoardRow(c.fields[0]).empty());
      continue;
    }
    std::vector<AnsiString> f = c.fields;
    for (size_t at : c.blank) f[at].clear();
    std::map<AnsiString, AnsiString> expected = BuyRow(f);
    std::map<AnsiString, AnsiString> row = BoardRow(c.fields[0]);
    if (c.fields[1] == "中\xD6") expected["BOND_NAME"] = "中" + kReplaced, expected["BUY_ABSBONDNAME"] = "x" + kReplaced;
    for (auto& [name, value] : expected) EXPECT_EQ(row[name], value) << name;
  }
  const std::string log = Log();
  EXPECT_NE(log.find("quote record skipped, it holds a NUL: B~A~019905"), std::string::npos) << log;
  EXPECT_NE(log.find("quote record skipped, a value out of range shown blank: B~A~019906"), std::string::npos);
  EXPECT_NE(log.find("quote record skipped, a value out of range shown blank: B~A~019907"), std::string::npos);
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

// An inbox push: names whole, a field that ends in a lone lead byte keeps the next column in its
// place, a record with a NUL or of another width is refused alone and logged.
TEST_F(ServerText, InboxPushRefusesOnlyTheBadRecord) {
  LogIn("zuser", "zpass");
  sim->Push(2007, AnsiString("U~I~R1~019901~東區億~100^U~I~R2~019902~名\xC3~101^U~I~R3~6") + '\0' +
                      "~x~1^U~I~R4~short^U~I~R5~019903~億~102");
  ASSERT_TRUE(Until([&] { return InboxRows().size() == 3; }));
  EXPECT_EQ(InboxRows(), (std::vector<std::vector<AnsiString>>{{"R1", "019901", "東區億", "100"},
                                                              {"R2", "019902", "名" + kReplaced, "101"},
                                                              {"R5", "019903", "億", "102"}}));
  const std::string log = Log();
  EXPECT_NE(log.find("notification record skipped: not a record of its inbox: U~I~R3"), std::string::npos) << log;
  EXPECT_NE(log.find("notification record skipped: not a record of its inbox: U~I~R4~short"), std::string::npos);
}

// A bulletin whose attachment name holds a NUL: that entry is refused, the other one is shown,
// and the name shown is the name written when it is opened.
TEST_F(ServerText, BulletinAttachmentWithANulIsRefusedAlone) {
  LogIn("zuser", "zpass");
  sim->AddFault({.kind = exsim::Fault::Raw, .path = "BulletinServlet", .times = 1, .delayMs = 0, .status = 200,
                 .contentType = "text/plain",
                 .text = AnsiString("東區億~交易所~k1~k2~k3~20240102~內容~2~0,a") + '\0' + "b.txt~1,區東.txt~A"});
  // The bulletin window from the menu; a bulletin of it opened by a double-click.
  ASSERT_TRUE(traderinput::Choose(form->GetMenuByKey("GGXX")));
  auto* bulletins = qobject_cast<TBulletinForm*>(form->ResidentWindow("TBulletinForm"));
  ASSERT_NE(bulletins, nullptr);
  TXMLGrid* list = bulletins->Xml_bullitin;
  ASSERT_TRUE(Until([&] { return bulletins->isVisible() && !list->IsEmpty(); }));
  gridinput::DoubleClickCell(list, gridinput::FirstShownColumn(list), list->FirstDataRow);
  TAttachmentDownloadForm* viewer = nullptr;
  ASSERT_TRUE(Until([&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<TAttachmentDownloadForm*>(top); v && v->isVisible()) viewer = v;
    return viewer != nullptr;
  }));
  TAttachmentDownloadForm& w = *viewer;
  ASSERT_TRUE(Until([&] { return !w.XMLGrid_Attachment->IsEmpty(); }));
  EXPECT_EQ(w.file_Title->Text(), "東區億");
  XmlNode rows = CreateDOM(w.XMLGrid_Attachment->GetXml()).DocumentElement();
  ASSERT_EQ(rows.ChildElements().size(), 1u);
  EXPECT_EQ(rows.ChildElements()[0].GetAttribute("FileName"), "區東.txt");
  EXPECT_EQ(rows.ChildElements()[0].GetAttribute("No"), "2");
  EXPECT_NE(Log().find("attachment entry refused, it holds a NUL: 0,a"), std::string::npos);
  EXPECT_EQ(AttachmentFileName(AnsiString("a") + '\0' + "b.txt"), "");
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
  delete viewer;
}

// A paged reply: the count header, then records whose names end in the separators' bytes.
TEST_F(ServerText, PagedReplyKeepsEveryName) {
  sim->RegisterCommand("3998", [](exsim::Call&) {
    return exsim::Reply::Text("0000000003019901~東區億~1^019902~區~2^019903~葉~3");
  });
  LogIn("zuser", "zpass");
  THttpClient client;
  QueryRequest q;
  q.number = 3998;
  q.wait = false;
  const QueryResult r = QueryPage(&client, q, ReplyLayout::Of({"BONDID", "NAME", "NO"}));
  EXPECT_EQ(r.total, 3);
  ASSERT_EQ(r.records.size(), 3u);
  const std::vector<std::vector<AnsiString>> expected = {{"019901", "東區億", "1"}, {"019902", "區", "2"},
                                                         {"019903", "葉", "3"}};
  for (size_t i = 0; i < 3; ++i) {
    XmlNode record = CreateDOM(r.records[i]).DocumentElement();
    EXPECT_EQ(record.GetAttribute("BONDID"), expected[i][0]);
    EXPECT_EQ(record.GetAttribute("NAME"), expected[i][1]);
    EXPECT_EQ(record.GetAttribute("NO"), expected[i][2]);
  }
}

}  // namespace
