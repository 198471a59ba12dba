/*
 * Builds the conditions the post-trade declaration queries share and adapts their controls to the
 * user's role. PostTradeQuerySpec fixes the order of the conditions, and the caller's spec goes
 * through the base form before the constructor hides, switches and moves controls by condition
 * name. AfterReset then gives the further security lists their entries, at construction as well as
 * after a reset.
 */
#include "PostTradeQuery.h"

#include <QGridLayout>

#include "KitCommon.h"

namespace {

// Puts the label and control of one condition into the cells of another.
void MoveInto(TConditionBox* box, const AnsiString& from, const AnsiString& to) {
  auto* grid = qobject_cast<QGridLayout*>(box->GroupBox()->layout());
  if (grid == nullptr) return;
  // Row 0 holds the widgets to move, row 1 those whose cells they take; index 0 is the label,
  // index 1 the control.
  QWidget* pairs[2][2] = {{box->Label(from), box->Control(from)}, {box->Label(to), box->Control(to)}};
  for (int i = 0; i < 2; ++i) {
    int row, col, rowSpan, colSpan;
    const int at = grid->indexOf(pairs[1][i]);
    if (at < 0 || pairs[0][i] == nullptr) return;
    grid->getItemPosition(at, &row, &col, &rowSpan, &colSpan);
    grid->removeWidget(pairs[0][i]);
    // The label is right-aligned and the control fills its cell. Each takes a single cell,
    // whatever the target spans, and the target's widgets stay in the layout.
    grid->addWidget(pairs[0][i], row, col, i == 0 ? Qt::Alignment(Qt::AlignRight) : Qt::Alignment());
  }
}

}  // namespace

QuerySpec PostTradeQuerySpec(const AnsiString& caption, int command, std::vector<QueryCondition> securities,
                             std::vector<QueryCondition> extra) {
  QuerySpec s;
  s.caption = caption;
  s.command = command;
  QueryCondition type = ParticipantTypeCondition("TYPE_COMPANY", "交易商类型：");
  type.anonymous = false;
  // The range message sits on the start date, the condition that the steps name between the
  // throttle and the page check.
  QueryCondition from = DateFromCondition("DATE_START", "开始日期：");
  from.message = "结束日期不能早于开始日期";
  s.conditions = {SecurityCategoryCondition()};
  s.conditions.insert(s.conditions.end(), securities.begin(), securities.end());
  s.conditions.insert(s.conditions.end(),
                      {type, ParticipantCondition("NAME_COMPANY", "对手方债券交易参与人代码："),
                       ParticipantCondition("bsZHGSupp", "正回购方债券交易参与人代码："),
                       ParticipantCondition("bsYHGSupp", "逆回购方债券交易参与人代码："),
                       CodeComboCondition("STATUS", "状态：", "HG_ORDER_STATUS")});
  s.conditions.insert(s.conditions.end(), extra.begin(), extra.end());
  s.conditions.push_back(from);
  s.conditions.push_back(DateToCondition("DATE_END", "结束日期："));
  s.steps = {kThrottleStep, "DATE_START", kPageCheck};
  s.gridName = "XMLGridCurb";
  s.infoColumns = {};
  s.queryButton = {"BtnQuery", "查询(&Q)"};
  s.resetButton = {"BtnClear", "重置(&R)"};
  return s;
}

TPostTradeQuery::TPostTradeQuery(QuerySpec spec, QWidget* owner) : TPagedQueryForm(std::move(spec), owner) {
  for (const char* name : {"BOND_TYPE", "TYPE_COMPANY"}) Conditions->HideCondition(name);
  Conditions->UseSideLists();
  if (IsNotUserRoleMSJ()) {
    MoveInto(Conditions.get(), "DATE_START", "bsZHGSupp");
    MoveInto(Conditions.get(), "DATE_END", "bsYHGSupp");
  }
  // Called here because the base constructor cannot reach this override; without it the further
  // security lists would lack their copied codes on opening.
  AfterReset();
}

void TPostTradeQuery::AfterReset() {
  // Further security lists offer the codes of the first.
  const std::vector<QueryCondition>& conditions = Conditions->Conditions();
  TbsSkinComboBox* first = nullptr;
  for (const QueryCondition& c : conditions) {
    if (c.kind != QueryCondition::SecurityCode) continue;
    TbsSkinComboBox* box = Conditions->Combo(c.name);
    if (first == nullptr) {
      first = box;
      continue;
    }
    // Cleared before copying, so repeated resets don't pile up duplicates. With fewer than two
    // security conditions this part isn't reached.
    box->Items.Clear();
    for (int i = 0; i < first->count(); ++i) box->Items.Add(first->Items[i]);
    box->SetItemIndex(0);
  }
}
