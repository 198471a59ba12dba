// The product query (3019 + participant) and the product addition (1031) through the window,
// against the exchange simulator.
#include <gtest/gtest.h>

#include <QTimeEdit>

#include <memory>

#include "grid_input.h"
#include "admin_fixture.h"
#include "frmProductQueryForm.h"
#include "tables.h"
#include "trader_input.h"

using namespace Qt::StringLiterals;

namespace {

class Products : public AdminTest {
 protected:
  void SetUp() override { Open("muser"); }
  void TearDown() override {
    w.reset();
    Stop();
  }
  void Open(const char* user) {
    w.reset();
    Start(user);
    w = std::make_unique<TProductQueryForm>();
  }
  std::vector<AnsiString> Codes() {
    std::vector<AnsiString> out;
    for (int r = w->XMLGrid1->FirstDataRow; r < w->XMLGrid1->RowCount(); ++r) {
      out.push_back(GetRootAttribute(w->XMLGrid1->RowRecord(r), "PRODUCTID", ""));
    }
    return out;
  }
  void Pick(const AnsiString& code) {
    TXMLGrid* g = w->XMLGrid1;
    for (int r = g->FirstDataRow; r < g->RowCount(); ++r) {
      const AnsiString rec = g->RowRecord(r);
      if (GetRootAttribute(rec, "PRODUCTID", "") != code) continue;
      gridinput::ClickRow(g, r);
      return;
    }
    FAIL() << "no product " << code;
  }
  // The label of a field, empty when the layout hides it.
  AnsiString Label(const char* field) {
    TLabel* l = w->Labels.at(field);
    return l->isHidden() ? AnsiString() : l->Caption();
  }
  AnsiString Text(const char* field) { return w->Edits.at(field)->Text(); }
  std::unique_ptr<TProductQueryForm> w;
};

// The panel's cleared values are the request; every product of the reply is a row, sorted by
// code; the first one of the default layout shows its times, ranges and status caption.
TEST_F(Products, QueryAndDefaultLayout) {
  const auto q = sim->TradersRequests().back();
  EXPECT_EQ(q.msg,
            "<Record  PRODUCTID=\"\" PRODUCTNAME=\"\" OPENTIME=\"\" CLOSETIME=\"\" STATUS=\"\" UNIT=\"0\" CHGUNIT=\"0\" "
            "RFQCHGUNIT=\"0\" DQUNIT=\"0\" REPOUNIT=\"0\" FLOORRANGE=\"\" CURBRANGE=\"\" NETLIMIT=\"0\" SHORTS=\"0\" "
            "SHORTSUSED=\"\" EVALINTERVAL=\"\" EVALLIMIT=\"\" EVALDIFF=\"\"/>");
  EXPECT_EQ(Codes(), (std::vector<AnsiString>{" 02", " 04", "01", "02", "15", "24", "XX"}));
  Pick("01");
  EXPECT_EQ(w->TeDateTimePicker1->text(), u"09:30:00"_s);
  EXPECT_EQ(w->TeDateTimePicker2->text(), u"15:00:00"_s);
  EXPECT_EQ(Text("OPENTIME"), "093000");
  EXPECT_EQ(Text("CLOSETIME"), "150000");
  EXPECT_EQ(Text("FLOORRANGE"), "10");
  EXPECT_EQ(Text("CURBRANGE"), "5");
  EXPECT_EQ(w->STATUS->Text(), "正常");
  EXPECT_EQ(Label("REPOUNIT"), "质押券出入库最小数量(千元面额)：");
  EXPECT_TRUE(w->Edits.at("OPENTIME")->isHidden());
  // A query sends the panel as it now stands; a failed one keeps the rows and says why once.
  sim->RegisterCommand("3019", [](exsim::Call&) { return exsim::Reply::AppError("E", "查询失败"); }, "QueryServlet");
  EXPECT_TRUE(traderinput::Click(w->TeButton3));
  EXPECT_EQ(GetRootAttribute(sim->TradersRequests().back().msg, "PRODUCTNAME", ""), "国债");
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"查询失败"});
  EXPECT_EQ(Codes().size(), 7u);
}

// The layouts by code: which fields show, under which label, and NETLIMIT forced to "0".
TEST_F(Products, Layouts) {
  struct Case {
    const char* code;
    const char* field;
    AnsiString label;  // empty: hidden
  } cases[] = {
      {"XX", "OPEN", "开盘时间："},          {"XX", "CLOSE", "收盘时间："},        {"XX", "UNIT", ""},
      {"XX", "RFQCHGUNIT", ""},              {" 04", "EVALLIMIT", "做市报价最低报价单位(份)："},
      {" 04", "NETLIMIT", ""},               {"15", "FLOORRANGE", "非上市首日价格波动限制:"},
      {"15", "REPOUNIT", ""},                {"01", "REPOUNIT", "质押券出入库最小数量(千元面额)："},
      {"24", "RFQCHGUNIT", "最小询价数量(份)："}, {"02", "OPEN", "融券业务时间："},
      {"02", "CLOSE", ""},                   {"02", "RFQCHGUNIT", ""},
      {"02", "RFQCHGUNITCB", "是否允许债券登记日进行融出："},
      {" 02", "NETLIMIT", "债券交易参与人买卖净限额(千元面额)："}, {" 02", "RFQCHGUNITCB", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.field);
    Pick(c.code);
    EXPECT_EQ(Label(c.field), c.label);
    EXPECT_EQ(Label("PRODUCTID"), "*交易产品代码：");
  }
  Pick("15");
  EXPECT_EQ(Text("NETLIMIT"), "0");
  Pick("02");
  EXPECT_EQ(w->RFQCHGUNITCB->ItemIndex(), 1);
  EXPECT_EQ(w->RFQCHGUNITCB->Text(), "是");
}

// Role M adds the shown product with "%" ranges, an empty code and an empty field 15, then
// lists again; No sends nothing; the time order and the checks of the hidden fields stop it.
TEST_F(Products, AddAsRoleM) {
  ASSERT_TRUE(w->BtnAdd->isEnabled());
  Pick("01");
  (*boxes)->SetAnswer(MessageNo);
  size_t sent = sim->TradersRequests().size();
  EXPECT_TRUE(traderinput::Click(w->BtnAdd));
  EXPECT_EQ(sim->TradersRequests().size(), sent);
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"确定要进行新增操作吗？"});
  (*boxes)->Clear();
  (*boxes)->SetAnswer(MessageYes);
  Pick("01");
  EXPECT_TRUE(traderinput::Click(w->BtnAdd));
  const auto requests = sim->TradersRequests();
  const auto add = requests[requests.size() - 2];
  EXPECT_EQ(add.cmd, "1031");
  EXPECT_EQ(add.msg, "~国债~093000~150000~1~1000~10~1000~1000~1000~%10~%5~0~0~~5~1000~20");
  EXPECT_EQ(Texts(), (std::vector<AnsiString>{"确定要进行新增操作吗？", "提交成功！"}));
  EXPECT_EQ(Codes(), (std::vector<AnsiString>{" 02", " 04", "01", "02", "15", "24", "30", "XX"}));

  struct Case {
    const char* code;
    const char* open;
    AnsiString message;
  } cases[] = {{"01", "15:01:00", "开盘时间必须早于收盘时间，请重新输入！"},
               {"02", nullptr, "协议交易最小单位输入不合法，请重新输入"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    (*boxes)->Clear();
    Pick(c.code);
    if (c.open) w->TeDateTimePicker1->setTime(QTime::fromString(QString::fromLatin1(c.open), u"HH:mm:ss"_s));
    sent = sim->TradersRequests().size();
    EXPECT_TRUE(traderinput::Click(w->BtnAdd));
    EXPECT_EQ(Texts(), std::vector<AnsiString>{c.message});
    EXPECT_EQ(sim->TradersRequests().size(), sent);
  }
  // Equal times pass.
  (*boxes)->Clear();
  Pick("01");
  w->TeDateTimePicker1->setTime(QTime(15, 0, 0));
  EXPECT_TRUE(traderinput::Click(w->BtnAdd));
  EXPECT_EQ(Texts(), (std::vector<AnsiString>{"确定要进行新增操作吗？", "提交成功！"}));
}

// Another role sees the button disabled, and the simulator refuses the addition from the
// session's role whatever the window does.
TEST_F(Products, OtherRolesCannotAdd) {
  Open("xuser");
  EXPECT_FALSE(w->BtnAdd->isEnabled());
  w->BtnAdd->setEnabled(true);
  Pick("01");
  (*boxes)->SetAnswer(MessageYes);
  EXPECT_TRUE(traderinput::Click(w->BtnAdd));
  EXPECT_EQ(Texts(), (std::vector<AnsiString>{"确定要进行新增操作吗？", "无权新增产品"}));
}

}  // namespace
