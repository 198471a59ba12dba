// The participant limit query, opened from the menu of the logged-in terminal: fetched as it
// opens, shown on 查询 with each product by the name the login's product list gives it, and a
// product the list lacks.
#include "Exceptions.h"
#include "Frmcompanylimit.h"
#include "admin_terminal.h"
#include "trader_input.h"

namespace {

class CompanyLimit : public AdminTerminalTest {
 protected:
  TCompanyLimitForm* OpenQuery() { return Open<TCompanyLimitForm>(TCompanyLimitForm::Key); }
  size_t Queries() const { return sim->RequestsStartingWith("3026").size(); }
};

TEST_F(CompanyLimit, QueriedAtCreationAndShownOnQuery) {
  TCompanyLimitForm* w = OpenQuery();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Queries(), 1u);
  EXPECT_EQ(LastCmd("3026"), "3026" + me->participant);
  EXPECT_TRUE(w->Grid->IsEmpty());
  EXPECT_EQ(w->RecordsCount->Caption(), "共查询到0条记录");
  EXPECT_EQ(w->Records().size(), 2u);
  EXPECT_TRUE(traderinput::Click(w->Button("BtnQueryAll")));
  EXPECT_EQ(Queries(), 2u);
  EXPECT_EQ(w->RecordsCount->Caption(), "共查询到2条记录");
  EXPECT_EQ(w->Grid->ShownCount, 2);
  EXPECT_EQ(GetRootAttribute(w->Records()[0], "SEQUENCENO", ""), "0");
  EXPECT_EQ(GetRootAttribute(w->Records()[0], "PRODUCT", ""), "企业债");  // product 03 of the login's list
  EXPECT_EQ(GetRootAttribute(w->Records()[1], "SEQUENCENO", ""), "1");
  EXPECT_TRUE(Texts().empty());
}

TEST_F(CompanyLimit, AProductMissingFromTheListStopsWithoutChangingTheScreen) {
  EXPECT_EQ(TCompanyLimitForm::GetProductName("03"), "企业债");
  EXPECT_THROW(TCompanyLimitForm::GetProductName("03 "), AppException);  // compared exactly
  TCompanyLimitForm* w = OpenQuery();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(traderinput::Click(w->Button("BtnQueryAll")));
  sim->RegisterCommand("3026", [](exsim::Call&) { return exsim::Reply::Text("01~1~0^99~2~0"); }, "QueryServlet");
  EXPECT_TRUE(traderinput::Click(w->Button("BtnQueryAll")));
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"产品ID不存在！"});
  EXPECT_EQ(w->RecordsCount->Caption(), "共查询到2条记录");
  EXPECT_EQ(w->Grid->ShownCount, 2);
  EXPECT_EQ(w->Records().size(), 2u);
  // A failed query: one box, no records.
  sim->RegisterCommand("3026", [](exsim::Call&) { return exsim::Reply::AppError("E", "失败"); }, "QueryServlet");
  (*boxes)->Clear();
  ASSERT_TRUE(traderinput::Click(w->Button("BtnQueryAll")));
  EXPECT_EQ(Texts().size(), 1u);
  EXPECT_TRUE(w->Grid->IsEmpty());
  EXPECT_EQ(w->RecordsCount->Caption(), "共查询到0条记录");
  // Opened again over a reply with the unknown product, the window does not come about.
  sim->RegisterCommand("3026", [](exsim::Call&) { return exsim::Reply::Text("01~1~0^99~2~0"); }, "QueryServlet");
  w->close();
  ASSERT_TRUE(Until([&] { return WindowManager->GetWindow(TCompanyLimitForm::Key) == nullptr; }));
  (*boxes)->Clear();
  ChooseInMenu(TCompanyLimitForm::Key);
  ASSERT_TRUE(Until([&] { return !Texts().empty(); }));
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"产品ID不存在！"});
  EXPECT_EQ(WindowManager->GetWindow(TCompanyLimitForm::Key), nullptr);
}

}  // namespace
