// The business windows that parse server text, one target per family: the quote board's pushed
// records, the chat part of a poll, the bulletin replies, the kit's reply layouts and the
// initial data. The windows are real and offscreen; what they request is answered by a loopback
// server with the input being run. The first byte of an input chooses the entry point (a board
// channel, a chat entry, a bulletin reply, a reply layout); the rest is the text.
#include <httplib.h>

#include <QApplication>
#include <QTreeWidget>

#include <atomic>
#include <map>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "BulletinRequests.h"
#include "ChatArea.h"
#include "ChatCallPoints.h"
#include "ChatManager.h"
#include "Exceptions.h"
#include "Functions.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Login.h"
#include "Messages.h"
#include "PullThread.h"
#include "QueryKit.h"
#include "RecordText.h"
#include "Synchronizer.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "codec.h"
#include "frmAttachmentDownloadForm.h"
#include "frmBulletinForm.h"
#include "frmBulletinViewer.h"
#include "frmLogin.h"
#include "frmMain.h"
#include "frmQuoteSpace.h"
#include "fuzz.h"

namespace fuzz {
namespace {

// Answers every request with the text set last, as a server would send it.
class ReplyServer {
 public:
  ReplyServer() {
    server_.Post(".*", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mu_);
      res.set_content(reply_, "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~ReplyServer() {
    server_.stop();
    thread_.join();
  }
  int Port() const { return port_; }
  void Set(const std::string& reply) {
    std::lock_guard<std::mutex> lock(mu_);
    reply_ = reply;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  std::mutex mu_;
  std::string reply_;
  int port_ = 0;
};

// The application, the message boxes, the window registry and the session, made once.
struct WindowWorld {
  int argc = 1;
  char name[8] = "fuzz";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<QApplication> app;
  std::unique_ptr<ScopedMessageRecorder> boxes;
  std::unique_ptr<ReplyServer> server;
  WindowWorld() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QApplication>(argc, argv);
    boxes = std::make_unique<ScopedMessageRecorder>();
    server = std::make_unique<ReplyServer>();
    BaseFolder = DataFolder = ".";
    if (!WindowManager) WindowManager = new CWindowManager();
    SetHttpParameter("fuzz", "zuser", "127.0.0.1", server->Port(), 0, "12345678", 1, "");
    // The sessions the windows stopped are freed before the program ends.
    THttpClient::WaitForStoppedSessions();
    std::atexit([] { THttpClient::WaitForStoppedSessions(); });
  }
};

WindowWorld& World() {
  static WindowWorld* world = new WindowWorld();  // lives to the end: windows outlive the run
  return *world;
}

// After each input: what it left to do runs, and its boxes are forgotten.
void Settle() {
  QCoreApplication::processEvents();
  (*World().boxes)->Clear();
}

std::vector<std::string> WithSelectors(const std::vector<std::string>& texts, int selectors) {
  std::vector<std::string> out;
  for (int s = 0; s < selectors; ++s)
    for (const std::string& t : texts) out.push_back(std::string(1, static_cast<char>(s)) + t);
  return out;
}

// Lines of a scenario file that are no comment, in the server's text.
std::vector<std::string> ScenarioFileLines(const char* file, size_t most) {
  std::vector<std::string> out;
  std::ifstream f(std::filesystem::path(EXSIM_DEFAULT_SCENARIO) / file, std::ios::binary);
  std::stringstream bytes;
  bytes << f.rdbuf();
  std::istringstream in(exsim::Utf8ToGbk(bytes.str()));
  for (std::string line; std::getline(in, line) && out.size() < most;) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#') out.push_back(line);
  }
  return out;
}

// ---- the quote board: a push of a board channel


// The board as a trader sees it: showing the scenario's quotes before the first input.
TfrmQuoteSpace* Board() {
  World();
  static TfrmQuoteSpace* board = [] {
    auto* b = new TfrmQuoteSpace();
    std::string batch;
    for (const std::string& q : ScenarioFileLines("quotes.txt", 40)) batch += (batch.empty() ? "" : "^") + q;
    b->ApplyQuoteRecords(batch);
    return b;
  }();
  return board;
}

void RunQuoteBoard(const std::string& input) {
  if (input.empty()) return;
  TfrmQuoteSpace* board = Board();
  const unsigned char selector = static_cast<unsigned char>(input[0]);
  const AnsiString text = input.substr(1);
  try {
    // 2006 (firm and pending quotes), 2018, 2019, 2020, 2021; a selector of 0x80 or more: 2024.
    switch (selector & 0x80 ? 5 : selector % 5) {
      case 0: board->ApplyQuoteRecords(text); break;
      case 1: board->UpdateHgBoard(text); break;
      case 2: board->UpdateIntentBoard(text); break;
      case 3: board->UpdateHgIntentBoard(text); break;
      case 4: board->UpdateSfIntentBoard(text); break;
      default: board->UpdateCdxIntentBoard(text); break;
    }
  } catch (const std::exception&) {
  }
  Settle();
}

std::vector<std::string> QuoteBoardSeeds() {
  std::vector<std::string> out;
  const std::vector<std::string> quotes = ScenarioFileLines("quotes.txt", 40);
  std::string batch;
  for (const std::string& q : quotes) batch += (batch.empty() ? "" : "^") + q;
  out.push_back(std::string(1, '\0') + batch);
  for (const std::string& q : quotes) {
    out.push_back(std::string(1, '\0') + q);
    std::string pending = q;
    pending[0] = 'I';
    out.push_back(std::string(1, '\0') + pending);
  }
  // The incremental boards: their kind letter, an action, then "~" fields.
  const std::pair<char, char> kinds[] = {{1, 'G'}, {2, 'K'}, {3, '4'}, {4, 'b'}, {static_cast<char>(0x80), 'n'}};
  for (const auto& [selector, kind] : kinds)
    for (size_t i = 0; i < quotes.size() && i < 4; ++i) {
      std::string r = quotes[i];
      r[0] = kind;
      out.push_back(std::string(1, selector) + r);
      out.push_back(std::string(1, selector) + std::string(1, kind) + "~D~" + r.substr(4, 60));
    }
  return out;
}

// ---- the chat part of a poll

// The manager and the pull thread that hands it the chat document of each reply.
struct ChatWorld {
  TChatArea* area;
  TChatManager* manager;
  TPullThread pull;
  ChatWorld() {
    World();
    area = new TChatArea();
    manager = new TChatManager();
    manager->PullOf = [this] { return &pull; };
    area->InitRegions("<Root><REGION><R REGION_NAME=\"全市场\"/></REGION></Root>", manager);
    pull.OnChatMsg = [this](TPullThread*, int, void* node) { manager->OnChatMsg(*static_cast<XmlNode*>(node)); };
    pull.OnP2PMsg = [this](TPullThread*, int, void* node) { manager->OnP2PMsg(*static_cast<XmlNode*>(node)); };
  }
};

AnsiString Escaped(const std::string& text) {
  AnsiString out;
  rec::AppendEscaped(out, text);
  return out;
}

void RunChatPush(const std::string& input) {
  if (input.empty()) return;
  static ChatWorld* chat = new ChatWorld();
  const AnsiString text = input.substr(1), value = Escaped(text);
  AnsiString document;
  switch (static_cast<unsigned char>(input[0]) % 5) {
    case 0: document = text; break;  // the chat document as the server sent it
    case 1:  // the room list and the room's members
      document = "<Root><CHAT><ROOM><R ROOM_NAME=\"" + value + "\" ROOM_ID=\"" + value +
                 "\" CREATOR=\"x\" CONDITION=\"true\"/></ROOM><ROOMP><R USERID=\"" + value + "\" MEMBERNAME=\"" +
                 value + "\"/></ROOMP></CHAT></Root>";
      break;
    case 2:  // a room message
      document = "<Root><CHAT><MSG><R SENDER=\"x\" RECEIVER=\"A\" CONTENT=\"" + value + "\" SEND_TIME=\"" + value +
                 "\" I=\"" + value + "\"/></MSG></CHAT></Root>";
      break;
    case 3:  // a one-to-one message
      document = "<Root><P2PMSG><R SENDER=\"x\" MSG_TYPE=\"0\" CONTENT=\"" + value + "\" SEND_TIME=\"" + value +
                 "\" CHAT_NO=\"1\"/></P2PMSG></Root>";
      break;
    default:  // a control message of the one-to-one channel
      document = "<Root><P2PMSG><R SENDER=\"x\" MSG_TYPE=\"1\" CONTENT=\"" + value + "\" CHAT_NO=\"1\"/></P2PMSG></Root>";
      break;
  }
  chat->pull.State().ParseReply("#" + document);
  Settle();
}

std::vector<std::string> ChatSeeds() {
  std::vector<std::string> out = {
      std::string(1, '\0') + "<Root><CHAT><MSG><R SENDER=\"a\" RECEIVER=\"A\" CONTENT=\"你好\" "
                             "SEND_TIME=\"20240102093000\" I=\"3\"/></MSG><ROOMP><R USERID=\"a\" MEMBERNAME=\"甲\" "
                             "REALNAME=\"甲乙\"/></ROOMP><ROOM><R ROOM_NAME=\"r\" ROOM_ID=\"1\" CREATOR=\"a\" "
                             "CONDITION=\"false\" REGION_NAME=\"全市场\"/></ROOM></CHAT></Root>",
      std::string(1, '\0') + "<Root><P2PMSG><R SENDER=\"b\" MSG_TYPE=\"0\" CONTENT=\"西湖|你好\" "
                             "SEND_TIME=\"20240102093000\" CHAT_NO=\"7\"/></P2PMSG></Root>",
  };
  for (const std::string& line : ScenarioFileLines("traders.txt", 6)) {
    out.push_back(std::string(1, '\1') + line);
    out.push_back(std::string(1, '\2') + line);
    out.push_back(std::string(1, '\3') + "西湖|" + line);
  }
  for (const char* control : {"1~室一|请进", "2~室一|", "3~室一|", "4~室一|邀请", "5~甲|", "6~甲|"})
    out.push_back(std::string(1, '\4') + control);
  return out;
}

// ---- bulletin replies

void RunBulletin(const std::string& input) {
  if (input.empty()) return;
  World();
  static TBulletinForm* pushed = new TBulletinForm();
  static TBulletinViewer* viewer = new TBulletinViewer();
  const AnsiString text = input.substr(1);
  World().server->Set(text);
  switch (static_cast<unsigned char>(input[0]) % 6) {
    case 0: {  // 4001: a current bulletin's detail in its attachment window
      TAttachmentDownloadForm form;
      form.BulletinNo = "0";
      form.LoadBulletin();
      break;
    }
    case 1:  // 4002: an attachment's data, written where the windows write it
      try {
        WriteAttachment(text, "attachment.bin");
      } catch (const std::exception&) {
      }
      break;
    case 2: {  // 4001 as the download thread and the detail family read it, then its rows
      try {
        const BulletinDetail d = ParseBulletinDetail(text);
        FillAttachmentGrid(viewer->XMLGrid_Attachment, d, false);
        for (const BulletinDetail::Attachment& a : d.attachments)
          Check(a.name.find('\0') == AnsiString::npos, "no attachment name holds a NUL");
      } catch (const std::exception&) {
      }
      break;
    }
    case 3:  // 3024: the days with history bulletins
      viewer->LoadBulletinIndex();
      break;
    case 4:  // 3024 of a day, 3022 of a range: bulletin list records
      viewer->ShowDayBulletins(text);
      viewer->Btn_QueryKeyClick();
      break;
    default:  // the bulletin push: a failure ends it as the pull thread ends it
      try {
        pushed->UpdateBulletins(text);
      } catch (const std::exception&) {
      }
      break;
  }
  Settle();
}

std::vector<std::string> BulletinSeeds() {
  std::vector<std::string> out;
  out.push_back(std::string(1, '\0') + "关于调整交易时间的通知~交易所~时间~~~20240102~自即日起。~2~0,交易时间.txt~1,b.pdf~A");
  out.push_back(std::string(1, '\1') + exsim::Base64Encode("attachment bytes\r\n"));
  out.push_back(std::string(1, '\2') + "t~a~k1~k2~k3~20240102~c~1~0,a.txt~A");
  out.push_back(std::string(1, '\3') + "2024-01-02~2024-01-03~2023-12-29");
  out.push_back(std::string(1, '\4') + "A~通知~P~交易所~101~2024-01-02 09:00:00~x~2^C~成员~N~甲~102~2024-01-03 10:00:00~y~3");
  for (const std::string& line : ScenarioFileLines("bulletins.txt", 40)) {
    std::vector<AnsiString> f;
    SplitFields(line, "~", f);
    if (f.size() < 5) continue;
    out.push_back(std::string(1, '\5') + f[1] + "~" + f[2] + "~" + f[3] + "~" + f[0] + "~" + f[4]);
  }
  return out;
}

// ---- the kit's reply layouts

const ReplyLayout& LayoutOf(int which) {
  static const ReplyLayout layouts[] = {
      {Kept("ORDERNO"), Trimmed("BONDID"), Kept("NAME"), SequenceNo()},
      {Trimmed("REQUESTNO"), RawField("SIDE"), Translated("STATUS", "QUOTE_STATUS"),
       Computed("TEXT", [](const ReplyRow& r) { return r.Value("REQUESTNO") + "/" + AnsiString(r.Raw("SIDE")); })},
      {Kept("A"), Kept("B"), Kept("C")},
  };
  return layouts[which];
}

// Every record a layout writes is one element with the layout's attributes.
void CheckRecords(const std::vector<AnsiString>& records, const ReplyLayout& layout) {
  for (const AnsiString& r : records) {
    XmlNode node;
    try {
      node = CreateDOM(r).DocumentElement();
    } catch (const AppException&) {
      Check(false, "a record the layout wrote parses");
    }
    for (const ReplyField& f : layout.Fields())
      if (f.kind != ReplyField::Raw) Check(node.HasAttribute(f.name), "every field of the layout is in its record");
  }
}

void RunReplyLayout(const std::string& input) {
  if (input.empty()) return;
  World();
  static TXMLGrid* grid = new TXMLGrid();
  static THttpClient* client = new THttpClient();
  const AnsiString text = input.substr(1);
  const unsigned char selector = static_cast<unsigned char>(input[0]) % 5;
  World().server->Set(text);
  const ReplyLayout& layout = LayoutOf(selector < 2 ? 0 : selector - 2);
  std::vector<AnsiString> records;
  QueryRequest q;
  q.number = 3001;
  q.wait = false;
  if (selector == 0) records = QueryPage(client, q, layout).records;       // a paged reply
  else if (selector == 1) records = QueryList(client, q, layout).records;  // a list reply
  else records = layout.Records(text);
  CheckRecords(records, layout);
  AnsiString document = "<Root>";
  for (const AnsiString& r : records) document += r;
  grid->Clear();
  grid->LoadXml(document + "</Root>");
  Settle();
}

std::vector<std::string> ReplyLayoutSeeds() {
  std::vector<std::string> lines = ScenarioFileLines("tables/stmtcurb.txt", 12);
  std::string records;
  for (const std::string& l : lines) records += (records.empty() ? "" : "^") + l;
  std::vector<std::string> texts = {"0000000003" + records, records, "0000000000", "A~B~C^^D~~F^", " x ~ y ~ z "};
  for (const std::string& l : lines) texts.push_back(l);
  return WithSelectors(texts, 5);
}

// ---- the initial data

// A main window whose login did not run, and the chat area that takes part 18.
struct InitDataWorld {
  std::unique_ptr<TMainForm> form;
  TChatArea* area = nullptr;
  InitDataWorld() {
    World();
    TMainForm::RunLogin = [](TLoginForm&) {};
    form = std::make_unique<TMainForm>();
    MainForm = form.get();
    area = new TChatArea();
    tagContext.UserName = "zuser";
    tagContext.LoginReply = "<Root><Record UserRole=\"Z\" SessionID=\"fuzz\"/></Root>";
  }
};

void RunInitData(const std::string& input) {
  static InitDataWorld* init = new InitDataWorld();
  World().server->Set(input);
  init->form->BondTables.clear();
  init->form->TraderNames.clear();
  init->form->BondCounters.clear();
  try {
    init->form->LoadInitData();
    RunChatCallPoint("ChatRegions");
  } catch (const std::exception&) {
  }
  Settle();
}

// A scenario file whole, in the server's text.
std::string ScenarioFile(const char* file) {
  std::ifstream f(std::filesystem::path(EXSIM_DEFAULT_SCENARIO) / file, std::ios::binary);
  std::stringstream bytes;
  bytes << f.rdbuf();
  return exsim::Utf8ToGbk(bytes.str());
}

// The first fields of every record of a scenario file, records joined by "^".
std::string ScenarioRecords(const char* file, std::initializer_list<size_t> fields) {
  std::string out;
  for (const std::string& line : ScenarioFileLines(file, 2000)) {
    std::vector<AnsiString> f;
    SplitFields(line, "~", f);
    std::string record;
    for (size_t i : fields) record += (record.empty() ? "" : "~") + (i < f.size() ? f[i] : AnsiString());
    out += (out.empty() ? "" : "^") + record;
  }
  return out;
}

// The scenario's initial data as the simulator makes it of its files, for the trader types the
// terminal tells apart: the trader and his firm, the parts of initdata.txt, the product,
// participant, security and trader lists, the chat regions, the code tables, then the menu.
std::vector<std::string> InitDataSeeds() {
  std::map<int, std::string> given;
  for (const std::string& line : ScenarioFileLines("initdata.txt", 100)) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) given[std::atoi(line.substr(0, eq).c_str())] = line.substr(eq + 1);
  }
  std::vector<std::string> parts(19);
  parts[1] = "101~" + ScenarioRecords("participants.txt", {1}).substr(0, 20) + "~M~16777215";
  for (int part = 3; part <= 18; ++part) parts[static_cast<size_t>(part - 1)] = given.count(part) ? given[part] : "";
  parts[7] = ScenarioRecords("products.txt", {0, 1});
  parts[8] = ScenarioRecords("participants.txt", {0, 1, 2});
  for (const std::string& line : ScenarioFileLines("securities.txt", 2000)) parts[9] += (parts[9].empty() ? "" : "^") + line;
  parts[11] = ScenarioRecords("traders.txt", {2, 3});
  parts[18] = ScenarioFile("codetables.xml");
  std::vector<std::string> out;
  std::vector<AnsiString> traders;
  SplitFields(ScenarioRecords("traders.txt", {2, 3, 4}), "^", traders);
  for (const AnsiString& trader : traders) {
    const AnsiString type = GetNthField(trader, "~", 3);
    if (type != "Z" && type != "I" && type != "B") continue;
    parts[0] = trader;
    std::string reply;
    for (size_t i = 0; i < parts.size(); ++i) reply += (i ? "|" : "") + parts[i];
    out.push_back(reply + "|" + ScenarioFile("menu.xml"));
  }
  return out;
}

}  // namespace

std::vector<Target> WindowTargets() {
  return {
      {"quoteboard", RunQuoteBoard, QuoteBoardSeeds, {"~", "^", "B~A~", "I~D~", "\xB5", "\x96|", "\x85^", "1e400", "NaN"}, 8192},
      {"chatpush", RunChatPush, ChatSeeds, {"<R ", "/>", "&#", "CHAT_NO=\"", "\"", "|", "~", "<MSG>", "<ROOMP>"}, 8192},
      {"bulletin", RunBulletin, BulletinSeeds, {"~", "^", ",", "..\\", "/", "=", "\x96|", "\x85^"}, 8192},
      {"replylayout", RunReplyLayout, ReplyLayoutSeeds, {"~", "^", "\x81~", "\xC8\x7E", " ", "0000000001"}, 8192},
      {"initdata", RunInitData, InitDataSeeds, {"|", "~", "^", "<REGION>", "<R ", "\x96|", "\x85^"}, 32768},
  };
}

}  // namespace fuzz
