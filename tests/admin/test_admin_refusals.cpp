// The exchange refuses a maintenance request of a role that may not send it, or one that names a
// trader or participant of another firm, whatever a terminal lets through; the records stay.
#include <httplib.h>

#include "admin_fixture.h"
#include "codec.h"

namespace {

class MaintenanceRefusals : public AdminTest {
 protected:
  // The request of user's own session, posted to its servlet as a terminal posts it.
  AnsiString Post(const char* user, const char* servlet, const char* cmd, const AnsiString& text) {
    httplib::Client http("127.0.0.1", sim->Port());
    const std::string msg = exsim::EncodeMsg(text);
    exsim::Fields f = {{"cmd", cmd},          {"msg", msg},       {"sid", sim->OpenSession(user)},
                       {"request_id", "1"},   {"_dessort", "0"}, {"_md5data", exsim::RequestDigest(msg)},
                       {"_uid", ""}};
    auto r = http.Post((std::string("/zori/logic/") + servlet).c_str(), exsim::BuildForm(f),
                       "application/x-www-form-urlencoded");
    return r ? exsim::DecodeReply(r->get_header_value("Content-Type"), r->body).value_or("bad reply") : "no reply";
  }
  AnsiString Tables() {
    AnsiString all;
    for (const char* t : {"admintraders", "traderlimits", "traderpairs", "participantinfo", "firmaccounts"})
      all += exsim::TableText(sim->GetTable(t));
    return all;
  }
};

// Seventeen fields of a trader modification naming trader and participant.
AnsiString TraderText(const char* trader, const char* participant) {
  return std::string(trader) + "~名~Z~63~1~" + exsim::Md5Hex("x") + "~~CERT~" + participant + "~~~~~~31~0~0";
}

TEST_F(MaintenanceRefusals, ByRoleAndByFirm) {
  const char* maintain = "maintain/MaintainServlet.zq";
  const AnsiString participant15 = "102~名~简称      ~E~1~1~联系人~e@x~M102~传真~电话~经理~地址~200000~1";
  struct Case {
    const char* user;  // zuser: type Z of 101; xuser: the administrator (type X) of 101
    const char* servlet;
    const char* cmd;
    AnsiString text;
    const char* refusal;
  } cases[] = {
      // A trader's own password only.
      {"zuser", "quote/QuoteServlet.zq", "1054", "T10102~" + exsim::Md5Hex("xpass") + "~" + exsim::Md5Hex("newpass1"),
       "只能修改本人的密码"},
      // Traders, their limits and accounts: type X, of his own participant.
      {"zuser", maintain, "1043", TraderText("T10104", "101"), "无权修改交易员"},
      {"xuser", maintain, "1043", TraderText("T10201", "101"), "交易员不属于本债券交易参与人"},
      {"xuser", maintain, "1043", TraderText("T10104", "102"), "交易员不属于本债券交易参与人"},
      {"zuser", maintain, "1060", "T10101~01~1~0~1~0~1~0", "无权设置限额"},
      {"xuser", maintain, "1060", "T10201~01~1~0~1~0~1~0", "交易员不属于本债券交易参与人"},
      {"zuser", maintain, "1044", "T10101~11001~A101000001", "无权设置交易员账户"},
      {"xuser", maintain, "1044", "T10201~12001~B102000001", "交易员不属于本债券交易参与人"},
      // The participant's data and accounts: roles X and S, of the own participant.
      {"zuser", maintain, "1030", "101" + participant15.substr(3), "无权修改债券交易参与人信息"},
      {"xuser", maintain, "1030", participant15, "无权修改其他债券交易参与人"},
      {"zuser", maintain, "1037", "101~11001~A101000009~N", "无权新增账户"},
      {"xuser", maintain, "1037", "102~12001~B102000009~N", "无权设置其他债券交易参与人"},
      {"zuser", maintain, "1039", "101~11001~A101000001~N", "无权删除账户"},
      {"xuser", maintain, "1039", "102~12001~B102000001~N", "无权设置其他债券交易参与人"},
  };
  const AnsiString before = Tables();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user) + " " + c.cmd + " " + c.text);
    const AnsiString reply = Post(c.user, c.servlet, c.cmd, c.text);
    EXPECT_EQ(reply.substr(0, 3), "!!!");
    EXPECT_NE(reply.find(c.refusal), AnsiString::npos) << reply;
  }
  EXPECT_EQ(Tables(), before);
  // The same administrator's request for his own firm passes (the refusals are not blanket).
  EXPECT_EQ(Post("xuser", maintain, "1060", "T10101~01~1~0~1~0~1~0"), "OK");
}

}  // namespace
