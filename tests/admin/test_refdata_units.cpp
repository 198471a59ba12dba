// The custodian banks' trading units (3088, 3110, 3179, declarations 1230 and 1231) through
// the window's controls, against the exchange simulator.
#include <gtest/gtest.h>

#include <memory>

#include "admin_fixture.h"
#include "frmFormCurbBankMaintance.h"
#include "tables.h"
#include "trader_input.h"

namespace {

class BankUnits : public AdminTest {
 protected:
  void SetUp() override {
    Start("zuser");
    w = std::make_unique<TFormCurbBankMaintance>();
  }
  void TearDown() override {
    w.reset();
    Stop();
  }
  std::vector<AnsiString> Units() {
    std::vector<AnsiString> out;
    for (int r = w->XMLGrid1->FirstDataRow; r < w->XMLGrid1->RowCount(); ++r) {
      const AnsiString rec = w->XMLGrid1->RowRecord(r);
      out.push_back(GetRootAttribute(rec, "XUHAO", "") + ":" + GetRootAttribute(rec, "XIWEIHAO", ""));
    }
    return out;
  }
  std::unique_ptr<TFormCurbBankMaintance> w;
};

// The banks in reply order; the query lists the chosen bank's units numbered in reply order;
// another bank empties the grid without a request.
TEST_F(BankUnits, BanksAndQuery) {
  EXPECT_EQ(w->bsCurbBankComboBox->Items.Strings(),
            (std::vector<AnsiString>{"中国工商银行资产托管部", "中国建设银行托管&结算部", "招商银行托管部"}));
  EXPECT_EQ(TFormCurbBankMaintance::BankNames()["CCB"], "中国建设银行托管&结算部");
  EXPECT_TRUE(traderinput::Click(w->bsSkinButton1));
  EXPECT_EQ(LastCmd(), "3179101~ICBC.0001~");
  EXPECT_EQ(Units(), (std::vector<AnsiString>{"1:21001", "2:21002"}));
  const size_t sent = sim->TradersRequests().size();
  w->bsCurbBankComboBox->SetItemIndex(1);
  EXPECT_TRUE(w->XMLGrid1->IsEmpty());
  EXPECT_EQ(sim->TradersRequests().size(), sent);
}

// The number checks in order; each refusal shown once and nothing declared.
TEST_F(BankUnits, NumberChecks) {
  struct Case {
    const char* number;
    AnsiString message;
  } cases[] = {{" 2100", "交易单元号2100的长度不是5位"},
               {"21-01", "交易单元号必须是字母或数字或空格"},
               {"", "交易单元号的长度不是5位"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    (*boxes)->Clear();
    w->bsFirmEdit->SetText(c.number);
    const size_t sent = sim->TradersRequests().size();
    EXPECT_TRUE(traderinput::Click(w->bsAddCurbBank));
    EXPECT_TRUE(traderinput::Click(w->bsDelCurbank));
    EXPECT_EQ(Texts(), (std::vector<AnsiString>{c.message, c.message}));
    EXPECT_EQ(sim->TradersRequests().size(), sent);
  }
  EXPECT_TRUE(TFormCurbBankMaintance::IsUnitNumberChar(' '));
  EXPECT_FALSE(TFormCurbBankMaintance::IsUnitNumberChar('-'));
}

// A free number is added without a question; one another bank holds is added only after the
// question names that bank; a delete asks, reports and lists again.
TEST_F(BankUnits, AddAndDelete) {
  w->bsCurbBankComboBox->SetItemIndex(1);  // the bank CCB
  w->bsFirmEdit->SetText("2 003");
  EXPECT_TRUE(traderinput::Click(w->bsAddCurbBank));
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(sim->TradersRequests()[sim->TradersRequests().size() - 2].msg, "CCB~2 003~");
  EXPECT_EQ(Units(), (std::vector<AnsiString>{"1:22001", "2:2 003"}));
  w->bsFirmEdit->SetText("21001");
  (*boxes)->SetAnswer(MessageNo);
  size_t sent = sim->TradersRequests().size();
  EXPECT_TRUE(traderinput::Click(w->bsAddCurbBank));
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"21001已经存在中国工商银行资产托管部中，是否覆盖?"});
  EXPECT_EQ(sim->TradersRequests().size(), sent + 1);  // the look-up only
  (*boxes)->SetAnswer(MessageYes);
  EXPECT_TRUE(traderinput::Click(w->bsAddCurbBank));
  EXPECT_EQ(Units(), (std::vector<AnsiString>{"1:22001", "2:2 003", "3:21001"}));
  (*boxes)->Clear();
  EXPECT_TRUE(traderinput::Click(w->bsDelCurbank));
  EXPECT_EQ(Texts(), (std::vector<AnsiString>{"是否要删除中国建设银行托管&结算部下的交易单元号数据21001?", "删除21001成功！"}));
  EXPECT_EQ(Units(), (std::vector<AnsiString>{"1:22001", "2:2 003"}));
}

}  // namespace
