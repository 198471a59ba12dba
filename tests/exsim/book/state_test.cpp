// The business state: a declaration stored, pushed to its counterparty, answered, and what a
// confirmation makes, as both sides' queries show it.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "helpers.h"
#include "post_as.h"

using namespace exsim;

namespace {

// The count header of a paged reply.
long Count(const AnsiString& reply) { return reply.size() >= 10 ? std::stol(reply.substr(0, 10)) : -1; }

// The records of a paged reply (its count header dropped), split into fields.
std::vector<std::vector<std::string>> Records(const AnsiString& reply) {
  std::vector<std::vector<std::string>> out;
  if (reply.size() > 10)
    for (const std::string& r : Split(reply.substr(10), '^')) out.push_back(Split(r, '~'));
  return out;
}
// The values of a field of a paged reply's records.
std::set<std::string> Column(const AnsiString& reply, size_t field) {
  std::set<std::string> out;
  for (const auto& r : Records(reply))
    if (r.size() > field) out.insert(r[field]);
  return out;
}
// The records of a paged reply whose field holds that value.
std::vector<std::vector<std::string>> Rows(const AnsiString& reply, size_t field, const std::string& value) {
  std::vector<std::vector<std::string>> out;
  for (const auto& r : Records(reply))
    if (r.size() > field && r[field] == value) out.push_back(r);
  return out;
}

class StateTest : public ExsimTest {
 protected:
  void SetUp() override {
    ExsimTest::SetUp();
    a = server->OpenSession("zuser");  // T10101 of 101, the repo party
    b = server->OpenSession("quser");  // T10201 of 102
  }
  // An agreement repo declaration of zuser to quser.
  AnsiString Declare(const char* memo) {
    return PostAs(*server, a, "1142",
                  "019001~B~3~7~T10201~A101000001~11001~20240103~20240110~20240110~7~RTGS~RTGS~1~"
                  "019001`100`80`80000`46.03`80046.03`100000*~" + std::string(memo) + "~~账户1~~");
  }
  // B's inbox records of kind F waiting on 2007.
  std::vector<std::string> Inbox(const std::string& kind) {
    std::vector<std::string> out;
    for (const std::string& r : PollRecords(PollAs(*server, b)[7]))
      if (r.rfind(kind, 0) == 0) out.push_back(r);
    return out;
  }
  std::string a, b;
};

TEST_F(StateTest, AConfirmedRepoDeclarationIsTheContractAndTheDealOfBothSides) {
  const std::set<std::string> contractsBefore = Column(QueryAs(*server, b, "3121" "1~200~~~~~~"), 1);
  ASSERT_EQ(Declare("新申报"), "");
  const std::vector<std::string> pushed = Inbox("F~A~");
  ASSERT_EQ(pushed.size(), 1u);
  const std::string order = Split(pushed[0], '~').back();
  // the declarer's list shows it waiting
  EXPECT_NE(QueryAs(*server, a, "3119").find(order + "~"), std::string::npos);

  // a trader it is not addressed to cannot answer it
  const std::string other = server->OpenSession("tuser");
  EXPECT_EQ(PostAs(*server, other, "1144", "019001~13001~C103000001~" + order + "~S~质权人~~~~").substr(0, 3), "!!!");
  ASSERT_EQ(PostAs(*server, b, "1144", "019001~12001~B102000001~" + order + "~S~南山银行~~~~"), "");
  EXPECT_EQ(Inbox("F~D~" + order).size(), 1u);  // the row leaves the answering side's inbox
  // answered once only
  EXPECT_EQ(PostAs(*server, b, "1145", "019001~" + order).substr(0, 3), "!!!");

  // one new contract under one number, with its first leg the one deal of that number, the
  // same for both sides: zuser the repo side on his account, quser the reverse on his
  std::set<std::string> made;
  for (const std::string& n : Column(QueryAs(*server, b, "3121" "1~200~~~~~~"), 1))
    if (!contractsBefore.count(n)) made.insert(n);
  ASSERT_EQ(made.size(), 1u);
  const std::string execNo = *made.begin();
  for (const std::string& sid : {a, b}) {
    SCOPED_TRACE(sid == a ? "zuser" : "quser");
    const std::vector<std::vector<std::string>> contract = Rows(QueryAs(*server, sid, "3121" "1~200~~~~~~"), 1, execNo),
                                                deal = Rows(QueryAs(*server, sid, "3128" "1~200~~~~~~~0~"), 1, execNo);
    ASSERT_EQ(contract.size(), 1u);
    ASSERT_EQ(deal.size(), 1u);
    ASSERT_GT(contract[0].size(), 25u);
    ASSERT_GT(deal[0].size(), 24u);
    EXPECT_EQ((std::vector<std::string>{contract[0][18], contract[0][19], contract[0][23], contract[0][24],
                                        contract[0][13], contract[0][15], contract[0][14]}),
              (std::vector<std::string>{"T10101", "A101000001", "T10201", "B102000001", "80000.00", "46.03",
                                        "80046.03"}));
    EXPECT_EQ((std::vector<std::string>{deal[0][0], deal[0][18], deal[0][19], deal[0][22], deal[0][23], deal[0][14],
                                        deal[0][15], deal[0][16]}),
              (std::vector<std::string>{"1", "T10101", "A101000001", "T10201", "B102000001", "80000.00", "46.03",
                                        "80046.03"}));
  }
  // the run's contract reads like the scenario's beside it: the rate with three decimals, the
  // amount, maturity amount and interest with two
  const std::regex rate(R"(\d+\.\d{3})"), yuan(R"(\d+\.\d{2})");
  const auto all = Records(QueryAs(*server, b, "3121" "1~200~~~~~~"));
  ASSERT_GT(all.size(), 1u);
  for (const auto& r : all) {
    ASSERT_GT(r.size(), 15u);
    EXPECT_TRUE(std::regex_match(r[3], rate)) << r[1] << " " << r[3];
    for (size_t i : {13, 14, 15}) EXPECT_TRUE(std::regex_match(r[i], yuan)) << r[1] << " " << r[i];
  }
  const Table declarations = server->GetTable("repodeclarations");
  for (const auto& row : declarations.rows)
    if (declarations.Value(row, "HG_ORDERNO") == order) EXPECT_EQ(declarations.Value(row, "HG_STATUS"), "1");
}

TEST_F(StateTest, ARejectedOrWithdrawnDeclarationMakesNoDeal) {
  const long deals = Count(QueryAs(*server, a, "3128" "1~100~~~~~~~0~"));
  ASSERT_EQ(Declare("拒绝"), "");
  ASSERT_EQ(Declare("撤销"), "");
  const std::vector<std::string> pushed = Inbox("F~A~");
  ASSERT_EQ(pushed.size(), 2u);
  const std::string first = Split(pushed[0], '~').back(), second = Split(pushed[1], '~').back();
  EXPECT_EQ(PostAs(*server, b, "1145", "019001~" + first), "");
  EXPECT_EQ(PostAs(*server, b, "1143", "019001~" + second).substr(0, 3), "!!!");  // not his to cancel
  EXPECT_EQ(PostAs(*server, a, "1143", "019001~" + second), "");
  EXPECT_EQ(PostAs(*server, b, "1144", "019001~12001~B102000001~" + second + "~S~南山银行~~~~").substr(0, 3), "!!!");
  EXPECT_EQ(Count(QueryAs(*server, a, "3128" "1~100~~~~~~~0~")), deals);
  const Table declarations = server->GetTable("repodeclarations");
  for (const auto& row : declarations.rows) {
    if (declarations.Value(row, "HG_ORDERNO") == first) EXPECT_EQ(declarations.Value(row, "HG_STATUS"), "2");
    if (declarations.Value(row, "HG_ORDERNO") == second) EXPECT_EQ(declarations.Value(row, "HG_STATUS"), "3");
  }
}

// What waits for a trader reaches him again at his login.
TEST_F(StateTest, TheWaitingDeclarationsArePushedAtLogin) {
  Login("quser", Md5Hex("qpass"));
  auto poll = [&] { return PollAs(*server, session); };
  std::vector<std::string> waiting;
  for (const std::string& r : PollRecords(poll()[7]))
    if (r.rfind("F~A~", 0) == 0) waiting.push_back(Split(r, '~').back());
  const Table t = server->GetTable("repodeclarations");
  std::vector<std::string> expected;
  for (const auto& row : t.rows)
    if (t.Value(row, "YHG_TRADERNAME") == "T10201" && t.Value(row, "HG_STATUS") == "0")
      expected.push_back(t.Value(row, "HG_ORDERNO"));
  EXPECT_FALSE(expected.empty());
  std::sort(waiting.begin(), waiting.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(waiting, expected);
}

}  // namespace
