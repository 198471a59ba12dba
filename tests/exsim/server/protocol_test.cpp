#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <zlib.h>

#include <fstream>
#include <iterator>

#include "helpers.h"

using namespace exsim;

TEST_F(ExsimTest, HandBuiltKeepAliveDecodesAsSent) {
  Login("zuser", kZpassMd5);
  // the keep-alive request of the protocol: text "4023", compressed, Base64, then URL-encoded
  std::string body = "_uid=&_md5data=13CC35A297A70463F5A1783C9D59676E&_dessort=0&request_id=98765&sid=" +
                     session + "&msg=ICAgICA0IXicMzEwMgYAAfsAyg%3D%3D";
  auto r = client->Post("/zori/bulletin/InfoSessionServlet.zq", body, "application/x-www-form-urlencoded");
  EXPECT_EQ(Text(r), "0");
  Request q = server->Requests().back();
  EXPECT_EQ(q.path, "zori/bulletin/InfoSessionServlet.zq");
  EXPECT_EQ(q.msg, "4023");
  EXPECT_EQ(q.msgCode, 0);
  EXPECT_TRUE(q.digestOk);
  EXPECT_EQ(q.requestId, "98765");
  EXPECT_EQ(q.dessort, "0");
  ASSERT_EQ(q.fields.size(), 6u);
  EXPECT_EQ(q.fields[0].first, "_uid");  // order as sent
  EXPECT_EQ(q.fields[5].first, "msg");
}

TEST_F(ExsimTest, LoginInPrivateNetworkMode) {
  EXPECT_EQ(Login("zuser", "00000000000000000000000000000000").substr(0, 3), "!!!");
  EXPECT_EQ(Login("nobody", kZpassMd5).substr(0, 3), "!!!");
  std::string reply = Login("zuser", "DD2E8281191D777770898E9E34AC2CE1");  // either case
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(reply.c_str())) << reply;
  EXPECT_EQ(std::string(doc.select_node("//@SessionID").attribute().value()), session);
  EXPECT_FALSE(std::string(doc.select_node("//@DesKey").attribute().value()).empty());
  EXPECT_EQ(std::string(doc.select_node("//@UserName").attribute().value()), "zuser");
  EXPECT_EQ(std::string(doc.select_node("//Record").node().attribute("UserRole").value()), "Z");
  Request q = server->Requests().back();
  EXPECT_EQ(q.sid, "abc");
  EXPECT_EQ(q.msg.substr(0, 6), "zuser,");  // the login text arrives raw
  auto cert = Post("zqbjsecurity/login.lg", std::string("zuser,") + kZpassMd5, {{"caflag", "U"}}, "abc", true);
  EXPECT_EQ(Text(cert).substr(0, 3), "!!!");
}

TEST_F(ExsimTest, InitDataHasNineteenPartsThenTheMenu) {
  Login("zuser", kZpassMd5);
  std::string reply = Text(Post("zori/common/InitData.zq", "zuser", {{"UserName", "zuser"}}));
  auto parts = Split(reply, '|');
  ASSERT_GT(parts.size(), 20u);  // the menu itself holds "|"
  const Trader& z = *server->scenario().FindTrader("zuser");
  const Participant& firm = *server->scenario().FindParticipant(z.participant);
  EXPECT_EQ(parts[0], z.id + "~张三~Z");
  EXPECT_EQ(parts[1].substr(0, parts[1].rfind('~')), firm.id + "~东方证券交易商~M");
  ASSERT_EQ(z.accounts.size(), 2u);
  EXPECT_EQ(parts[2], z.accounts[0].first + "~" + z.accounts[0].second + "^" + z.accounts[1].first + "~" +
                          z.accounts[1].second);
  EXPECT_EQ(parts[3], z.defaultAccount);
  // the firm's tri-party accounts (5 fields) and dedicated accounts (9 fields), here the trader's
  for (int i : {15, 16}) {
    auto records = Split(parts[i], '^');
    ASSERT_EQ(records.size(), 2u) << i;
    for (size_t r = 0; r < records.size(); ++r) {
      auto f = Split(records[r], '~');
      EXPECT_EQ(f.size(), i == 15 ? 5u : 9u) << records[r];
      EXPECT_EQ(f[0], z.accounts[r].first);
      EXPECT_EQ(f[1], z.accounts[r].second);
    }
  }
  for (int i : {9, 10})  // the security list and the part after it share the record layout
    for (const auto& bond : Split(parts[i], '^')) EXPECT_GE(Split(bond, '~').size(), 23u) << i;
  EXPECT_EQ(parts[6].substr(0, 1), "O");
  EXPECT_EQ(parts[13].substr(0, 10), "2024-01-02");  // the trading date as the windows read it
  pugi::xml_document tables;
  ASSERT_TRUE(tables.load_buffer(parts[18].data(), parts[18].size(), pugi::parse_default, pugi::encoding_latin1));
  EXPECT_TRUE(tables.select_node("/Root/Record[@FieldName='N_STAR']/Item[@Code='0']"));
  size_t cut = 0;
  for (int i = 0; i < 19; ++i) cut = reply.find('|', cut) + 1;
  std::string menu = reply.substr(cut);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_buffer(menu.data(), menu.size(), pugi::parse_default, pugi::encoding_latin1));
  EXPECT_TRUE(doc.select_node("/Root/Menu/MenuItem[@ID='BJ']"));
  EXPECT_TRUE(doc.select_node("/Root/Menu/MenuItem[@ID='HGTERMINATIONCONFIRM']"));
  EXPECT_NE(menu.find("窗口(&amp;W)"), std::string::npos);
  EXPECT_EQ(server->Requests().back().msg, "zuser");
}

TEST_F(ExsimTest, SessionAndDigestAreChecked) {
  EXPECT_EQ(Text(Post("zori/common/InitData.zq", "zuser", {}, "abc")).substr(0, 9), "!!!E:9999");
  Login("zuser", kZpassMd5);
  // a digest that does not match the msg: an application error, not an invalid session
  auto r = client->Post("/zori/bulletin/InfoSessionServlet.zq",
                        "msg=ICAgICA0IXicMzEwMgYAAfsAyg%3D%3D&_md5data=0000&sid=" + session,
                        "application/x-www-form-urlencoded");
  std::string t = Text(r);
  EXPECT_EQ(t.substr(0, 3), "!!!");
  EXPECT_NE(t.substr(0, 9), "!!!E:9999");
  EXPECT_FALSE(server->Requests().back().digestOk);
  EXPECT_EQ(Text(Post("zqbjsecurity/logout.lg", session)), "0");
  EXPECT_EQ(Text(Post("zori/bulletin/InfoSessionServlet.zq", "4023")).substr(0, 9), "!!!E:9999");
}

TEST_F(ExsimTest, CompressedRepliesCarryTheContentTypeFlag) {
  Login("zuser", kZpassMd5);
  for (const char* type : {"gz0", "g/0;charset=GBK"}) {
    server->SetCompression(true, type);
    auto r = Post("zori/bulletin/InfoSessionServlet.zq", "4023");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get_header_value("Content-Type"), type);
    auto bytes = Base64Decode(r->body);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->substr(0, 6), "     1");
    char out[8];
    uLongf len = sizeof out;
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(out), &len,
                         reinterpret_cast<const Bytef*>(bytes->data() + 7), bytes->size() - 7), Z_OK);
    EXPECT_EQ(std::string(out, len), "0");
  }
  server->SetCompression(false);
  auto plain = Post("zori/bulletin/InfoSessionServlet.zq", "4023");
  EXPECT_EQ(plain->body, "0");
  EXPECT_EQ(plain->get_header_value("Content-Type").substr(0, 9), "text/html");
}

TEST_F(ExsimTest, CommandsDispatchByLongestPrefix) {
  Login("zuser", kZpassMd5);
  server->RegisterCommand("3999", [](Call&) { return Reply::Text("generic"); });
  server->RegisterCommand("39991000", [](Call& c) { return Reply::Text("makers " + c.session->user); });
  server->RegisterCommand("1053", [](Call& c) { return Reply::Text("maint " + c.request.msg); },
                          "MaintainServlet");
  auto send = [&](const char* path, const char* cmd, const char* msg) {
    return Text(Post(path, msg, {{"cmd", cmd}}));
  };
  EXPECT_EQ(send("zori/logic/query/QueryServlet.zq", "39991000", "zuser"), "makers zuser");
  EXPECT_EQ(send("zori/logic/query/QueryServlet.zq", "39991001", "zuser"), "generic");
  // a built-in command registered again: the later registration answers
  EXPECT_EQ(send("zori/logic/query/QueryServlet.zq", "3018", "zuser"), server->scenario().FindTrader("zuser")->defaultAccount);
  server->RegisterCommand("3018", [](Call&) { return Reply::Text("again"); });
  EXPECT_EQ(send("zori/logic/query/QueryServlet.zq", "3018", "zuser"), "again");
  EXPECT_EQ(send("zori/logic/maintain/MaintainServlet.zq", "1053", "T10101~acc2"), "maint T10101~acc2");
  EXPECT_EQ(send("zori/logic/query/QueryServlet.zq", "1053", "x").substr(0, 3), "!!!");
  EXPECT_EQ(send("zori/logic/query/QueryServlet.zq", "9999", "x").substr(0, 3), "!!!");
}

TEST_F(ExsimTest, BondInformationPages) {
  server->scenario().bondInfoPageRows = 4;  // 6 records: pages of 4 and 2
  Login("zuser", kZpassMd5);
  auto page = [&](const std::string& cmd) { return Text(Post("zori/logic/query/QueryServlet.zq", "zuser", {{"cmd", cmd}})); };
  std::string p1 = page("30870~0~1~");
  EXPECT_EQ(p1.substr(0, 10), "2024010201");
  EXPECT_EQ(Split(p1.substr(10), '^').size(), 5u);  // 4 records and the text after the last "^"
  EXPECT_EQ(Split(Split(p1.substr(10), '^')[0], '~').size(), 30u);
  EXPECT_EQ(Split(page("30870~0~2~").substr(10), '^').size(), 3u);
  EXPECT_EQ(page("30870~0~3~"), "");
  EXPECT_EQ(page("30871~2024010201~1~"), "");  // nothing new since the stamp
  EXPECT_EQ(page("30871~2023123101~1~").substr(0, 10), "2024010201");
  EXPECT_EQ(page("3087x").substr(0, 3), "!!!");
}

TEST_F(ExsimTest, BulletinDetailsAndAttachments) {
  Login("iuser", "fc618000ca69015394f81666694f752f");  // MD5 of "ipass"
  auto send = [&](const std::string& text) { return Text(Post("zori/bulletin/BulletinServlet.zq", text)); };
  // title, author, three keywords, the document date, the text, the attachments, the type
  auto f = Split(send("40011~"), '~');
  EXPECT_EQ(f, (std::vector<std::string>{"关于调整交易时间的通知", "交易所", "交易时间", "调整", "", "20240102",
                                         "自即日起交易时间调整为9:00至17:00。特此通知。", "1", "0,交易时间.txt", "G"}));
  auto hostile = Split(send("40013~"), '~');
  ASSERT_EQ(hostile.size(), 12u);
  EXPECT_EQ(hostile[8], "0,..\\evil.txt");
  EXPECT_EQ(hostile[10], "2,/tmp/abs.txt");
  std::ifstream file(std::string(EXSIM_DEFAULT_SCENARIO) + "/attach/1_0.bin", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(Base64Decode(send("40021~0~")).value_or("?"), bytes);
  EXPECT_EQ(send("40029~0~").substr(0, 3), "!!!");
  EXPECT_EQ(send("40021~5~").substr(0, 3), "!!!");  // no such attachment
  EXPECT_EQ(send("4001x~").substr(0, 3), "!!!");
}

TEST_F(ExsimTest, DownloadsAndVersion) {
  auto get = [&](const char* target) { return client->Get(target); };
  auto t = get("/pattern/cds.xls?12345678");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->status, 200);
  EXPECT_EQ(t->body, "template cds\n");
  for (const char* missing : {"/pattern/missing.xls?1", "/pattern/..%2Ftraders.txt", "/traders.txt"}) {
    auto r = get(missing);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 404) << missing;
  }
  // the setup program under whatever program name the terminal asks for it
  for (const char* name : {"/setupzozu?42", "/setupshell_tests?7"}) {
    auto setup = get(name);
    ASSERT_TRUE(setup) << name;
    EXPECT_EQ(setup->status, 200) << name;
    EXPECT_EQ(setup->body.substr(0, 2), "MZ") << name;
  }
  for (const char* missing : {"/setup/../traders.txt", "/setupzozu/x"}) {
    auto r = get(missing);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 404) << missing;
  }
  EXPECT_EQ(Text(Post("jyapp.ver", "", {}, "abc")), "7.7.3.5");
  server->scenario().versionText = "7.7.3.6\n";
  EXPECT_EQ(Text(Post("jyapp.ver", "", {}, "abc")), "7.7.3.6\n");
}

TEST_F(ExsimTest, AbsoluteFormTargetThroughProxyMode) {
  httplib::Client viaProxy("127.0.0.1", server->Port());
  viaProxy.set_proxy("127.0.0.1", server->Port());
  auto r = viaProxy.Post("/jyapp.ver", "msg=&sid=abc", "application/x-www-form-urlencoded");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, "7.7.3.5");
  Request q = server->Requests().back();
  EXPECT_EQ(q.target.substr(0, 7), "http://");
  EXPECT_EQ(q.path, "jyapp.ver");
}

TEST_F(ExsimTest, LargeRequestTextIsDecoded) {
  Login("zuser", kZpassMd5);
  // Far beyond 8 KB once compressed, Base64'd and URL-encoded.
  std::string text;
  for (int i = 0; text.size() < 100000; ++i) text += std::to_string(i * 7919 % 100003) + "~\xB9\xFA\xD5\xAE^";
  Post("zori/bulletin/InfoSessionServlet.zq", text);
  Request q = server->Requests().back();
  EXPECT_EQ(q.msg, text);
  EXPECT_TRUE(q.digestOk);
}

// The online users (3076) say who is online without handing out a session: no session ID is in
// the list, and a session is reached by the ID its own login gave only.
TEST_F(ExsimTest, TheOnlineUsersHandOutNoSession) {
  Login("zuser", kZpassMd5);
  const std::string mine = session;
  const std::string other = server->OpenSession("quser");
  const AnsiString list = Text(Post("zori/logic/query/QueryServlet.zq", "3076", {{"cmd", "3076"}}, other));
  EXPECT_EQ(list.find(mine), std::string::npos) << list;
  EXPECT_EQ(list.find(other), std::string::npos) << list;
  bool online = false;
  for (const std::string& r : Split(list, '^')) {
    const auto f = Split(r, '~');
    ASSERT_EQ(f.size(), 8u) << r;
    if (f[1] == "zuser") online = f[3] == "1" && f[7] == "ONzuser";
  }
  EXPECT_TRUE(online) << list;
  // what the list holds opens nothing
  EXPECT_EQ(Text(Post("zori/common/InitData.zq", "0", {}, "ONzuser")).substr(0, 9), "!!!E:9999");
  EXPECT_NE(Text(Post("zori/common/InitData.zq", "0", {}, mine)).substr(0, 3), "!!!");
}

namespace {
// The sockets of this process on a local port: the listener (no peer) and those accepted on it.
struct PortSockets {
  std::vector<int> listening, accepted;
};
PortSockets SocketsOn(int port) {
  PortSockets out;
  for (int fd = 3; fd < 4096; ++fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0 || a.sin_family != AF_INET || ntohs(a.sin_port) != port)
      continue;
    sockaddr_in p{};
    len = sizeof p;
    (getpeername(fd, reinterpret_cast<sockaddr*>(&p), &len) == 0 ? out.accepted : out.listening).push_back(fd);
  }
  return out;
}
int Option(int fd, int level, int name) {
  int value = -1;
  socklen_t len = sizeof value;
  getsockopt(fd, level, name, &value, &len);
  return value;
}
}  // namespace

// The exchange's port is its own (no other process may listen on it beside it), and a kept-alive
// connection's answers leave as they are written, none held back behind the last.
TEST(Listener, ThePortIsTheExchangesAloneAndAnswersLeaveAsWritten) {
  Options o = RunOn("scenario");
  o.keepAliveSeconds = 60;  // the connection stays while the test looks at it
  Server sim(o);
  sim.Start();
  httplib::Client http("127.0.0.1", sim.Port());
  http.set_keep_alive(true);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(http.Get("/jyapp.ver"));
  const PortSockets sockets = SocketsOn(sim.Port());
  ASSERT_EQ(sockets.listening.size(), 1u);
  EXPECT_EQ(Option(sockets.listening[0], SOL_SOCKET, SO_REUSEPORT), 0);
  // the client's end is on another port: these are the exchange's end of the kept connection
  ASSERT_EQ(sockets.accepted.size(), 1u);
  EXPECT_EQ(Option(sockets.accepted[0], IPPROTO_TCP, TCP_NODELAY), 1);
  // a second listener on the port is refused
  Options second = RunOn("scenario");
  second.port = sim.Port();
  Server other(second);
  try {
    other.Start();
    ADD_FAILURE() << "a second exchange listened on the port";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "cannot bind the HTTP port 127.0.0.1:" + std::to_string(sim.Port()) +
                                         " (Address already in use): not started");
  }
  http.stop();  // the kept connection closed, as its terminal closes it
  sim.Stop();
}
