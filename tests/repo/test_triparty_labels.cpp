// The tri-party entries and confirmation forms show no label whose field they hide: the hidden
// direction, terms, rollover type, repurchase and quote-number fields take their labels with them.
#include <QGridLayout>
#include <QLabel>

#include "Frmsfpledgeconfirm.h"
#include "Frmsfterminationconfirm.h"
#include "Frmsftradedeclareconfirm.h"
#include "frmSFMaturityContinueManageAdd.h"
#include "frmSFMaturitySettleManageAdd.h"
#include "frmSFRelievePledgeManageAdd.h"
#include "frmSFTerminationManageAdd.h"
#include "gbk.h"
#include "test_triparty_fixture.h"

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

using TriPartyLabels = TriPartyWindowTest;

TEST_F(TriPartyLabels, AHiddenFieldTakesItsLabelWithIt) {
  struct Window {
    const char* name;
    std::function<QWidget*()> make;
  } windows[] = {
      {"termination entry", [&] { return Make<TSFTerminationManageAdd>(); }},
      {"rollover entry", [&] { return Make<TSFMaturityContinueManageAdd>(); }},
      {"repurchase entry", [&] { return Make<TSFMaturitySettleManageAdd>(); }},
      {"release entry", [&] { return Make<TSFRelievePledgeManageAdd>(); }},
      {"termination confirmation", [&] { return Make<TSFTerminationConfirm>(); }},
      {"release confirmation", [&] { return Make<TSFPledgeConfirm>(); }},
      {"declaration confirmation", [&] { return Make<TSFTradeDeclareConfirmForm>(); }},
  };
  int hiddenFields = 0;  // the sweep must meet hidden fields somewhere to show anything
  for (const Window& w : windows) {
    SCOPED_TRACE(w.name);
    QWidget* window = w.make();
    window->show();
    const LabelCount labels = LabelsOfHiddenFields(window);
    hiddenFields += labels.hiddenFields;
    EXPECT_EQ(labels.orphans, std::vector<AnsiString>{});
    window->close();
  }
  EXPECT_GT(hiddenFields, 0);
}

}  // namespace
