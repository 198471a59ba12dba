// The CDS close-out (CDSSETTLEQUERY) and early-termination (CDSTERMINALQUERY) declaration queries
// of a logged-in terminal, opened from its menu: the request by role with the kind letter, the records with their own tail
// fields, the captions, and the export of every page.
#include <QTemporaryDir>

#include "CDSDeclarationQuery.h"
#include "QueryConditions.h"
#include "credit_fixture_cds.h"
#include "gbk.h"

namespace {

struct KindCase {
  const char* name;
  const char* code;  // the menu's function code
  const char* letter;
  const char* firstNumber;
  const char* tailField;  // a field only this kind's record has
  const char* tailValue;  // its value in the first record
  std::vector<AnsiString> live;  // the run's declarations between 101 and 102, listed first
  std::vector<AnsiString> fromFirm104;  // those the counterparty firm 104 declared to 101's traders
  const char* liveContract;             // the contract the first of the run's names
};

class CdsDeclarationQuery : public CdsTestOn<CreditTerminal>, public ::testing::WithParamInterface<KindCase> {
 protected:
  TCDSDeclarationQuery* Open() { return OpenFromMenu<TCDSDeclarationQuery>(GetParam().code); }
  static std::vector<AnsiString> Numbers(TCDSDeclarationQuery& q) {
    std::vector<AnsiString> out;
    if (q.Grid->IsEmpty()) return out;
    for (int r = q.Grid->FirstDataRow; r < q.Grid->RowCount(); ++r) out.push_back(RowAttr(q.Grid, r, "SB_NO"));
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_P(CdsDeclarationQuery, SendsItsKindAndShowsItsRecords) {
  const KindCase& k = GetParam();
  TCDSDeclarationQuery* q = Open();
  ASSERT_NE(q, nullptr);
  const AnsiString letter = k.letter;
  const AnsiString prefix = AnsiString(k.firstNumber).substr(0, 2);
  EXPECT_FALSE(q->Conditions->Combo("NAME_COMPANY")->isHidden());
  EXPECT_TRUE(q->Conditions->Combo("bsZHGSupp")->isHidden());
  Between(*q, {2024, 1, 1}, {2024, 1, 31});
  Press(q->QueryButton);
  EXPECT_EQ(SentWith("3175").back().cmd, "31751~30~~~0~" + letter + "~20240101~20240131~");
  // the run's declarations, and the scenario's earlier ones
  std::vector<AnsiString> waiting = k.live;
  waiting.push_back(prefix + "0001");
  waiting.push_back(prefix + "0006");
  std::vector<AnsiString> all = waiting;
  all.insert(all.end(), k.fromFirm104.begin(), k.fromFirm104.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(Numbers(*q), all);
  // A counterparty goes out as both sides; the record carries its kind's tail and captions.
  Choose(*q, "NAME_COMPANY", "[102]南山银行");
  Press(q->QueryButton);
  EXPECT_EQ(SentWith("3175").back().cmd, "31751~30~102~102~0~" + letter + "~20240101~20240131~");
  ASSERT_EQ(Numbers(*q), waiting);
  const AnsiString record = q->Grid->RowRecord(gridinput::RowOfField(q->Grid, "SB_NO", k.firstNumber));
  EXPECT_EQ(GetRootAttribute(record, "SB_NO", ""), k.firstNumber);
  EXPECT_EQ(GetRootAttribute(record, k.tailField, ""), k.tailValue);
  EXPECT_EQ(GetRootAttribute(record, "STATUS", ""), "待确认");
  EXPECT_EQ(GetRootAttribute(record, "PAYWAY", ""), "按季支付");
  EXPECT_EQ(GetRootAttribute(record, "REFERENCEBODY", ""), "国电集团");
  // a declaration of the run: both sides from its contract, its own status
  const AnsiString live = q->Grid->RowRecord(gridinput::RowOfField(q->Grid, "SB_NO", k.live[0]));
  EXPECT_EQ(GetRootAttribute(live, "EXEC_NO", ""), k.liveContract);
  EXPECT_EQ(GetRootAttribute(live, "STATUS", ""), "待确认");
  EXPECT_EQ(GetRootAttribute(live, "BTRADER", ""), "T10201");
  EXPECT_EQ(GetRootAttribute(live, "STRADER", ""), "T10101");
}

class CdsDeclarationQueryOfM : public CdsDeclarationQuery {
 protected:
  const char* FirstTrader() const override { return "muser"; }
};

TEST_P(CdsDeclarationQueryOfM, BuyerAndSellerForARoleThatMayNameOthers) {
  const KindCase& k = GetParam();
  TCDSDeclarationQuery* q = Open();
  ASSERT_NE(q, nullptr);
  EXPECT_TRUE(q->Conditions->Combo("NAME_COMPANY")->isHidden());
  Between(*q, {2024, 1, 1}, {2024, 1, 31});
  Choose(*q, "bsZHGSupp", "[101]东方证券交易商");
  Choose(*q, "bsYHGSupp", "[103]西湖基金");
  Choose(*q, "STATUS", "已拒绝");
  Press(q->QueryButton);
  EXPECT_EQ(SentWith("3175").back().cmd, "31751~30~101~103~2~" + AnsiString(k.letter) + "~20240101~20240131~");
  EXPECT_EQ(Numbers(*q), std::vector<AnsiString>{AnsiString(k.firstNumber).substr(0, 2) + "0003"});
  // An end date before the start date sends nothing.
  const size_t sent = SentWith("3175").size();
  Between(*q, {2024, 1, 2}, {2024, 1, 1});
  EXPECT_EQ(Refusal([&] { Press(q->QueryButton); }), "结束日期不能早于开始日期");
  EXPECT_EQ(SentWith("3175").size(), sent);
}

const KindCase kKinds[] = {
    {"CloseOut", "CDSSETTLEQUERY", "m", "810001", "SETTLE_DATE", "2024-03-01", {"600001"}, {"600101", "600102"},
     "200025"},
    {"Termination", "CDSTERMINALQUERY", "f", "820001", "TER_AMOUNT", "100", {"500001", "500002", "500003"},
     {"500101", "500102"}, "200001"}};
const auto kKindName = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Kinds, CdsDeclarationQuery, ::testing::ValuesIn(kKinds), kKindName);
INSTANTIATE_TEST_SUITE_P(Kinds, CdsDeclarationQueryOfM, ::testing::ValuesIn(kKinds), kKindName);

}  // namespace
