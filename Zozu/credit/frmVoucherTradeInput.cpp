/*
 * Takes the entry of one voucher trade, computes its notional and settlement amount and sends it
 * as "~"-joined fields. Leaving QTY or PRICE recomputes the amounts, and btn_commitClick does so
 * once more before ValidateInput, since the checks and DeclarationText read the computed fields
 * from the screen. The base class's commit is reached only after the checks pass; Submit then
 * sends the text and Succeeded closes the window and reloads the list. FVoucherItems mirrors the
 * entries of BONDID, so that a typed text can be checked against them.
 */
#include "frmVoucherTradeInput.h"

#include <QHBoxLayout>

#include <algorithm>

#include "CodeBox.h"
#include "CreditShapes.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "Submit.h"
#include "StockString.h"
#include "TextFields.h"
#include "Validators.h"
#include "frmVoucherTradeManage.h"

namespace {

EntrySpec InputSpec() {
  EntrySpec s;
  s.caption = "凭证协商成交报价录入";
  s.width = 437;
  s.height = 295;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = TVoucherTradeInput::CommandNo;
  s.openerKey = TVoucherTradeManageForm::Key;
  return s;
}

// A max of 0 sets no limit; letters are turned to upper case unless upper is false.
TbsSkinEdit* NewEdit(QWidget* p, const char* name, int max, bool upper = true) {
  auto* e = new TbsSkinEdit(p, name);
  if (max > 0) e->SetMaxLength(max);
  if (upper) e->SetCharCase(ecUpperCase);
  return e;
}

// A field with its unit after it.
QWidget* WithUnit(QWidget* p, QWidget* field, const AnsiString& unit) {
  // The field moves into the new panel, and the caller passes that panel to AddField in its place.
  auto* box = new TbsSkinPanel(p, "");
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  field->setParent(box);
  row->addWidget(field, 1);
  auto* label = new TLabel(box, "");
  label->SetCaption(unit);
  row->addWidget(label);
  return box;
}

// Raises instead of returning a default, so a bad text cannot enter the amounts as 0.
long double Number(const AnsiString& text) {
  long double v = 0;
  if (!TryStrToFloat(text, v)) throw AppException("'" + text + "' is not a valid floating point value");
  return v;
}

}  // namespace

TVoucherTradeInput::TVoucherTradeInput(QWidget* owner) : TEntryForm(InputSpec(), owner) {
  QWidget* p = ImagePanel1;
  BONDID = AddField("证券代码", new TbsSkinComboBox(p, "BONDID"));
  BONDID->SetStyle(csDropDown);
  BONDID->SetSorted(true);
  edtNBondName = AddField("证券简称", NewEdit(p, "edtNBondName", 15, false));
  edtNBondName->setEnabled(false);
  REQUESTNO = AddField("约定号", NewEdit(p, "REQUESTNO", 3));
  DIR = AddField("买卖方向", new TbsSkinComboBox(p, "DIR"));
  DIR->SetStyle(csDropDownList);
  DIR->Items.Add("买入");
  DIR->Items.Add("卖出");
  // No direction is preselected, so the user has to choose one before ValidateInput passes.
  DIR->SetItemIndex(-1);
  ACCOUNT = AddField("证券账户", NewEdit(p, "ACCOUNT", 10));
  FIRMID = AddField("交易单元号", NewEdit(p, "FIRMID", 5));
  OTHERTRADER = AddField("对手方交易员", NewEdit(p, "OTHERTRADER", 6));
  // Created apart from AddField, because the member must point to the edit itself and not to the
  // panel that WithUnit returns.
  Capital = NewEdit(p, "Capital", 0, false);
  Capital->setEnabled(false);
  AddField("名义本金", WithUnit(p, Capital, "万元"));
  QTY = NewEdit(p, "QTY", 10);
  AddField("数量", WithUnit(p, QTY, "千元面额"));
  expectAmount = NewEdit(p, "expectAmount", 16, false);
  expectAmount->setEnabled(false);
  AddField("结算金额", WithUnit(p, expectAmount, "元"));
  PRICE = NewEdit(p, "PRICE", 7, false);
  AddField("价格", WithUnit(p, PRICE, "元"));
  ABSSPEED = AddField("清算速度", new TLabel(p, "ABSSPEED"));
  ABSSPEED->SetCaption("T+0");
  settleMode = AddField("清算方式", NewEdit(p, "settleMode", 0, false));
  settleMode->SetText("RTGS");
  settleMode->setEnabled(false);
  SETTLEDATE = AddField("结算日期", new TbsSkinDateEdit(p, "SETTLEDATE"));
  SETTLEDATE->setEnabled(false);
  btn_commit->SetCaption("确定(&O)");
  btn_close->SetCaption("关闭(&C)");

  BONDID->OnChange = [this](QObject* s) { BONDIDChange(s); };
  QTY->OnExit = [this](QObject* s) { QTYExit(s); };
  PRICE->OnExit = [this](QObject* s) { PRICEExit(s); };

  LoadVoucherList();
  // The T+0 settlement date of the trading dates; left blank when they hold none.
  try {
    SETTLEDATE->SetDate(CdsTradingDay());
  } catch (const std::exception&) {
    SETTLEDATE->SetDate(kCdsNoDate);
  }
}

void TVoucherTradeInput::FormShow(QObject* Sender) {
  TEntryForm::FormShow(Sender);
  LoadVoucherList();
}

// The box and FVoucherItems are cleared and filled together; an entry missing from FVoucherItems
// would be refused by ValidateInput although the box offers it.
void TVoucherTradeInput::LoadVoucherList() {
  FVoucherItems.clear();
  BONDID->Items.Clear();
  for (const AnsiString& entry : ListedSecurityEntries([](const AnsiString& product) { return product == "12"; })) {
    BONDID->Items.Add(entry);
    FVoucherItems.push_back(entry);
  }
}

void TVoucherTradeInput::BONDIDChange(QObject*) {
  if (TakeTypedCode(BONDID)) return;  // the entry's own change did the rest
  // The price was typed for the voucher chosen before, so it is not carried over to another one.
  PRICE->SetText("");
  const AnsiString text = Trim(BONDID->Text());
  // The list drops down only while fewer than six characters stand in a focused box, that is,
  // while a code is still being typed.
  if (text.size() < 6 && BONDID->hasFocus()) DropDownCodeList(BONDID);
  edtNBondName->SetText(CdsSecurityName(text.substr(0, 6)));
}

void TVoucherTradeInput::ComputeAmounts() {
  const AnsiString qty = Trim(QTY->Text()), price = Trim(PRICE->Text());
  if (qty.empty()) return;
  const double capital = static_cast<double>(Number(qty)) * 1000 * 0.0001;
  const double amount = price.empty() ? 0 : static_cast<double>(Number(price)) * capital * 10000 * 0.01;
  Capital->SetText(FormatFloat("0.00", capital));
  expectAmount->SetText(FormatFloat("0.00", amount));
}

// Shared by both fields: QTY must be an integer, PRICE a number. An empty text passes, so the user
// can leave a field unfilled for now; a bad one is reported and then cleared.
void TVoucherTradeInput::AmountsOnExit(TbsSkinEdit* left) {
  try {
    const AnsiString text = Trim(left->Text());
    if (!text.empty()) {
      if (left == QTY)
        CheckInteger(text, "数量" + text + "不是正确的数值");
      else
        CheckFloat(text, "价格" + text + "不是正确的数值");
    }
    ComputeAmounts();
  } catch (const std::exception& e) {
    ShowExceptionOwned(this, e);
    left->SetText("");
  }
}

void TVoucherTradeInput::QTYExit(QObject*) { AmountsOnExit(QTY); }
void TVoucherTradeInput::PRICEExit(QObject*) { AmountsOnExit(PRICE); }

// Every check raises at its first failure and the single catch shows the message, so the order of
// the lines decides which fault the user hears of first. Missing inputs come before most of the
// format checks.
bool TVoucherTradeInput::ValidateInput() {
  try {
    const AnsiString bond = Trim(BONDID->Text()), request = Trim(REQUESTNO->Text()), qty = Trim(QTY->Text()),
                     price = Trim(PRICE->Text()), account = Trim(ACCOUNT->Text()), unit = Trim(FIRMID->Text());
    CheckInput(BONDID->ItemIndex() >= 0, "请选择证券代码！");
    CheckNotEmpty(request, "请输入约定号！");
    CheckNotEmpty(qty, "请输入数量！");
    CheckNotEmpty(price, "请输入价格！");
    CheckNotEmpty(Trim(Capital->Text()), "请输入名义本金！");
    CheckNotEmpty(account, "请输入证券账户！");
    CheckNotEmpty(unit, "交易单元号不能为空！");
    CheckAccountId(account, {"请输入证券账户！", "证券账户长度必须为10位！", "证券账户第一位必须是大写字母！",
                             "证券账户后9位必须是数字！"});
    CheckTradingUnit(unit, {"交易单元号不能为空！", "交易单元号长度必须为5位！", "交易单元号必须是数字！"});
    CheckNotEmpty(Trim(OTHERTRADER->Text()), "请输入对手方交易员！");
    CheckInput(DIR->ItemIndex() >= 0, "请选择买卖方向！");
    // BONDID accepts typed text, so the whole text must equal a loaded entry; a bare code is not
    // enough.
    CheckInput(std::find(FVoucherItems.begin(), FVoucherItems.end(), bond) != FVoucherItems.end(),
               "证券代码输入错误,请重新选择！");
    // Both bounds are included: 999999999 passes and 1000000000 is refused.
    CheckIntegerRange(qty, 1, 999999999, "数量" + qty + "不是正确的数值！", "数量必须是在0-10亿之间！");
    CheckInput(request.size() == 3, "约定号长度必须为3位！");
    const AnsiString badRequest = "约定号" + request + "不是正确的数值！";
    CheckInteger(request, badRequest);
    // This bars a sign: "-12" has the right length of three but stops here at the latest.
    CheckInput(request.find_first_not_of("0123456789.% ") == AnsiString::npos, badRequest);
    // 13 digits, the point and 2 decimals make the 16 characters allowed.
    CheckInput(Trim(expectAmount->Text()).size() <= 16, "保护费最大支持13位整数和2位小数");
    CheckFloat(price, "价格" + price + "不是正确的数值！");
    const long double value = Number(price);
    // Both bounds are excluded, so 0 and 1000 are refused.
    CheckInput(value > 0 && value < 1000, "价格必须是在0-1000之间！");
    const size_t dot = price.find('.');
    // Counts the characters after the point: "99.125" has 6 - 2 - 1 = 3 and passes, "99.1250" has
    // 4 and is refused.
    CheckInput(dot == AnsiString::npos || price.size() - dot - 1 <= 3, "价格大于零,并且小数点后最多为3位小数！");
    return true;
  } catch (const std::exception& e) {
    ShowExceptionOwned(this, e);
    return false;
  }
}

void TVoucherTradeInput::btn_commitClick(QObject* Sender) {
  // The amounts follow the quantity and price as they stand now, also a price typed without
  // leaving its field.
  try {
    ComputeAmounts();
  } catch (const std::exception&) {
    // a text that does not convert is refused by the checks below
  }
  if (!ValidateInput()) return;
  TEntryForm::btn_commitClick(Sender);
}

// The fields carry no names, so their order is their meaning. With the amounts worked out above,
// the text ends in "98.5~500~50.00~492500.00~" and the agreement number. Only the six-character
// code of the voucher entry is sent.
AnsiString TVoucherTradeInput::DeclarationText() const {
  const AnsiString dir = DIR->ItemIndex() == 0 ? "B" : DIR->ItemIndex() == 1 ? "S" : "";
  const std::vector<AnsiString> fields = {Trim(BONDID->Text()).substr(0, 6), dir, Trim(OTHERTRADER->Text()),
                                          Trim(ACCOUNT->Text()), Trim(FIRMID->Text()), Trim(PRICE->Text()),
                                          Trim(QTY->Text()), Trim(Capital->Text()), Trim(expectAmount->Text()),
                                          Trim(REQUESTNO->Text())};
  AnsiString text;
  for (size_t i = 0; i < fields.size(); ++i) text += (i ? "~" : "") + fields[i];
  return text;
}

// The record handed in is not used; the text comes from the controls and is kept in FResultXml as
// sent.
AnsiString TVoucherTradeInput::Submit(const AnsiString&) {
  FResultXml = DeclarationText();
  SubmitText(http, FResultXml, servlet::kQuote, CommandNo);
  return http->GetResult();
}

// "OK" means the declaration found its counterpart at once; any other reply means it was only
// recorded. The reload is needed when the list was already open, since activating a window does
// not run its constructor again.
void TVoucherTradeInput::Succeeded(const AnsiString& reply) {
  ShowInfoOwned(this, reply == "OK" ? "匹配成功！" : "录入成功！");
  close();
  auto* list = qobject_cast<TVoucherTradeManageForm*>(OpenOrActivateWindow(
      TVoucherTradeManageForm::Key, [] { return static_cast<QWidget*>(new TVoucherTradeManageForm()); }, true, false));
  if (list) list->RefreshData();
}
