// The tri-party entries and confirmation forms show no label whose field they hide: the hidden
// direction, terms, rollover type, repurchase and quote-number fields take their labels with them.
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
// on a contract; the confirmation forms, which the inboxes open on a counterparty's
// declaration, made here.
class TriPartyLabels : public RepoTerminalTest {
 protected:
  void SetUp() override {
    RepoTerminalTest::SetUp();
    LogIn();
  }
  template <class W>
  W* Made() {
    auto* w = new W();
    made.push_back(w);
    w->show();
    return w;
  }
  void TearDown() override {
    for (auto& w : made)
      if (w) delete w.data();
    RepoTerminalTest::TearDown();
  }
  std::vector<QPointer<QWidget>> made;
};

TEST_F(TriPartyLabels, AHiddenFieldTakesItsLabelWithIt) {
  struct Window {
    const char* name;
    std::function<QWidget*()> open;
  } windows[] = {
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
      {"termination confirmation", [&] { return Made<TSFTerminationConfirm>(); }},
      {"release confirmation", [&] { return Made<TSFPledgeConfirm>(); }},
      {"declaration confirmation", [&] { return Made<TSFTradeDeclareConfirmForm>(); }},
  };
  int hiddenFields = 0;  // the sweep must meet hidden fields somewhere to show anything
  for (const Window& w : windows) {
    SCOPED_TRACE(w.name);
    QWidget* window = w.open();
    ASSERT_NE(window, nullptr);
    const LabelCount labels = LabelsOfHiddenFields(window);
    hiddenFields += labels.hiddenFields;
    EXPECT_EQ(labels.orphans, std::vector<AnsiString>{});
    window->close();
  }
  EXPECT_GT(hiddenFields, 0);
}

}  // namespace
