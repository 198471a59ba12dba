// The agreement repo windows opened from the menu of a logged-in terminal: each function code
// opens its window under its key (or shows its resident inbox) once, then brings it forward.
#include <gtest/gtest.h>

#include "Messages.h"
#include "WindowManager.h"
#include "repo_fixture.h"
#include "terminal_fixture.h"

namespace {

class RepoTerminal : public TerminalTest {};

TEST_F(RepoTerminal, EachCodeOpensItsWindowOnceThenActivatesIt) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  // An empty key: a resident window.
  const std::vector<CodeWindow> codes = {
      {"YXSB", "TpHuigouQuery", "TTpHuigouQueryForm"},
      {"XYHGINTENTQUERY", "XYHGINTENTQUERY", "THGIntentionQuoteQuery"},
      {"TPSHGCJJLCX", "TPSHGCJJLCX", "TNegoHGQueryForm"},
      {"EXCEQUERY", "EXCEQUERY", "TNegoHGQueryForm"},
      {"FIRSTQUERY", "FIRSTQUERY", "THGFirstBuyQuoteQuery"},
      {"CJSBGL", "HGCJSB", "TTradeManage_HGForm"},
      {"CJSBGLRS", "HGCJSBRS", "TTradeManage_REITsForm"},
      {"CJSBGLCONFIRMRS", "", "TTradeConfirmManage_REITsForm"}};
  ExpectEachCodeOpensItsWindowOnce(*form, codes);
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

}  // namespace
