// The CDS negotiated-trade declaration query (CDSOPPOQUERY, 3175 kind "d") and the CDS voucher
// declaration query (VOUCHERTRADEQUERY, 3190) of a logged-in terminal, opened from its menu: the
// request by role, the records with their captions, the voucher list, the reset and a failed
// page.
#include "QueryConditions.h"
#include "credit_fixture_cds.h"
#include "CDSDeclarationQuery.h"
#include "frmCDSOppoQuoteQuery.h"
#include "frmCDSVoucherQuoteQuery.h"
#include "gbk.h"

#include "scenario_copy.h"

namespace {

class CdsVoucherQuery : public CdsTestOn<CreditTerminal> {
 protected:
  template <class W>
  W& Open() {
    auto* w = OpenFromMenu<W>(W::Key.c_str());
    EXPECT_NE(w, nullptr) << W::Key;
    return *w;
  }
  static std::vector<AnsiString> Keys(TPagedQueryForm& q, const char* field) {
    std::vector<AnsiString> out;
    if (q.Grid->IsEmpty()) return out;
    for (int r = q.Grid->FirstDataRow; r < q.Grid->RowCount(); ++r) out.push_back(RowAttr(q.Grid, r, field));
    std::sort(out.begin(), out.end());
    return out;
  }
  static AnsiString RecordOf(TPagedQueryForm& q, const char* field, const AnsiString& key) {
    for (int r = q.Grid->FirstDataRow; !q.Grid->IsEmpty() && r < q.Grid->RowCount(); ++r)
      if (RowAttr(q.Grid, r, field) == key) return q.Grid->RowRecord(r);
    return "";
  }
};

TEST_F(CdsVoucherQuery, TradeDeclarationsGoOutByRoleWithKindD) {
  struct Case {
    const char* user;
    std::vector<std::pair<const char*, const char*>> choices;
    const char* request;  // after "3175"
    std::vector<AnsiString> shown;
  } cases[] = {
      // the declarations of 1214 (100001 to 100006, and those of the scenario's counterparty to
      // 101's traders from 100101) are among them
      {"zuser", {}, "1~30~~~0~d~20240101~20240131~",
       {"100001", "100002", "100003", "100005", "100006", "100101", "100103", "100105", "910001", "910006"}},
      // A counterparty goes out as both sides.
      {"zuser", {{"NAME_COMPANY", "[103]西湖基金"}, {"STATUS", "已拒绝"}}, "1~30~103~103~2~d~20240101~20240131~",
       {"910003"}},
      {"muser", {{"bsZHGSupp", "[103]西湖基金"}, {"bsYHGSupp", "[102]南山银行"}}, "1~30~103~102~0~d~20240101~20240131~",
       {"910004"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    if (c.user != me->user) Start(c.user);
    TCDSOppoQuoteQuery& q = Open<TCDSOppoQuoteQuery>();
    const bool msj = AnsiString(c.user) == "muser";
    EXPECT_EQ(q.Conditions->Combo("NAME_COMPANY")->isHidden(), msj);
    EXPECT_EQ(q.Conditions->Combo("bsZHGSupp")->isHidden(), !msj);
    Between(q, {2024, 1, 1}, {2024, 1, 31});
    for (const auto& [combo, item] : c.choices) Choose(q, combo, item);
    Press(q.QueryButton);
    ASSERT_FALSE(SentWith("3175").empty());
    EXPECT_EQ(SentWith("3175").back().cmd, "3175" + AnsiString(c.request));
    EXPECT_EQ(Keys(q, "SB_NO"), c.shown);
    delete &q;  // the next case opens it afresh
  }
  // The record: the 55 fields with their captions, no original deal number.
  TCDSOppoQuoteQuery& q = Open<TCDSOppoQuoteQuery>();
  Between(q, {2024, 1, 1}, {2024, 1, 31});
  Choose(q, "STATUS", "已拒绝");
  Press(q.QueryButton);
  const AnsiString r = RecordOf(q, "SB_NO", "910003");
  ASSERT_FALSE(r.empty());
  const std::pair<const char*, const char*> fields[] = {
      {"STATUS", "已拒绝"},         {"PAYWAY", "到期一次性支付"}, {"SETTLE_MODE", "现金结算"}, {"REFERENCELEVEL", "AAA"},
      {"BPRODUCT_YN", "否"},        {"SPRODUCT_YN", "是"},         {"S_PRODUCT", "西湖稳健1号"}, {"RATEBACK", "35"},
      {"FRONTDATE", "2024-01-04"},             {"SB_TIME", "14:05:11"}};
  for (const auto& [field, value] : fields) EXPECT_EQ(GetRootAttribute(r, field, "?"), value) << field;
  EXPECT_EQ(GetRootAttribute(r, "EXEC_NO", "none"), "none");
  // the product flags 130 wide, the other kinds' 90
  TCDSTerminalQuery& terminations = Open<TCDSTerminalQuery>();
  for (const char* flag : {"BPRODUCT_YN", "SPRODUCT_YN"}) {
    EXPECT_EQ(ColumnShape(q.Grid, flag).first, 130);
    EXPECT_EQ(ColumnShape(terminations.Grid, flag).first, 90);
  }
  Choose(q, "STATUS", "已确认");
  Press(q.QueryButton);
  EXPECT_EQ(GetRootAttribute(RecordOf(q, "SB_NO", "910002"), "AGREEMENT", ""), "补充条款\"甲\"&<乙>");
}

TEST_F(CdsVoucherQuery, VoucherDeclarationsByRoleAndVoucher) {
  // The voucher list keeps the order of the security list and takes every status.
  InitData.BondList() = "159902~24华能CDS凭证01~12~N~S^019001~24国债01~01~Y~N^159901~24电力CDS凭证01~12~N~N^"
                        "R00007~回购~05~N~N^159903~24铁建CDS凭证01~12~N~P";
  struct Case {
    const char* user;
    const char* participant;  // chosen in the participant list; null: no list
    const char* request;      // after "3190"
    std::vector<AnsiString> shown;
  } cases[] = {
      // Outside the roles M, S and J: the user's own declarations by its trader ID.
      {"zuser", nullptr, "1~30~~159901~T10101~20240101~20240131~", {"700001", "700005"}},
      {"muser", "[103]西湖基金", "1~30~103~159901~~20240101~20240131~", {"700005"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    if (c.user != me->user) Start(c.user);
    InitData.BondList() = "159902~24华能CDS凭证01~12~N~S^019001~24国债01~01~Y~N^159901~24电力CDS凭证01~12~N~N^"
                          "R00007~回购~05~N~N^159903~24铁建CDS凭证01~12~N~P";
    TCDSVoucherQuoteQuery& q = Open<TCDSVoucherQuoteQuery>();
    EXPECT_EQ(q.Conditions->Combo("BOND_ID")->Items.Strings(),
              (std::vector<AnsiString>{"全部证券", "159902", "159901", "159903"}));
    EXPECT_EQ(q.Conditions->Combo("bsZHGSupp")->isHidden(), c.participant == nullptr);
    EXPECT_TRUE(q.Conditions->Combo("STATUS")->isHidden());
    EXPECT_TRUE(q.Conditions->Edit("TRADER")->isHidden());
    Between(q, {2024, 1, 1}, {2024, 1, 31});
    if (c.participant) Choose(q, "bsZHGSupp", c.participant);
    Choose(q, "BOND_ID", "159901");
    Press(q.QueryButton);
    ASSERT_FALSE(SentWith("3190").empty());
    EXPECT_EQ(SentWith("3190").back().cmd, "3190" + AnsiString(c.request));
    EXPECT_EQ(Keys(q, "ORDERNO"), c.shown);
    // "全部证券" goes out empty.
    Choose(q, "BOND_ID", "全部证券");
    Press(q.QueryButton);
    AnsiString all = "3190" + AnsiString(c.request);
    all.erase(all.find("159901"), 6);
    EXPECT_EQ(SentWith("3190").back().cmd, all);
    delete &q;  // the next case opens it afresh
  }
  // Captions of the direction and status; the reset empties the trader but keeps the rows.
  TCDSVoucherQuoteQuery& q = Open<TCDSVoucherQuoteQuery>();
  Between(q, {2024, 1, 1}, {2024, 1, 31});
  Press(q.QueryButton);
  const AnsiString r = RecordOf(q, "ORDERNO", "700005");
  EXPECT_EQ(GetRootAttribute(r, "DIR", ""), "买入");
  EXPECT_EQ(GetRootAttribute(r, "STATUS", ""), "已撤销");
  EXPECT_EQ(GetRootAttribute(r, "CAPITAL", ""), "10.00");
  q.Conditions->Edit("TRADER")->SetText("T10999");  // a field the trader of this role does not see
  Press(q.ResetButton);
  EXPECT_EQ(q.Conditions->Edit("TRADER")->Text(), "");
  EXPECT_EQ(q.Conditions->Date("DATE_END")->Date(), ServerDay());
  EXPECT_FALSE(q.Grid->IsEmpty());
}

// An exchange whose day holds thirty declarations more, copies of its first numbered from 710000.
class CdsVoucherQueryOfTwoPages : public CdsVoucherQuery {
 protected:
  void Configure(exsim::Options&) override {
    scenariocopy::EditTable(scenario, "cdsvouchers", [](exsim::Table& t) {
      const std::vector<AnsiString> model = t.rows.front();
      for (int i = 0; i < 30; ++i) {
        std::vector<AnsiString> row = model;
        row[static_cast<size_t>(t.Column("ORDERNO"))] = std::to_string(710000 + i);
        t.rows.push_back(row);
      }
    });
  }
};

TEST_F(CdsVoucherQueryOfTwoPages, AFailedPageLeavesThePageWhereItWas) {
  TCDSVoucherQuoteQuery& q = Open<TCDSVoucherQuoteQuery>();
  Between(q, {2024, 1, 1}, {2024, 1, 31});
  Press(q.QueryButton);
  EXPECT_EQ(q.TotalRecords, 34);
  ASSERT_TRUE(q.Paging->BtnNextPage->isEnabled());
  exsim::Fault f;
  f.kind = exsim::Fault::AppError;
  f.path = "QueryServlet";
  f.command = "3190";  // not a query the running terminal sends meanwhile
  f.text = "E:查询失败";
  sim->AddFault(f);
  Press(q.Paging->BtnNextPage);
  EXPECT_EQ(q.CurrentPage, 1);
  Press(q.QueryButton);
  Press(q.Paging->BtnNextPage);
  EXPECT_EQ(q.CurrentPage, 2);
  EXPECT_EQ(q.Grid->ShownCount, 4);
}

}  // namespace
