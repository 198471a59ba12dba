/*
 * Enters a collateral exchange for a contract and builds its declaration text. Choosing a bond
 * fills its name, basket, discount and valuation, then recomputes that side's guarantee value and
 * the contract's new total; leaving a quantity field repeats the last two steps. The incoming
 * side's controls come from TSFCollateralEntry and the outgoing ones are created here. Check
 * validates the input, and Message adds the outgoing bond to the base class's fields.
 */
#include "Frmsfexchangequotemanageadd.h"

#include "CodeBox.h"

#include "Numbers.h"
#include "Controls.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "Validators.h"
#include "Frmsfexchangequotemanage.h"

namespace {

EntrySpec ExchangeSpec() {
  EntrySpec s;
  s.caption = "三方回购换券申报新增";
  s.width = 750;
  s.height = 648;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = 1189;
  s.success = "三方回购换券申报成功！";
  s.openerKey = TSFExchangeQuoteManage::Key;
  return s;
}

const char kOutQty[] = "换出质押券数量", kOutRange[] = "换出质押数量必须是在0-10亿之间！";
const char kInQty[] = "换入质押券数量", kInRange[] = "换入质押数量必须是在0-10亿之间！";

}  // namespace

TSFExchangeQuoteManageAdd::TSFExchangeQuoteManageAdd(QWidget* owner)
    : TSFCollateralEntry(ExchangeSpec(), {"05", "10", "11", "12", "24", "15"}, owner) {
  QWidget* p = ImagePanel1;
  OBONDID = AddBondList("OBONDID");
  edtOBondName = Shown(new TbsSkinEdit(p, "edtOBondName"));
  edtQty = new TbsSkinEdit(p, "edtQty");
  // Ten characters still admit 1000000000, one more than Check allows, so the range test is
  // needed.
  edtQty->SetMaxLength(10);
  edtQty->SetCharCase(ecUpperCase);
  nBasket = Shown(new TbsSkinEdit(p, "nBasket"));
  OCONVERT = Shown(new TbsSkinEdit(p, "OCONVERT"));
  OFULLVALUE = Shown(new TbsSkinCurrencyEdit(p, "OFULLVALUE"));
  OFULLVALUE->SetDisplayFormat(",0.000");
  OVALUE = Shown(new TbsSkinCurrencyEdit(p, "OVALUE"));
  LayOut({{"换出质押券代码*", OBONDID},
          {"换出质押券简称", edtOBondName},
          {"换出质押券数量(手)*", edtQty},
          {"换出质押券所属篮子", nBasket},
          {"换出折扣率(%)", OCONVERT},
          {"换出全价估值(元)", OFULLVALUE},
          {"换出债券担保价值(元)", OVALUE}});
  BONDID->OnChange = [this](QObject*) {
    if (TakeTypedCode(BONDID)) return;  // the entry's own change did the rest
    // ShowBond must come first: the guarantee value is computed from the discount and valuation it
    // puts in the fields.
    ShowBond(BONDID, edtNBondName, edtBasket, NCONVERT, NFULLVALUE);
    UpdateInGuaranteeValue();
    UpdateNewTotal();
  };
  OBONDID->OnChange = [this](QObject*) {
    if (TakeTypedCode(OBONDID)) return;
    ShowBond(OBONDID, edtOBondName, nBasket, OCONVERT, OFULLVALUE);
    UpdateOutGuaranteeValue();
    UpdateNewTotal();
  };
  // Computed on leaving the field, so a half-typed quantity raises no message.
  NewQTY->OnExit = [this](QObject*) {
    UpdateInGuaranteeValue();
    UpdateNewTotal();
  };
  edtQty->OnExit = [this](QObject*) {
    UpdateOutGuaranteeValue();
    UpdateNewTotal();
  };
  Prepare();
}

namespace {
// One side's guarantee value: "0.00" without a valuation, unchanged without a quantity.
void UpdateSide(TbsSkinEdit* discount, TbsSkinCurrencyEdit* valuation, TbsSkinEdit* quantity,
                TbsSkinCurrencyEdit* value, long long low, const char* nonInteger, const char* range) {
  const AnsiString v = Trim(valuation->Text());
  // Tested before the quantity, so a missing valuation gives "0.00" even when the quantity is
  // blank.
  if (v.empty() || v == "0") {
    value->SetText("0.00");
    return;
  }
  if (Trim(quantity->Text()).empty()) return;
  try {
    value->SetText(TSFCollateralEntry::GuaranteeValue(discount->Text(), v, quantity->Text(), low, nonInteger, range));
  } catch (const std::exception& e) {
    value->SetText("0.00");
    ShowException(e);
  }
}
}  // namespace

void TSFExchangeQuoteManageAdd::UpdateOutGuaranteeValue() {
  // At least 1 must go out, while the incoming side below accepts 0.
  UpdateSide(OCONVERT, OFULLVALUE, edtQty, OVALUE, 1, kOutQty, kOutRange);
}

void TSFExchangeQuoteManageAdd::UpdateInGuaranteeValue() {
  UpdateSide(NCONVERT, NFULLVALUE, NewQTY, NVALUE, 0, kInQty, kInRange);
}

// With 500 coming in, 300 going out and an old total of 2000 the new total is 2200.00.
void TSFExchangeQuoteManageAdd::UpdateNewTotal() {
  try {
    NALLVALUE->SetText(FormatFloat("0.00", (Amount(NVALUE) - Amount(OVALUE)) + Amount(OALLVALUE)));
  } catch (const std::exception& e) {
    NALLVALUE->SetText("0.00");
    ShowException(e);
  }
}

void TSFExchangeQuoteManageAdd::Fill() {
  TSFCollateralEntry::Fill();
  // The outgoing quantity starts as the contract's BOND_NUM, set after the base class has done its
  // own filling.
  edtQty->SetText(Attr("BOND_NUM"));
}

void TSFExchangeQuoteManageAdd::Check() {
  const AnsiString out = Trim(edtQty->Text()), in = Trim(NewQTY->Text());
  CheckNotEmpty(out, "请输入换出质押数量");
  CheckNotEmpty(in, "请输入换入质押数量");
  CheckInput(BONDID->ItemIndex() >= 0, "请输入换入质押券代码！");
  CheckInput(OBONDID->ItemIndex() >= 0, "请输入换出质押券代码！");
  CheckNotEmpty(Trim(edtBasket->Text()), "换入质押券无所属篮子");
  CheckTraderCode(edtOppTrader->Text(), {"请输入对手方交易员代码", "对手方交易员代码必须为6位",
                                         "对手方交易员代码第一位必须为大写字母", "对手方交易员代码后5位必须是数字"});
  CheckNotEmpty(Trim(edtFirmID->Text()), "交易单元号不能为空！");
  CheckInput(IsBondItem(BONDID->Text()), "换入质押券代码输入错误,请重新选择！");
  CheckInput(IsBondItem(OBONDID->Text()), "换出质押券代码输入错误,请重新选择！");
  // The integer tests stand before StrToInt, so a malformed number gets its own message instead of
  // a conversion error.
  CheckInteger(out, "换出质押数量" + out + "不是正确的数值！");
  const long long o = StrToInt(out);
  CheckInput(o >= 1 && o <= 999999999, kOutRange);
  CheckInteger(in, "换入质押数量" + in + "不是正确的数值！");
  const long long n = StrToInt(in);
  CheckInput(n >= 0 && n <= 999999999, kInRange);
}

AnsiString TSFExchangeQuoteManageAdd::Message() {
  // The basket test is made here, not in Check, so it stops the declaration while its text is
  // being built.
  if (!InSelectedBasket(ItemCode(BONDID->Text()))) throw AppException("换入质押券不在已选篮子！");
  std::vector<AnsiString> f = CommonMessage(ItemCode(BONDID->Text()));
  // Appended in this order after the base fields: outgoing code, outgoing quantity and two empty
  // fields, which keep their places in the text.
  for (const AnsiString& v : {ItemCode(OBONDID->Text()), Trim(edtQty->Text()), AnsiString(), AnsiString()})
    f.push_back(v);
  return JoinFields(f);
}
