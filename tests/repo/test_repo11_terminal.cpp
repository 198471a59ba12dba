// The agreement repo windows opened from the menu of a logged-in terminal: each function code
// opens its window under its key (or shows its resident inbox) once, then brings it forward.
#include <gtest/gtest.h>

#include "Messages.h"
#include "WindowManager.h"
#include "terminal_fixture.h"

namespace {

class RepoTerminal : public TerminalTest {};

TEST_F(RepoTerminal, EachCodeOpensItsWindowOnceThenActivatesIt) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  struct Code {
    const char *code, *key, *window;
  } codes[] = {{"YXSB", "TpHuigouQuery", "TTpHuigouQueryForm"},
               {"XYHGINTENTQUERY", "XYHGINTENTQUERY", "THGIntentionQuoteQuery"},
               {"TPSHGCJJLCX", "TPSHGCJJLCX", "TNegoHGQueryForm"},
               {"EXCEQUERY", "EXCEQUERY", "TNegoHGQueryForm"},
               {"FIRSTQUERY", "FIRSTQUERY", "THGFirstBuyQuoteQuery"},
               {"CJSBGL", "HGCJSB", "TTradeManage_HGForm"},
               {"CJSBGLRS", "HGCJSBRS", "TTradeManage_REITsForm"},
               {"CJSBGLCONFIRMRS", "", "TTradeConfirmManage_REITsForm"}};
  for (const Code& c : codes) {
    form->DispatchFunctionCode(c.code);
    QWidget* w = *c.key ? WindowManager->GetWindow(c.key) : form->ResidentWindow(c.window);
    ASSERT_NE(w, nullptr) << c.code;
    EXPECT_TRUE(w->isVisible()) << c.code;
    EXPECT_STREQ(w->metaObject()->className(), c.window);
    form->DispatchFunctionCode(c.code);
    EXPECT_EQ(*c.key ? WindowManager->GetWindow(c.key) : form->ResidentWindow(c.window), w) << c.code;
    w->close();
  }
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
