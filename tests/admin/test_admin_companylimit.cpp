// The participant limit query through its window: fetched at creation, shown on 查询 with
// product names in name order, and a product the product list lacks.
#include "Exceptions.h"
#include "Frmcompanylimit.h"
#include "admin_fixture.h"
#include "trader_input.h"

namespace {

class CompanyLimit : public AdminTest {
 protected:
  void SetUp() override {
    AdminTest::SetUp();
    InitData.ProductList() = "01~国债^03~企业债^02~地方政府债";
  }
  std::vector<AnsiString> Products(TCompanyLimitForm& w) {
    std::vector<AnsiString> out;
    for (int r = w.Grid->FirstDataRow; r < w.Grid->FirstDataRow + w.Grid->ShownCount; ++r)
      out.push_back(w.Grid->GetCell(1, r));
    return out;
  }
};

TEST_F(CompanyLimit, QueriedAtCreationAndShownOnQuery) {
  TCompanyLimitForm w;
  EXPECT_EQ(sim->Requests().size(), 1u);
  EXPECT_EQ(LastCmd(), "3026" + me->participant);
  EXPECT_TRUE(w.Grid->IsEmpty());
  EXPECT_EQ(w.RecordsCount->Caption(), "共查询到0条记录");
  EXPECT_EQ(w.Records().size(), 2u);
  EXPECT_TRUE(traderinput::Click(w.Button("BtnQueryAll")));
  EXPECT_EQ(sim->Requests().size(), 2u);
  EXPECT_EQ(w.RecordsCount->Caption(), "共查询到2条记录");
  EXPECT_EQ(Products(w).size(), 2u);
  EXPECT_EQ(GetRootAttribute(w.Records()[0], "SEQUENCENO", ""), "0");
  EXPECT_EQ(GetRootAttribute(w.Records()[0], "PRODUCT", ""), "企业债");
  EXPECT_EQ(GetRootAttribute(w.Records()[1], "SEQUENCENO", ""), "1");
  EXPECT_TRUE(Texts().empty());
}

TEST_F(CompanyLimit, AProductMissingFromTheListStopsWithoutChangingTheScreen) {
  EXPECT_EQ(TCompanyLimitForm::GetProductName("03"), "企业债");
  EXPECT_THROW(TCompanyLimitForm::GetProductName("03 "), AppException);  // compared exactly
  TCompanyLimitForm w;
  ASSERT_TRUE(traderinput::Click(w.Button("BtnQueryAll")));
  sim->RegisterCommand("3026", [](exsim::Call&) { return exsim::Reply::Text("01~1~0^99~2~0"); }, "QueryServlet");
  EXPECT_TRUE(traderinput::Click(w.Button("BtnQueryAll")));
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0], "产品ID不存在！");
  EXPECT_EQ(w.RecordsCount->Caption(), "共查询到2条记录");
  EXPECT_EQ(w.Grid->ShownCount, 2);
  EXPECT_EQ(w.Records().size(), 2u);
  // At creation the window does not come about.
  EXPECT_THROW(TCompanyLimitForm(), AppException);
  // A failed query: one box, no records.
  sim->RegisterCommand("3026", [](exsim::Call&) { return exsim::Reply::AppError("E", "失败"); }, "QueryServlet");
  (*boxes)->Clear();
  ASSERT_TRUE(traderinput::Click(w.Button("BtnQueryAll")));
  EXPECT_EQ(Texts().size(), 1u);
  EXPECT_TRUE(w.Grid->IsEmpty());
  EXPECT_EQ(w.RecordsCount->Caption(), "共查询到0条记录");
}

}  // namespace
