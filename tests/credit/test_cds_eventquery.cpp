// The CDS credit-event declaration query (CDSEVENTQUERY) of a logged-in terminal, opened from its
// menu: the request by
// role (the buyer and seller, or the counterparty), status and dates, the captions, and the date
// order.
#include "Frmcdseventquery.h"
#include "QueryConditions.h"
#include "credit_fixture_cds.h"
#include "gbk.h"

namespace {

class CdsEventQuery : public CdsTestOn<CreditTerminal> {
 protected:
  TCDSEventQuery& Open() {
    auto* q = OpenFromMenu<TCDSEventQuery>(TCDSEventQuery::Key.c_str());
    EXPECT_NE(q, nullptr);
    return *q;
  }
  static void Query(TCDSEventQuery& q) { Press(q.QueryButton); }
  std::vector<AnsiString> Numbers(TCDSEventQuery& q) {
    std::vector<AnsiString> out;
    if (q.Grid->IsEmpty()) return out;
    for (int r = q.Grid->FirstDataRow; r < q.Grid->RowCount(); ++r) out.push_back(RowAttr(q.Grid, r, "SB_NO"));
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(CdsEventQuery, ATraderOutsideTheRolesNamesItsCounterparty) {
  TCDSEventQuery& q = Open();
  EXPECT_TRUE(q.Conditions->Combo("bsZHGSupp")->isHidden());
  EXPECT_FALSE(q.Conditions->Combo("NAME_COMPANY")->isHidden());
  Between(q, {2024, 1, 1}, {2024, 1, 31});
  Query(q);
  EXPECT_EQ(SentWith("3175").back().cmd, "31751~30~~~0~i~20240101~20240131~");
  // the run's credit events (700001 to 700003 wait between 101 and 102, 700101 and 700102 from
  // the counterparty firm 104 for zuser and xuser), then the scenario's earlier ones
  EXPECT_EQ(Numbers(q),
            (std::vector<AnsiString>{"700001", "700002", "700003", "700101", "700102", "730001", "730006"}));
  Choose(q, "NAME_COMPANY", "[103]西湖基金");
  Choose(q, "STATUS", "已确认");
  Query(q);
  EXPECT_EQ(SentWith("3175").back().cmd, "31751~30~103~103~1~i~20240101~20240131~");
  ASSERT_EQ(Numbers(q), std::vector<AnsiString>{"730007"});
  const AnsiString record = q.Grid->RowRecord(q.Grid->FirstDataRow);
  EXPECT_EQ(GetRootAttribute(record, "STATUS", ""), "已确认");
  EXPECT_EQ(GetRootAttribute(record, "PAYWAY", ""), "按季支付");
  // An end date before the start date sends nothing.
  const size_t sent = SentWith("3175").size();
  Between(q, {2024, 1, 2}, {2024, 1, 1});
  EXPECT_EQ(Refusal([&] { Query(q); }), "结束日期不能早于开始日期");
  EXPECT_EQ(SentWith("3175").size(), sent);
}

class CdsEventQueryOfM : public CdsEventQuery {
 protected:
  const char* FirstTrader() const override { return "muser"; }
};

TEST_F(CdsEventQueryOfM, ARoleThatMayNameOthersChoosesBuyerAndSeller) {
  TCDSEventQuery& q = Open();
  EXPECT_TRUE(q.Conditions->Combo("NAME_COMPANY")->isHidden());
  EXPECT_FALSE(q.Conditions->Combo("bsYHGSupp")->isHidden());
  Between(q, {2024, 1, 1}, {2024, 1, 31});
  Choose(q, "bsZHGSupp", "[101]东方证券交易商");
  Choose(q, "bsYHGSupp", "[103]西湖基金");
  Choose(q, "STATUS", "已拒绝");
  Query(q);
  EXPECT_EQ(SentWith("3175").back().cmd, "31751~30~101~103~2~i~20240101~20240131~");
  EXPECT_EQ(Numbers(q), std::vector<AnsiString>{"730003"});
  // The supplementary terms as typed, whatever characters they hold.
  Choose(q, "bsYHGSupp", "[102]南山银行");
  Choose(q, "STATUS", "待确认");
  Query(q);
  ASSERT_EQ(Numbers(q), (std::vector<AnsiString>{"700001", "730001"}));
  EXPECT_EQ(GetRootAttribute(q.Grid->RowRecord(gridinput::RowOfField(q.Grid, "SB_NO", "730001")), "AGREEMENT", ""),
            "事件&说明<1>\"甲\"");
}

}  // namespace
