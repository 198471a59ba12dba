// The query kit, the participant tables, the declaration submit and the exports against the
// exchange simulator, and a paged query window built from the kit.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

#include "PresetDialog.h"
#include "BaseData.h"
#include "Conditions.h"
#include "Controls.h"
#include "Export.h"
#include "FloatFormat.h"
#include "FormWait.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "KitCommon.h"
#include "PagedQueryForm.h"
#include "Messages.h"
#include "QueryConditions.h"
#include "QueryKit.h"
#include "QueryTable.h"
#include "Submit.h"
#include "WaitExport.h"
#include "XmlGrid.h"
#include "XmlString.h"
#include "baseForm.h"
#include "commands.h"
#include "exsim.h"
#include "gbk.h"
#include "wait.h"
#include "trader_input.h"


namespace {

// Drives the query, submit and export code against a simulator running in the same process and
// checks the exact request text it received, the records built from its replies and the message
// boxes shown. The fixture starts the server, opens a session and points the client at it; a test
// then changes the shared settings, sends through the client or clicks a form's buttons, and reads
// the last request back. The plain tests further down need no server and cover code translation,
// throttling, export requests, a condition box and text conversions. The code tables are state
// shared by all of them.
const char kCodeTables[] =
    "<Root><Record FieldName=\"STATUS\"><Item Code=\"1\" Caption=\"有效\"/><Item Code=\"2\" Caption=\"无效\"/>"
    "</Record><Record FieldName=\"KIND\"><Item Code=\"A\" Caption=\"甲\"/><Item Code=\"B\" Caption=\"乙\" "
    "Default=\"true\"/></Record></Root>";
// HIDE has a blank caption, and neither it nor a cell for it appears in the exported lines
// expected below.
const char kMeta[] =
    "<Meta><SEQ>序</SEQ><BOND_ID>代码</BOND_ID><BOND_NAME>名称</BOND_NAME><STATUS>状态</STATUS><HIDE> </HIDE></Meta>";
// Names are matched to reply fields by position, so the order here has to be that of the
// simulator's reply.
const std::vector<AnsiString> kFields = {"BOND_ID", "BOND_NAME", "STATUS"};

// A paged query window of the base over the simulator's bond list: an edit and a code combo.
class TKitQueryForm : public TPagedQueryForm {
 public:
  // Spec() is static because it runs before the base is constructed. SaveDialog1 takes ownership
  // of the dialog; the raw pointer is kept only so that a test can set the answer, and must not be
  // deleted.
  TKitQueryForm() : TPagedQueryForm(Spec()) {
    dialog = new PresetDialog;
    SaveDialog1.reset(dialog);
  }
  static QuerySpec Spec() {
    QuerySpec s;
    s.caption = "kit";
    s.command = 3901;
    s.conditions = {TextCondition("BOND_ID", "代码："), CodeComboCondition("STATUS", "状态：", "STATUS")};
    // Fixes the order after page number and page size: with an empty bond and status 1, page 1 of
    // 30 is sent as "1~30~~1~".
    s.requestOrder = {"BOND_ID", "STATUS"};
    s.steps = {kPageCheck, kThrottleStep};
    s.reply = {Kept("BOND_ID"), Kept("BOND_NAME"), Translated("STATUS", "STATUS")};
    s.gridName = "grid";
    s.meta = kMeta;
    return s;
  }
  PresetDialog* dialog;
};

// Only text closed by CR LF counts as a line, so a last line without it is dropped. A file that
// can't be opened gives an empty vector, which callers that index the result must bear in mind.
std::vector<AnsiString> ReadLines(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  AnsiString all = f.readAll().toStdString();
  std::vector<AnsiString> lines;
  size_t from = 0, at;
  while ((at = all.find("\r\n", from)) != AnsiString::npos) {
    lines.push_back(all.substr(from, at - from));
    from = at + 2;
  }
  return lines;
}

class Kit : public ::testing::Test {
 protected:
  // The commands are registered before the server starts. The session ID and the port come from
  // the running server and are set as HTTP parameters before the client is created.
  void SetUp() override {
    ResetClientSettings();
    exsim::Options o;
    o.date = "scenario";  // the day the scenario is written for: its dates as they stand
    o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
    o.startPushGenerator = false;
    sim = std::make_unique<exsim::Server>(o);
    data = exsim::RegisterKitCommands(*sim);
    sim->Start();
    AnsiString sid = sim->OpenSession("zuser");
    LoginUserName = "zuser";
    SetHttpParameter(sid, "zuser", "127.0.0.1", sim->Port(), 443, "1234", 5, "");
    client = std::make_unique<THttpClient>();
    client->TimeoutSec = 5;
    BaseData().Load(kCodeTables);
    // A static setting that TearDown does not put back, so it stays at 1 for later tests in the
    // process.
    TWaitExportForm::IntervalMs = 1;
    ASSERT_TRUE(dir.isValid());
  }
  // The client goes first and its stopped sessions are waited for while the server still runs;
  // stopping the server earlier could leave a session talking to nothing.
  void TearDown() override {
    client.reset();
    THttpClient::WaitForStoppedSessions();
    sim->Stop();
  }
  // Needs at least one request, since back() is called without a check. For queries the text is
  // the command number followed directly by the message: 3901 and "1~30~~~" give "39011~30~~~".
  AnsiString LastCmd() { return sim->TradersRequests().back().cmd; }
  AnsiString Path(const char* name) { return ToGbk(dir.path()) + "/" + name; }

  std::unique_ptr<exsim::Server> sim;
  // Shared with the simulator's handlers, so a value written here changes the replies that follow.
  std::shared_ptr<exsim::KitSettings> data;
  std::unique_ptr<THttpClient> client;
  QTemporaryDir dir;
};

TEST_F(Kit, QueryPageAndListGiveTotalAndRecords) {
  data->total = 2;
  ScopedMessageRecorder boxes;
  const ReplyLayout layout = ReplyLayout::Of(kFields);
  QueryResult r = QueryPage(client.get(), {3901, "1~30~~~"}, layout);
  EXPECT_EQ(LastCmd(), "39011~30~~~");
  EXPECT_EQ(r.total, 2);
  ASSERT_EQ(r.records.size(), 2u);
  mox::XmlString first(r.records[0]);
  EXPECT_EQ(first.GetAttribute("BOND_ID"), "B00001");
  EXPECT_EQ(first.GetAttribute("BOND_NAME"), "bond&<1>\"'");  // escaped in the record, read back whole
  EXPECT_EQ(first.GetAttribute("STATUS"), "1");
  // Without a count header the header is part of the first value, sent without the wait window.
  QueryRequest direct{3901, "1~30~~~"};
  direct.wait = false;
  // QueryList takes the reply as bare records, so the ten-digit count stays in front of the first
  // bond code; QueryPage above removed it.
  QueryResult e = QueryList(client.get(), direct, layout);
  ASSERT_EQ(e.records.size(), 2u);
  EXPECT_EQ(e.total, 2);
  EXPECT_EQ(mox::XmlString(e.records[0]).GetAttribute("BOND_ID"), "0000000002B00001");
  // Header only: no records, total 0.
  data->total = 0;
  r = QueryPage(client.get(), {3901, "1~30~~~"}, layout);
  EXPECT_TRUE(r.records.empty());
  EXPECT_EQ(r.total, 0);
  // An empty result and a failed query both have no records and total 0; only this flag tells them
  // apart.
  EXPECT_FALSE(r.failed);
  EXPECT_TRUE(boxes->Boxes().empty());
}

TEST_F(Kit, FailingQueryShowsOnceOrPasses) {
  data->total = 10;
  data->failPage = 1;
  ScopedMessageRecorder boxes;
  QueryResult r = QueryPage(client.get(), {3901, "1~30~~~"}, ReplyLayout::Of(kFields));
  EXPECT_TRUE(r.records.empty());
  EXPECT_EQ(r.total, 0);
  EXPECT_TRUE(r.failed);
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_NE(boxes->Boxes()[0].text.find("page failed"), AnsiString::npos);
  QueryRequest passed{3901, "1~30~~~"};
  // With the box turned off, the failure reaches the caller as an exception, and the box count
  // stays at 1 from the first query.
  passed.showFailure = false;
  EXPECT_THROW(QueryPage(client.get(), passed, ReplyLayout::Of(kFields)), std::exception);
  EXPECT_EQ(boxes->Boxes().size(), 1u);
}

TEST_F(Kit, ParticipantTableTranslatesBothWays) {
  // The blanks around the second name and its type are deliberate: " M " still counts as a market
  // maker, while the lower-case "m" of C003 does not.
  data->participants = "A001~甲证券~M^B002~ 乙证券 ~ M ^C003~丙~m";
  QueryTable t;
  t.LoadParticipants(client.get());
  EXPECT_EQ(LastCmd(), "30291000");
  EXPECT_EQ(t.GetParticipantIds(), (std::vector<AnsiString>{"A001", "B002", "C003"}));
  EXPECT_EQ(t.GetMarketMakerIds(), (std::vector<AnsiString>{"A001", "B002"}));
  EXPECT_EQ(t.GetNonMarketMakerIds(), (std::vector<AnsiString>{"C003"}));
  // A name is looked up without its outer blanks, and an unknown name gives "0", not an empty
  // text.
  struct Case {
    AnsiString name, id;
  } cases[] = {{" 甲证券 ", "A001"}, {"乙证券", "B002"}, {"丁", "0"}};
  for (const Case& c : cases) EXPECT_EQ(t.GetParticipantId(c.name), c.id) << c.name;
  EXPECT_EQ(t.GetParticipantName("A001"), "甲证券");
  // A second load replaces the ID list but only adds to the names, so A001 leaves the list and can
  // still be translated.
  data->participants = "B002~乙~";
  t.LoadParticipants(client.get());
  EXPECT_EQ(t.GetParticipantIds(), (std::vector<AnsiString>{"B002"}));
  EXPECT_EQ(t.GetParticipantName("A001"), "甲证券");  // kept from the earlier load
  data->auctionParticipants = "X1~拍";
  t.LoadAuctionParticipants(client.get());
  EXPECT_EQ(LastCmd(), "30291001");
  EXPECT_EQ(t.GetAuctionParticipantName("X1"), "拍");
}

// Each row is run in both directions. " 1 " is found as a code despite its blanks, but is no
// caption and comes back unchanged as code. An unknown value takes the default item where there is
// one (KIND gives 乙 and B); without a default, or without the dictionary, the caption is empty and
// the code is the value itself.
TEST(CodeTranslation, Cases) {
  BaseData().Load(kCodeTables);
  struct Case {
    AnsiString value, dictionary, caption, code;
  } cases[] = {
      {" 1 ", "STATUS", "有效", " 1 "}, {"有效", "STATUS", "", "1"}, {"丙", "KIND", "乙", "B"},
      {"丙", "STATUS", "", "丙"},        {"1", "NONE", "", "1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TranslateCodeToText(c.value, c.dictionary), c.caption) << c.value;
    EXPECT_EQ(TranslateTextToCode(c.value, c.dictionary), c.code) << c.value;
  }
}

TEST_F(Kit, SubmitRecordSendsTheListedFields) {
  mox::XmlString r;
  r.AddAttribute("C", "c&<>'\"");
  r.AddAttribute("A", "a");
  AnsiString result;
  // The list sets the order, not the record: C was added first but is sent last. B is missing from
  // the record and leaves an empty field, giving "a~~c&<>'\"", with no separator at the end and
  // the special characters unescaped.
  SubmitRecord(client.get(), r.GetRecord(), "/zori/logic/maintain/MaintainServlet.zq", result, 1038, {"A", "B", "C"});
  exsim::Request q = sim->TradersRequests().back();
  EXPECT_EQ(q.cmd, "1038");
  EXPECT_EQ(q.msg, "a~~c&<>'\"");
  EXPECT_EQ(result, "a~~c&<>'\"");
}

// What the query windows' own tests leave to the kit: the condition texts of a group box.
TEST_F(Kit, ConditionTextsReplacedOrRefused) {
  data->total = 75;
  ScopedMessageRecorder boxes;
  TKitQueryForm w;
  TbsSkinEdit* bond = w.Conditions->Edit("BOND_ID");
  EXPECT_TRUE(traderinput::Click(w.QueryButton));
  // Nothing was picked, yet status 1 is sent: the combo starts on the first code of its table.
  EXPECT_EQ(LastCmd(), "39011~30~~1~");
  EXPECT_EQ(mox::XmlString(w.Grid->GetCurrentRecord()).GetAttribute("STATUS"), "有效");
  // Quote and brackets are replaced in the edit and sent so.
  bond->SetText("a\"b<c>d");
  EXPECT_TRUE(traderinput::Click(w.QueryButton));
  EXPECT_EQ(bond->Text(), "a“b&lt;c&gt;d");
  EXPECT_EQ(LastCmd(), "39011~30~a“b&lt;c&gt;d~1~");
  // Forbidden characters stop the query, in an edit and in a typed combo text.
  size_t sent = sim->TradersRequests().size();
  bond->SetText("x~y");
  EXPECT_TRUE(traderinput::Click(w.QueryButton));
  // Empties the edit so that only the combo's text can cause the second refusal. The drop-down
  // style is what lets a combo hold typed text outside its items.
  bond->SetText("");
  w.Conditions->Combo("STATUS")->SetStyle(csDropDown);
  w.Conditions->Combo("STATUS")->SetText("1^2");
  EXPECT_TRUE(traderinput::Click(w.QueryButton));
  EXPECT_EQ(sim->TradersRequests().size(), sent);
  ASSERT_EQ(boxes->Boxes().size(), 2u);
  EXPECT_EQ(boxes->Boxes()[0].text, kIllegalCondition);
  EXPECT_EQ(boxes->Boxes()[1].text, kIllegalCondition);
}

// The counterparty and two sides' lists of a query window, whichever of them comes first.
class TKitSidesForm : public TPagedQueryForm {
 public:
  explicit TKitSidesForm(bool counterpartyFirst) : TPagedQueryForm(Spec(counterpartyFirst)) {
    // The base constructor has already built the conditions from Spec, so they can be switched to
    // side lists here.
    Conditions->UseSideLists();
  }
  static QuerySpec Spec(bool counterpartyFirst) {
    QuerySpec s = TKitQueryForm::Spec();
    std::vector<QueryCondition> lists = {ParticipantCondition("bsZHGSupp", "买方："),
                                         ParticipantCondition("bsYHGSupp", "卖方：")};
    // The counterparty is placed first or last among the conditions but is left out of the request
    // order; its pick reaches the server only through the two side fields.
    lists.insert(counterpartyFirst ? lists.begin() : lists.end(), ParticipantCondition("NAME_COMPANY", "对手方："));
    s.conditions = lists;
    s.requestOrder = {"bsZHGSupp", "bsYHGSupp"};
    return s;
  }
};

TEST_F(Kit, SideListsByRole) {
  // Two participants share a name: the request carries the picked item's own ID.
  data->participants = "A001~甲~M^B002~甲~^C003~丙~";
  // Item 0 is "all" and is sent as an empty field; items 1 to 3 are A001, B002 and C003. Without a
  // role the counterparty fills both sides, so item 2 gives "B002~B002". With a role the two side
  // lists are sent and the hidden counterparty is ignored, as in the last row, where item 3 is
  // picked but C003 is not sent.
  struct Case {
    const char* role;
    bool counterpartyFirst;
    int buyer, seller, counterparty;  // the picked items; 0 all
    AnsiString request;
  } cases[] = {
      {"", true, 0, 0, 2, "39011~30~B002~B002~"},  {"", false, 0, 0, 1, "39011~30~A001~A001~"},
      {"", true, 0, 0, 0, "39011~30~~~"},          {"M", true, 2, 3, 0, "39011~30~B002~C003~"},
      {"J", false, 1, 0, 3, "39011~30~A001~~"},
  };
  const std::vector<AnsiString> shown = {kAllParticipants, "[A001]甲", "[B002]甲", "[C003]丙"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request + (c.counterpartyFirst ? " counterparty first" : " counterparty last"));
    // Set before the form is built, because the visible lists follow from the role.
    InitData.UserRole() = c.role;
    TKitSidesForm w(c.counterpartyFirst);
    const bool msj = *c.role != 0;
    // isHidden() is used because the form is never shown: isVisible() would be false for all three
    // boxes.
    EXPECT_EQ(w.Conditions->Combo("NAME_COMPANY")->isHidden(), msj);
    EXPECT_EQ(w.Conditions->Combo("bsZHGSupp")->isHidden(), !msj);
    EXPECT_EQ(w.Conditions->Combo("bsYHGSupp")->isHidden(), !msj);
    for (int round = 0; round < 2; ++round) {  // as built and after a reset
      for (const char* name : {"NAME_COMPANY", "bsZHGSupp", "bsYHGSupp"}) {
        TbsSkinComboBox* box = w.Conditions->Combo(name);
        std::vector<AnsiString> items;
        for (int i = 0; i < box->Items.Count(); ++i) items.push_back(box->Items[i]);
        EXPECT_EQ(items, shown) << name;
        EXPECT_EQ(box->ItemIndex(), 0) << name;
      }
      w.Conditions->Combo("bsZHGSupp")->SetItemIndex(c.buyer);
      w.Conditions->Combo("bsYHGSupp")->SetItemIndex(c.seller);
      w.Conditions->Combo("NAME_COMPANY")->SetItemIndex(c.counterparty);
      EXPECT_TRUE(traderinput::Click(w.QueryButton));
      EXPECT_EQ(LastCmd(), c.request);
      // Puts the three boxes back to item 0, which the second round checks before picking again.
      EXPECT_TRUE(traderinput::Click(w.ResetButton));
    }
  }
  // The role is global state; clearing it keeps the last case from affecting later tests.
  InitData.UserRole() = "";
}

TEST(Throttle, CountsAttemptsWithinTheGap) {
  QueryThrottle t;
  double now = QueryThrottle::NowDays();
  // In days, like the clock: 50e-6 of a day is 4.32 seconds. Times are passed in, so the test
  // never waits. Steps of 0.9 gap, about 3.9 seconds, keep the count running; the first 4999 calls
  // return false and the 5000th returns true.
  const double gap = 50e-6;
  for (int i = 1; i < 5000; ++i) ASSERT_FALSE(t.TickAt(now += gap * 0.9)) << i;
  EXPECT_TRUE(t.TickAt(now += gap * 0.9));
  EXPECT_TRUE(t.TickAt(now += gap * 0.5));
  // A pause of 1.2 gaps, about 5.2 seconds, ends the run and brings the count back to 0.
  EXPECT_FALSE(t.TickAt(now += gap * 1.2));
  EXPECT_EQ(t.Count(), 0);
}

TEST(ExportRequest, Cases) {
  // The second field decides: 10000 is still an ordinary page, 10001 is an export.
  EXPECT_FALSE(IsExportRequest("1~10000~"));
  EXPECT_TRUE(IsExportRequest("1~10001~"));
  EXPECT_TRUE(IsExportRequest("1~100000~A~"));
  // Page number and size are replaced, here by 3 and 5000, and the conditions behind them are kept
  // as they stand.
  EXPECT_EQ(ExportPageRequest("1~100000~A~B", 3), "3~5000~A~B");
  struct Case {
    AnsiString name, file;
  } names[] = {{"report", "report.csv"}, {"report.csv", "report.csv"}, {"report.CSV", "report.CSV"},
               {"report.txt", "report.txt.csv"}};
  // The extension is recognised in either case and left as typed; another extension is kept and
  // ".csv" added after it.
  for (const Case& c : names) EXPECT_EQ(EnsureCsvExtension(c.name), c.file);
}

TEST_F(Kit, ExportAllPagesToCsv) {
  data->total = 12345;
  ScopedMessageRecorder boxes;
  std::vector<AnsiString> opened;
  // Records the file name instead of starting a program; the previous opener is put back after the
  // click.
  TFileOpener old = SetFileOpener([&](const AnsiString& f) { opened.push_back(f); });
  TKitQueryForm w;
  w.dialog->answer = Path("all");
  EXPECT_TRUE(traderinput::Click(w.BtnExport));
  SetFileOpener(old);
  std::vector<exsim::Request> reqs = sim->TradersRequests();
  // 12345 records in pages of 5000 need three requests, the last for 2345. With the header line
  // the file has 12346 lines.
  ASSERT_EQ(reqs.size(), 3u);
  EXPECT_EQ(reqs[2].cmd, "39013~5000~~1~");
  std::vector<AnsiString> lines = ReadLines(dir.filePath(QStringLiteral("all.csv")));
  ASSERT_EQ(lines.size(), 12346u);
  EXPECT_EQ(lines[0], "序,代码,名称,状态,");  // the grid's fixed first column is left out
  EXPECT_EQ(lines[1], "\t,B00001\t,bond&<1>\"'\t,有效\t,");  // translated as a page is
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_EQ(boxes->Boxes()[0].text, "导出成功!");
  EXPECT_EQ(opened, std::vector<AnsiString>{Path("all.csv")});
}

TEST_F(Kit, ExportThatFailsPartWayWritesNoFile) {
  data->total = 12345;
  // The first page arrives whole and the second fails, so the missing file shows that pages
  // already received are not written out.
  data->failPage = 2;
  ScopedMessageRecorder boxes;
  TKitQueryForm w;
  w.dialog->answer = Path("part");
  EXPECT_TRUE(traderinput::Click(w.BtnExport));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("part.csv"))));
  ASSERT_EQ(boxes->Boxes().size(), 2u);
  EXPECT_NE(boxes->Boxes()[0].text.find("page failed"), AnsiString::npos);
  for (const auto& b : boxes->Boxes()) EXPECT_EQ(b.text.find("导出成功"), AnsiString::npos);
}

TEST_F(Kit, RecordExportOverwriteQuestionAndCommas) {
  TXMLGrid grid;
  grid.LoadDefinition(kMeta);
  mox::XmlString r;
  r.AddAttribute("BOND_ID", "000123");
  // A comma separates cells in the file, so one inside a value is expected back as a semicolon.
  // The leading zeros of the bond code must survive.
  r.AddAttribute("BOND_NAME", "a,b");
  PresetDialog dialog;
  dialog.answer = Path("rec.csv");
  std::vector<AnsiString> opened;
  TFileOpener old = SetFileOpener([&](const AnsiString& f) { opened.push_back(f); });
  {
    // Each export gets its own recorder, so box indexes start from 0 again.
    ScopedMessageRecorder boxes;
    ExportRecordsToCsv(nullptr, &dialog, &grid, "rec", {r.GetRecord()});
    EXPECT_EQ(ReadLines(dir.filePath(QStringLiteral("rec.csv")))[1], "\t,000123\t,a;b\t,\t,");
  }
  {
    ScopedMessageRecorder boxes(MessageCancel);  // declined: nothing written, the old file opened
    ExportRecordsToCsv(nullptr, &dialog, &grid, "rec", {"<Record  BOND_ID=\"9\"/>"});
    EXPECT_EQ(ReadLines(dir.filePath(QStringLiteral("rec.csv")))[1], "\t,000123\t,a;b\t,\t,");
    ASSERT_EQ(boxes->Boxes().size(), 1u);
    EXPECT_EQ(boxes->Boxes()[0].caption, "提示！");
    EXPECT_EQ(boxes->Boxes()[0].kind, MessageKind::OkCancel);
  }
  {
    ScopedMessageRecorder boxes;
    // The target file exists, yet the first box is about missing data: an empty list is refused
    // before any overwrite question.
    ExportRecordsToCsv(nullptr, &dialog, &grid, "rec", {});
    EXPECT_EQ(boxes->Boxes()[0].text, "没有可以导出的数据!");
  }
  SetFileOpener(old);
  // The written export and the declined one each opened the file; the empty one opened nothing.
  EXPECT_EQ(opened.size(), 2u);
}

// An existing file that another program holds open is refused before the overwrite question,
// and nothing is written; once that program has let it go, the export overwrites it.
TEST_F(Kit, ARecordExportRefusesAFileAnotherProgramHoldsOpen) {
  TXMLGrid grid;
  grid.LoadDefinition(kMeta);
  PresetDialog dialog;
  dialog.answer = Path("held.csv");
  TFileOpener old = SetFileOpener([](const AnsiString&) {});
  {
    QFile f(dir.filePath(QStringLiteral("held.csv")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The inner block closes the file before the other program starts, so that program is the only
    // holder left.
    f.write("old\r\n");
  }
  QProcess holder;  // a program with the file open as its input
  holder.setStandardInputFile(dir.filePath(QStringLiteral("held.csv")));
  // Sleeps far longer than the test runs, so the file stays open until the kill below.
  holder.start(QStringLiteral("sleep"), {QStringLiteral("600")});
  ASSERT_TRUE(holder.waitForStarted());
  // The program has the file open once its process table lists it.
  const QString input = QStringLiteral("/proc/%1/fd/0").arg(holder.processId());
  // The /proc entry is a symbolic link, so both sides are resolved to real paths before they are
  // compared.
  ASSERT_TRUE(testwait::Until([&] { return QFileInfo(input).canonicalFilePath() == QFileInfo(dir.filePath(QStringLiteral("held.csv"))).canonicalFilePath(); }));
  {
    // Ok would accept an overwrite question, so the unchanged file is the result of the refusal
    // and not of a declined question.
    ScopedMessageRecorder boxes(MessageOk);
    ExportRecordsToCsv(nullptr, &dialog, &grid, "held", {"<Record  BOND_ID=\"9\"/>"});
    ASSERT_EQ(boxes->Boxes().size(), 1u);
    EXPECT_EQ(boxes->Boxes()[0].text, "文件已被其它程序打开，导出失败!");
    EXPECT_EQ(ReadLines(dir.filePath(QStringLiteral("held.csv"))), std::vector<std::string>{"old"});
  }
  holder.kill();
  // kill() returns at once; the file is released only when the process has ended.
  ASSERT_TRUE(holder.waitForFinished());
  {
    ScopedMessageRecorder boxes(MessageOk);
    ExportRecordsToCsv(nullptr, &dialog, &grid, "held", {"<Record  BOND_ID=\"9\"/>"});
    // The overwrite question comes first, then the success message.
    ASSERT_EQ(boxes->Boxes().size(), 2u);
    EXPECT_EQ(boxes->Boxes()[1].text, "导出成功!");
    EXPECT_EQ(ReadLines(dir.filePath(QStringLiteral("held.csv")))[1], "\t,9\t,\t,\t,");
  }
  SetFileOpener(old);
}

// "匿名" follows the participant types of the code table, once: where the server's table holds
// it already it is not added again.
TEST(ConditionBox, AnonymousFollowsTheParticipantTypesOnce) {
  // The first round leaves 匿名 out of the code table and the second lists it as the last item; both
  // must end with exactly one, in last place.
  for (const bool listed : {false, true}) {
    SCOPED_TRACE(listed);
    BaseData().Load(AnsiString("<T><Record FieldName=\"TYPE_COMPANY\"><Item Code=\"0\" Caption=\"全部\"/>"
                               "<Item Code=\"1\" Caption=\"做市商\"/>") +
                    (listed ? "<Item Code=\"K\" Caption=\"匿名\"/>" : "") + "</Record></T>");
    QWidget parent;
    TConditionBox box(&parent, "TeGroupBox1", {ParticipantTypeCondition()}, nullptr);
    box.Reset(QDate(2024, 1, 3));
    const std::vector<AnsiString> items = box.Combo("TYPE_COMPANY")->Items.Strings();
    EXPECT_EQ(std::count(items.begin(), items.end(), kAnonymous), 1);
    EXPECT_EQ(items.back(), kAnonymous);
  }
  // Leaves a table without records behind, as BaseData() is shared with the other tests.
  BaseData().Load("<T/>");
}

// The system's conversions: the class library's rules ("$" hexadecimal integers, exponents in
// numbers, real days), and a text that is no value refused in the system's words, never a
// library's.
TEST(SystemConversions, ValuesOrTheSystemsMessage) {
  // A refused text is quoted in its message with its blanks, but a blank date is reported as
  // empty. "$10" is 16 as an integer and no number at all. 99999999999 is beyond a 32-bit integer,
  // whose limit is 2147483647, yet fits a number. A date may come without dashes, and a time after
  // it is dropped.
  struct Case {
    const char* text;
    const char *integer, *number, *date;  // the value as text, or the message
  } cases[] = {
      {"", "不是正确的数值！", "不是正确的数值！", "日期不能为空！"},
      {"   ", "   不是正确的数值！", "   不是正确的数值！", "日期不能为空！"},
      {"$10", "16", "$10不是正确的数值！", "$10不是正确的日期！"},
      {"1e3", "1e3不是正确的数值！", "1000", "1e3不是正确的日期！"},
      {"12.5", "12.5不是正确的数值！", "12.5", "12.5不是正确的日期！"},
      {"2024-02-30", "2024-02-30不是正确的数值！", "2024-02-30不是正确的数值！", "2024-02-30不是正确的日期！"},
      {"2024-02-29", "2024-02-29不是正确的数值！", "2024-02-29不是正确的数值！", "2024-02-29"},
      {"20240229", "20240229", "20240229", "2024-02-29"},
      {"2024-02-29 10:00:00", "2024-02-29 10:00:00不是正确的数值！", "2024-02-29 10:00:00不是正确的数值！", "2024-02-29"},
      {"99999999999", "99999999999不是正确的数值！", "99999999999", "99999999999不是正确的日期！"},
  };
  // Turns a value or a thrown exception into one text, so a single column can hold either outcome.
  auto outcome = [](auto f) -> AnsiString {
    try {
      return f();
    } catch (const std::exception& e) {
      return ExceptionMessage(e);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(outcome([&] { return AnsiString(std::to_string(IntOfText(c.text))); }), c.integer);
    // The format shows up to five decimals and no trailing zeros: 1e3 becomes "1000" and 12.5
    // stays "12.5".
    EXPECT_EQ(outcome([&] { return FormatFloat("0.#####", NumberOfText(c.text)); }), c.number);
    EXPECT_EQ(outcome([&] { return ToGbk(DateOfText(c.text).toString(u"yyyy-MM-dd")); }), c.date);
  }
}

}  // namespace
