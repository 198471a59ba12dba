/*
 * Defines two query windows that run on one specification. LeaseSpec builds the grid description
 * from a column table and a list of widths, then adds the conditions, checks and reply fields
 * common to both. Each class passes its own command, caption and widths through a static Spec, and
 * the second class reaches TPagedQueryForm by way of the first one's protected constructor.
 */
#include "frmStockLeaseForm.h"

#include <array>

namespace {

// The borrowing and lending windows' spec: its command, caption and the column widths of
// NO_DEAL, DATE, COMPANY_NAME, BOND_ID, BOND_NAME, ACCOUNT, PRICE, VOL and MONEY.
QuerySpec LeaseSpec(int command, const char* caption, const std::array<int, 9>& widths) {
  struct Column {
    const char *field, *title, *attributes;
  } const columns[] = {
      {"NO_DEAL", "成交编号", "Align=\"right\" Type=\"number\""}, {"DATE", "成交日期", "Align=\"center\" Type=\"date\""},
      {"COMPANY_NAME", "交易商简称", "Align=\"center\""},        {"BOND_ID", "证券代码", "Align=\"center\""},
      {"BOND_NAME", "证券名称", "Align=\"center\""},             {"ACCOUNT", "成交账户", "Align=\"center\""},
      {"PRICE", "价格", "Type=\"number\" Align=\"right\""},      {"VOL", "数量", "Type=\"number\" Align=\"right\""},
      {"MONEY", "成交金额", "Type=\"number\" Align=\"right\""},
  };
  AnsiString meta = "<Meta>";
  // Widths and columns are paired by index, and the loop runs over the widths. The borrowing
  // window's first width, 103, thus goes to NO_DEAL and its last, 85, to MONEY. A column added or
  // moved in the table needs the same change in both width lists and in the size of the array.
  for (size_t i = 0; i < widths.size(); ++i) {
    const Column& c = columns[i];
    // The leading AnsiString makes the whole chain string concatenation; a literal and the pointer
    // c.field could not be added to each other.
    meta += AnsiString("<") + c.field + " " + c.attributes + " Width=\"" + std::to_string(widths[i]) + "\">" + c.title +
            "</" + c.field + ">";
  }
  meta += "<SEQUENCENO PK=\"SEQUENCENO\" Type=\"number\" Visible=\"false\">序号</SEQUENCENO></Meta>";

  QuerySpec s;
  s.caption = caption;
  s.command = command;
  QueryCondition type = ParticipantTypeCondition("TYPE_COMPANY", "交易商类型：");
  type.labelName = "LableTypeCompany";
  type.anonymous = false;
  QueryCondition participant = ParticipantCondition("NAME_COMPANY", "交易商代码：");
  participant.labelName = "LableIDCompany";
  s.conditions = {SecurityCategoryCondition(), SecurityCodeCondition({"05"}), type, participant, DateFromCondition(),
                  DateToCondition()};
  s.requestOrder = {"TYPE_COMPANY", "NAME_COMPANY", "BOND_TYPE", "BOND_ID", "DATE_START", "DATE_END"};
  s.steps = {"DATE_START", kPageCheck, kThrottleStep};
  s.reply = {Kept("DATE"),  Kept("COMPANY_NAME"), Kept("BOND_ID"), Kept("BOND_NAME"), Kept("ACCOUNT"),
             Kept("PRICE"), Kept("VOL"),          Kept("MONEY"),   Kept("NO_DEAL"),   SequenceNo()};
  s.gridName = "XMLGridBoq";
  s.meta = meta;
  // Set in the shared specification, so the flag holds for both windows alike.
  s.ownParticipantOutsideMSJ = true;
  s.clientSize = {1233, 843};
  return s;
}

}  // namespace

QuerySpec TStockLeaseForm::Spec() {
  return LeaseSpec(3073, "融券明细查询", {103, 84, 89, 86, 83, 92, 85, 84, 85});
}

QuerySpec TStockLeaseMForm::Spec() {
  return LeaseSpec(3074, "出借明细查询", {113, 90, 99, 95, 96, 92, 77, 75, 94});
}

// The unqualified Spec is this class's own. It is static, not virtual, so a derived class has to
// pass its own result to the protected constructor, as TStockLeaseMForm does.
TStockLeaseForm::TStockLeaseForm(QWidget* owner) : TStockLeaseForm(Spec(), owner) {}

TStockLeaseForm::TStockLeaseForm(QuerySpec spec, QWidget* owner) : TPagedQueryForm(std::move(spec), owner) {}

TStockLeaseMForm::TStockLeaseMForm(QWidget* owner) : TStockLeaseForm(Spec(), owner) {}
