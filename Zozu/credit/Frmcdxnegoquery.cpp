/*
 * Implements the paged query of concluded trades in two layers. TCreditNegoQueryForm holds the
 * behaviour: visibility by role, the check of the trade number, the Enter key's path through the
 * dates and the mapping of conditions to request values. TCDXNegoQueryForm adds only the spec with
 * command 3221, its conditions and the trade layout.
 */
#include "Frmcdxnegoquery.h"

#include <QKeyEvent>

#include <cstdlib>

#include "Numbers.h"
#include "CDXRecords.h"
#include "KitCommon.h"
#include "Messages.h"
#include "QueryConditions.h"
#include "Validators.h"

namespace {

// Places in the request order without a condition of their own; RequestValue supplies their
// values.
const AnsiString kBuyer = "#BUYER", kSeller = "#SELLER", kNoSecurity = "#SECURITY";

}  // namespace

QuerySpec TCDXNegoQueryForm::Spec() {
  QuerySpec s;
  s.caption = "合约成交查询";
  s.command = 3221;
  s.conditions = {CodeComboCondition("bsType", "成交类型：", "CDX_DEAL"),
                  ParticipantCondition("NAME_COMPANY", "对手方交易商代码："),
                  TextCondition("edtExceNo", "成交编号：", 10),
                  ParticipantCondition("bsZHGSupp", "买方交易商代码："),
                  ParticipantCondition("bsYHGSupp", "卖方交易商代码："),
                  DateFromCondition("DATE_START", "开始日期："),
                  DateToCondition("DATE_END", "结束日期：")};
  s.requestOrder = RequestOrder();
  s.steps = {kThrottleStep, "DATE_START", kPageCheck};
  s.reply = CDXTradeLayout();
  s.gridName = "XMLGridBoq";
  s.meta = CDXTradeMeta();
  s.infoColumns = {};
  s.keepPageOnFailure = true;
  s.clientSize = {818, 559};
  return s;
}

// Seven values, and RequestValue must be able to answer each name. A spec that uses this order
// needs conditions with the same names.
std::vector<AnsiString> TCreditNegoQueryForm::RequestOrder() {
  return {kBuyer, kSeller, kNoSecurity, "edtExceNo", "DATE_START", "DATE_END", "bsType"};
}

TCDXNegoQueryForm::TCDXNegoQueryForm(QWidget* owner) : TCreditNegoQueryForm(Spec(), owner) {}

TCreditNegoQueryForm::TCreditNegoQueryForm(QuerySpec spec, QWidget* owner) : TPagedQueryForm(std::move(spec), owner) {
  if (IsNotUserRoleMSJ()) {
    Conditions->HideCondition("bsZHGSupp");
    Conditions->HideCondition("bsYHGSupp");
  } else {
    Conditions->HideCondition("NAME_COMPANY");
    Conditions->HideCondition("edtExceNo");
  }
  // The result is used without a null test, so each spec must contain edtExceNo and both dates,
  // even where the role hides the number.
  Conditions->Edit("edtExceNo")->OnExit = [this](QObject*) { edtExceNoExit(); };
  Conditions->Date("DATE_START")->installEventFilter(this);
  Conditions->Date("DATE_END")->installEventFilter(this);
  AfterReset();
}

// Here the counterparty list is the source, so it must be filled even for roles that don't see it.
void TCreditNegoQueryForm::AfterReset() {
  Conditions->CopyChoices("NAME_COMPANY", "bsZHGSupp");
  Conditions->CopyChoices("NAME_COMPANY", "bsYHGSupp");
}

// "12" passes, and so does " 0 " after trimming, whereas "abc" and "-3" empty the field. It is
// emptied before the message, so leaving the field again finds nothing to complain about.
void TCreditNegoQueryForm::edtExceNoExit() {
  TbsSkinEdit* edit = Conditions->Edit("edtExceNo");
  const AnsiString t = Trim(edit->Text());
  if (t.empty() || t == "0") return;
  try {
    CheckInteger(t, "成交编号不正确");
    CheckInput(StrToInt(t) > 0, "成交编号必须大于零！");
  } catch (const std::exception& e) {
    edit->SetText("");
    ShowInfoOwned(this, ExceptionMessage(e));
  }
}

bool TCreditNegoQueryForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Return is the main key and Enter the keypad's. Start date leads to end date, and end date to
    // the query button; returning true keeps the key from the date field.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == Conditions->Date("DATE_START")) Conditions->Date("DATE_END")->setFocus();
      else if (watched == Conditions->Date("DATE_END")) QueryButton->setFocus();
      else return TPagedQueryForm::eventFilter(watched, event);
      return true;
    }
  }
  return TPagedQueryForm::eventFilter(watched, event);
}

// One chosen counterparty fills both buyer and seller. The trade number is sent only for roles
// that see its field; the others send it empty, so a hidden text can't narrow their result.
AnsiString TCreditNegoQueryForm::RequestValue(const AnsiString& name) {
  const bool own = IsNotUserRoleMSJ();
  if (name == kBuyer) return TPagedQueryForm::RequestValue(own ? "NAME_COMPANY" : "bsZHGSupp");
  if (name == kSeller) return TPagedQueryForm::RequestValue(own ? "NAME_COMPANY" : "bsYHGSupp");
  if (name == kNoSecurity) return "";
  if (name == "edtExceNo" && !own) return "";
  return TPagedQueryForm::RequestValue(name);
}

QWidget* CreateCDXNegoQueryForm() { return new TCDXNegoQueryForm(); }
