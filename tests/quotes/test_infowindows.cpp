// The security and trader information windows, filled through the calling contract against
// the exchange simulator: one window per key, shown and refilled, fields trimmed and emptied.
#include <gtest/gtest.h>

#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "TraderInfo.h"
#include "WindowManager.h"
#include "commands.h"
#include "exsim.h"
#include "frmFormTraderInfo.h"
#include "frmZQXXForm.h"
#include "Controls.h"

namespace {

class InfoWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClientSettings();
    exsim::Options o;
    o.scenarioDir = EXSIM_DEFAULT_SCENARIO;
    o.startPushGenerator = false;
    sim = std::make_unique<exsim::Server>(o);
    sim->Start();
    SetHttpParameter(sim->OpenSession("zuser"), "zuser", "127.0.0.1", sim->Port(), 443, "1234", 5, "");
    LoginUserName = "zuser";
    if (!WindowManager) WindowManager = new CWindowManager();
    RegisterSecurityInfoWindow(CreateZQXXForm, &TZQXXForm::SetBondInfo);
    RegisterTraderInfoWindow(CreateTraderInfoForm, &TFormTraderInfo::SetTraderInfo);
    client = std::make_unique<THttpClient>();
  }
  void TearDown() override {
    for (const char* key : {"ZQXX", "TRADERINFO"}) delete WindowManager->GetWindow(key);
    RegisterSecurityInfoWindow({}, {});
    RegisterTraderInfoWindow({}, {});
    client.reset();
    THttpClient::WaitForStoppedSessions();
    sim->Stop();
  }
  static AnsiString Text(QWidget* w, const char* name) { return static_cast<TInfoForm*>(w)->Field(name)->Text(); }
  std::unique_ptr<exsim::Server> sim;
  std::unique_ptr<THttpClient> client;
};

TEST_F(InfoWindows, SecurityInfoShowsTheReplyFieldsInOneWindow) {
  ASSERT_TRUE(ShowSecurityInfo(client.get(), "019001"));
  auto* w = qobject_cast<TZQXXForm*>(WindowManager->GetWindow("ZQXX"));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(Text(w, "BOQ_BONDID"), "019001");
  EXPECT_EQ(Text(w, "BOQ_BOND_NAME"), "24国债01");
  EXPECT_EQ(Text(w, "lbl_enddate"), "2029-01-02");
  EXPECT_EQ(Text(w, "lbl_rate"), "3.25");
  EXPECT_FALSE(w->Field("lbl_sum")->isEnabled());
  // Another security refills the same window; an error reply raises and keeps its data.
  ASSERT_TRUE(ShowSecurityInfo(client.get(), "122001"));
  EXPECT_EQ(WindowManager->GetWindow("ZQXX"), w);
  EXPECT_EQ(Text(w, "BOQ_BONDID"), "122001");
  EXPECT_THROW(ShowSecurityInfo(client.get(), "999999"), AppException);
  EXPECT_EQ(Text(w, "BOQ_BONDID"), "122001");
  // Short replies empty the fields they lack; blanks around values go.
  TZQXXForm::SetBondInfo(w, " 2024-01-02 ~ 2030-01-01");
  EXPECT_EQ(Text(w, "Lbl_begindate"), "2024-01-02");
  EXPECT_EQ(Text(w, "lbl_enddate"), "2030-01-01");
  EXPECT_EQ(Text(w, "BOQ_BONDID"), "");
}

TEST_F(InfoWindows, TraderInfoFillsSevenFieldsInOrder) {
  const exsim::Trader* t = sim->scenario().FindTrader("xuser");
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(ShowTraderInfo(client.get(), t->id));
  QWidget* w = WindowManager->GetWindow("TRADERINFO");
  ASSERT_NE(qobject_cast<TFormTraderInfo*>(w), nullptr);
  EXPECT_EQ(Text(w, "TRADER_ID"), t->id);
  EXPECT_EQ(Text(w, "Trader_Name"), t->name);
  EXPECT_EQ(Text(w, "Company_name"), sim->scenario().FindParticipant(t->participant)->name);
  TFormTraderInfo::SetTraderInfo(w, " T1 ~ 名 ~ 商 ~extra");
  EXPECT_EQ(Text(w, "Company_name"), "商");
  EXPECT_EQ(Text(w, "ADDRESS"), "extra");
  EXPECT_EQ(Text(w, "FAX"), "");
  TFormTraderInfo::SetTraderInfo(w, "");
  EXPECT_EQ(Text(w, "TRADER_ID"), "");
}

}  // namespace
