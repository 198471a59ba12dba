// The tri-party entries and confirmation forms show no label whose field they hide: the hidden
// direction, terms, rollover type, repurchase and quote-number fields take their labels with them.
#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>

#include <functional>

#include "Frmsfpledgeconfirm.h"
#include "Frmsfterminationconfirm.h"
#include "Frmsftradedeclareconfirm.h"
#include "frmSFMaturityContinueManageAdd.h"
#include "frmSFMaturitySettleManageAdd.h"
#include "frmSFRelievePledgeManageAdd.h"
#include "frmSFTerminationManageAdd.h"
#include "gbk.h"
#include "frmSFMaturityContinueManage.h"
#include "frmSFMaturitySettleManage.h"
#include "frmSFRelievePledgeManage.h"
#include "frmSFTerminationManage.h"
#include "InboxForm.h"
#include "WindowManager.h"
#include "post_as.h"
#include "repo_terminal.h"

namespace {

// In the window's field grids: the captions of the labels on show beside a hidden field, and how
// many hidden fields have a label.
struct LabelCount {
  std::vector<AnsiString> orphans;
  int hiddenFields = 0;
};

LabelCount LabelsOfHiddenFields(QWidget* window) {
  LabelCount out;
  for (QGridLayout* grid : window->findChildren<QGridLayout*>()) {
    for (int i = 0; i < grid->count(); ++i) {
      auto* label = qobject_cast<QLabel*>(grid->itemAt(i)->widget());
      if (!label) continue;
      int row, col, rows, cols;
      grid->getItemPosition(i, &row, &col, &rows, &cols);
      QLayoutItem* next = grid->itemAtPosition(row, col + 1);
      QWidget* field = next ? next->widget() : nullptr;
      if (!field || qobject_cast<QLabel*>(field) || field->isVisible()) continue;
      ++out.hiddenFields;
      if (label->isVisible()) out.orphans.push_back(ToGbk(label->text()));
    }
  }
  return out;
}

// The entries of zuser's terminal, opened from their managers of the menu with a double click
// on a contract; the confirmation forms from their inboxes of the menu, on the declarations
// waiting there: what the scenario's counterparty declared to zuser's firm at his login, and a
// declaration that zuser sends to quser's firm.
class TriPartyLabels : public RepoTerminalTest {
 protected:
  void Configure(exsim::Options& o) override { o.pushWaitingAtLogin = true; }
  // The answer form that the inbox of a menu entry opens on the row whose field holds a
  // declaration's number, by its button of that name.
  template <class W>
  W* AnswerOfInbox(const char* menu, const char* inboxName, const char* field, const AnsiString& number,
                   const char* button, const AnsiString& key) {
    QAction* item = form->GetMenuByKey(menu);
    EXPECT_TRUE(item && item->isVisible() && item->isEnabled()) << menu;
    if (!item) return nullptr;
    EXPECT_TRUE(ClickMenuItem(form->menuBar(), item));
    auto* inbox = qobject_cast<TInboxForm*>(form->ResidentWindow(inboxName));
    EXPECT_TRUE(inbox && Until([inbox] { return inbox->isVisible(); })) << inboxName;
    if (!inbox) return nullptr;
    EXPECT_TRUE(Until([&] { return gridinput::RowOfField(inbox->Grid, field, number) >= 0; })) << number;
    if (!ClickWhere(inbox->Grid, field, number)) return nullptr;
    EXPECT_TRUE(Press(inbox, button));
    W* w = Window<W>(key);
    EXPECT_TRUE(w && Until([w] { return w->isVisible(); })) << key;
    return w;
  }
  // Each window's hidden fields take their labels with them; the count of hidden fields met.
  static int CheckLabels(const std::vector<std::pair<const char*, std::function<QWidget*()>>>& windows) {
    int hiddenFields = 0;
    for (const auto& [name, open] : windows) {
      SCOPED_TRACE(name);
      QWidget* window = open();
      EXPECT_NE(window, nullptr);
      if (!window) continue;
      const LabelCount labels = LabelsOfHiddenFields(window);
      hiddenFields += labels.hiddenFields;
      EXPECT_EQ(labels.orphans, std::vector<AnsiString>{});
      window->close();
    }
    return hiddenFields;
  }
};

TEST_F(TriPartyLabels, AHiddenFieldTakesItsLabelWithIt) {
  LogIn();
  const int hiddenFields = CheckLabels({
      {"termination entry",
       [&] {
         return EntryOfContract<TSFTerminationManageAdd>(TSFTerminationManage::Key.c_str(), TSFTerminationManageAdd::Key);
       }},
      {"rollover entry",
       [&] {
         return EntryOfContract<TSFMaturityContinueManageAdd>(TSFMaturityContinueManage::Key.c_str(),
                                                              TSFMaturityContinueManageAdd::Key);
       }},
      {"repurchase entry",
       [&] {
         return EntryOfContract<TSFMaturitySettleManageAdd>(TSFMaturitySettleManage::Key.c_str(),
                                                            TSFMaturitySettleManageAdd::Key);
       }},
      {"release entry",
       [&] {
         return EntryOfContract<TSFRelievePledgeManageAdd>(TSFRelievePledgeManage::Key.c_str(),
                                                           TSFRelievePledgeManageAdd::Key);
       }},
      {"termination confirmation",
       [&] {
         return AnswerOfInbox<TSFTerminationConfirm>("SFHGTERMINATIONCONFIRM", "TSFTerminationConfirmManage", "REQUESTNO", "600101", "TeThemeButton2",
                                                     TSFTerminationConfirm::Key);
       }},
      {"release confirmation",
       [&] {
         return AnswerOfInbox<TSFPledgeConfirm>("SFHGRELIEVECONFIRM", "TSFRelievePledgeConfirmManage", "REQUESTNO", "600105", "TeThemeButton2", TSFPledgeConfirm::Key);
       }},
  });
  EXPECT_GT(hiddenFields, 0);  // the sweep must meet hidden fields somewhere to show anything
}

// 1000 of 019101 (basket 01) pledged on baskets 01 and 02, declared by zuser to quser.
const char* const kDeclaration =
    "B~3.5~30~T10201~A101000001~11001~20240304~20240403~20240403~1000000~1002876.71~2876.71~30~Y~2~01,02,~1~"
    "019101`1000`101.5`913500.00`*~补充~~";

TEST_F(TriPartyLabels, TheDeclarationConfirmationShowsNoLabelOfAHiddenField) {
  LogIn("quser", "qpass");
  ASSERT_EQ(PostAs(*sim, sim->OpenSession("zuser"), "1172", kDeclaration), "");
  const exsim::Table declarations = sim->GetTable("sfdeclarations");
  ASSERT_FALSE(declarations.rows.empty());
  const AnsiString number = declarations.Value(declarations.rows.back(), "HG_ORDERNO");
  CheckLabels({
      {"declaration confirmation",
       [&] {
         return AnswerOfInbox<TSFTradeDeclareConfirmForm>("SFCJSBGLCONFIRM", "TTradeConfirmManage_SFForm", "HG_ORDERNO", number, "TeThemeButton1",
                                                          TSFTradeDeclareConfirmForm::ConfirmKey);
       }},
  });
}

}  // namespace
