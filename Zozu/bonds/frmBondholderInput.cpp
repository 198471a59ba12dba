/*
 * Runs the entry windows for put-backs, their cancellations, conversions and exchanges from one
 * class, with a BondholderVariant deciding boxes, checks and sent fields. The constructor builds
 * the boxes, FormShow fills the bond and account lists, and choosing a bond or an account fills
 * the boxes that depend on it. ValidateInput checks what DeclarationText then joins. After a
 * successful declaration the matching list window is opened and loaded through HttpQuery, apart
 * from the client that sent the declaration.
 */
#include "frmBondholderInput.h"

#include <QHBoxLayout>

#include "BondConnect.h"
#include "BondLists.h"

#include "CodeBox.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "KitCommon.h"
#include "Messages.h"
#include "FloatFormat.h"
#include "Numbers.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "Validators.h"
#include "frmBondholderManage.h"

namespace {

// Caption, width and declaration number come from the variant; the rest is common to the windows.
EntrySpec InputSpec(const BondholderVariant& v) {
  EntrySpec s;
  s.caption = v.inputCaption;
  s.width = v.width;
  s.height = 230;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = v.declaration;
  s.success = "录入成功！";
  return s;
}


// The quantity is a whole number from 1 below a thousand million; the price a number above
// zero with at most three decimals.
void CheckQuantity(const AnsiString& word, const AnsiString& qty) {
  CheckIntegerRange(qty, 1, 999999999, word + "数量" + qty + "不是正确的数值！", word + "数量必须是在0-10亿之间！");
}

void CheckPrice(const AnsiString& word, const AnsiString& price) {
  long double v = 0;
  CheckInput(TryStrToFloat(price, v), word + "价格" + price + "不是正确的数值！");
  const size_t dot = price.find('.');
  // Decimals are counted in the text, not in the value: "100.125" has 7 - 3 - 1 = 3 and passes,
  // while "100.1250" has 4 and is refused. A price without a dot has just to be above zero.
  if (dot != AnsiString::npos)
    CheckInput(v > 0 && price.size() - dot - 1 <= 3, word + "价格大于零,并且小数点后最多为3位小数！");
  else
    CheckInput(v > 0, word + "价格必须大于零！");
}

// An empty text passes, so the caller checks the length first.
bool AllDigits(const AnsiString& t) {
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// One map serves the entry windows together. FillAccountList empties and refills it, so it holds
// the accounts of the window filled last.
std::map<AnsiString, AnsiString>& TBondholderInput::AccountUnitMap() {
  static std::map<AnsiString, AnsiString> map;
  return map;
}

TBondholderInput::TBondholderInput(const AnsiString& key, QWidget* owner)
    : TEntryForm(InputSpec(*FindBondholderVariant(key)), owner), variant_(*FindBondholderVariant(key)) {
  const BondholderVariant& v = variant_;
  HttpQuery = new THttpClient(this);
  if (v.kind == BondholderKind::Conversion) {
    auto* group = new TbsSkinGroupBox(ImagePanel1, "bsSkinGroupBox1");
    group->SetCaption("申报类型");
    auto* row = new QHBoxLayout(group);
    auto* rbRight = new TbsSkinCheckRadioBox(group, "rbRight");
    rbRight->SetRadio(true);
    rbRight->SetCaption("冻结");
    auto* rbLeft = new TbsSkinCheckRadioBox(group, "rbLeft");
    rbLeft->SetRadio(true);
    rbLeft->SetCaption("解冻");
    rbRight->SetChecked(true);
    // Both choices are disabled with the first one checked, so the group is for display;
    // DeclarationText does not read it and sends a constant "C".
    rbRight->setEnabled(false);
    rbLeft->setEnabled(false);
    row->addWidget(rbRight);
    row->addWidget(rbLeft);
    Body->insertWidget(0, group);
  }
  edtTrader = AddField("交易员代码", UpperEdit(ImagePanel1, "edtTrader", 6, false));
  // One of the two account boxes is made, and later code tells which by testing AccountBox for
  // null. The conversion and CP branches of ValidateInput use AccountEdit, so their variants must
  // have typedAccount set.
  if (v.typedAccount) {
    AccountEdit = AddField("证券账户", UpperEdit(ImagePanel1, "ACCOUNTID", 10, true));
  } else {
    AccountBox = AddField("证券账户", new TbsSkinComboBox(ImagePanel1, "ACCOUNTID"));
    AccountBox->SetStyle(csDropDownList);
    AccountBox->SetSorted(true);
    AccountBox->OnChange = [this](QObject* s) { ACCOUNTIDChange(s); };
  }
  // With a typed account the unit is typed too; with a chosen one it is filled by ACCOUNTIDChange.
  FIRMID = AddField(v.cp ? "交易单元号" : "交易席位", UpperEdit(ImagePanel1, "FIRMID", v.typedAccount ? 5 : 0, v.typedAccount));
  BONDID = AddField("证券代码", new TbsSkinComboBox(ImagePanel1, "BONDID"));
  BONDID->SetStyle(csDropDown);
  BONDID->SetSorted(true);
  BONDID->setMaxVisibleItems(8);
  BONDID->OnChange = [this](QObject* s) { BONDIDChange(s); };
  edtNBondName = AddField("证券简称", UpperEdit(ImagePanel1, "edtNBondName", 15, false));
  // The put-back code is typed on the member side of the cancellations, hidden in their CP twin.
  const bool typedCode = v.kind == BondholderKind::PutBackCancel && !v.cp;
  edtHSCode = UpperEdit(ImagePanel1, v.kind == BondholderKind::Exchange ? "edtHGCode" : "edtHSCode",
                   v.cp && v.kind != BondholderKind::Conversion && v.kind != BondholderKind::Exchange ? 10 : 6,
                   typedCode);
  // The CP twins of the put-backs and their cancellations neither show nor check the code.
  const bool putBackCp = v.cp && (v.kind == BondholderKind::PutBack || v.kind == BondholderKind::PutBackCancel);
  // Hidden does not mean unused: BONDIDChange still fills the code, and the CP cancellation sends
  // it.
  if (putBackCp)
    edtHSCode->hide();
  else
    AddField(v.codeLabel, edtHSCode);
  auto* qtyBox = new TbsSkinPanel(ImagePanel1, "QtyPanel");
  auto* qtyRow = new QHBoxLayout(qtyBox);
  qtyRow->setContentsMargins(0, 0, 0, 0);
  QTY = UpperEdit(qtyBox, "QTY", v.kind == BondholderKind::Conversion ? 9 : 10, true);
  UnitLabel = new TLabel(qtyBox, "UnitLabel");
  UnitLabel->SetCaption(v.unitWord);
  qtyRow->addWidget(QTY, 1);
  qtyRow->addWidget(UnitLabel);
  AddField(v.qtyLabel, qtyBox);
  PRICE = UpperEdit(ImagePanel1, "PRICE", 10, false);
  // The cancellations send no price: theirs stays hidden.
  if (v.kind == BondholderKind::PutBackCancel) {
    PRICE->SetText("0");
    PRICE->hide();
  } else {
    AddField(v.word + "价格", PRICE);
  }
  btn_commit->SetCaption("确定(&O)");
  btn_close->SetCaption("关闭(&C)");
}

void TBondholderInput::FormShow(QObject*) {
  FillBondList();
  FillAccountList();
  edtTrader->SetText(Trim(GetNthField(InitData.TraderInfo(), "~", 1)));
}

void TBondholderInput::FillBondList() {
  // The entries are kept beside the combo box so that ValidateInput can compare the typed text
  // with them.
  FBondEntries = BondholderBondEntries();
  BONDID->Items.Clear();
  for (const AnsiString& e : FBondEntries) BONDID->Items.Add(e);
}

// The user's accounts, the default one selected (none when the default is not among them),
// its trading unit shown.
void TBondholderInput::FillAccountList() {
  if (AccountBox == nullptr) return;
  // Clearing first keeps units of accounts no longer offered from being found again.
  AccountUnitMap().clear();
  FillOtoAccounts(AccountBox, AccountUnitMap());
  if (!InitData.AccountList().empty()) ACCOUNTIDChange(AccountBox);
}

void TBondholderInput::ACCOUNTIDChange(QObject*) {
  if (AccountBox == nullptr) return;
  auto it = AccountUnitMap().find(AccountBox->Text());
  // Using find instead of the index operator keeps unknown accounts from being added to the shared
  // map. No selection or no match blanks the unit.
  FIRMID->SetText(AccountBox->ItemIndex() < 0 || it == AccountUnitMap().end() ? AnsiString() : it->second);
}

void TBondholderInput::BONDIDChange(QObject*) {
  if (TakeTypedCode(BONDID)) return;  // the entry's own change did the rest
  const AnsiString t = Trim(BONDID->Text());
  // With fewer than six characters the code is still incomplete, so the list opens to choose from,
  // but not while the box is invisible.
  if (t.size() < 6 && BONDID->isVisible()) DropDownCodeList(BONDID);
  const AnsiString code = t.substr(0, 6);
  edtNBondName->SetText(ListedSecurityField(code, 2));
  // The cancellations take item 16 instead of the variant's price item. It goes into a hidden box
  // and is not sent: DeclarationText writes "0" for them.
  PRICE->SetText(variant_.kind == BondholderKind::PutBackCancel ? ListedSecurityField(code, 16) : ListedSecurityField(code, variant_.priceItem));
  // The member side of the cancellations keeps the put-back code as typed.
  if (!(variant_.kind == BondholderKind::PutBackCancel && !variant_.cp))
    edtHSCode->SetText(ListedSecurityField(code, variant_.codeItem));
}

AnsiString TBondholderInput::AccountText() const {
  // A chosen account is trimmed here, a typed one is returned as it stands; DeclarationText trims
  // either.
  return AccountBox ? (AccountBox->ItemIndex() < 0 ? AnsiString() : Trim(AccountBox->Text())) : AccountEdit->Text();
}

void TBondholderInput::ValidateInput() {
  const BondholderVariant& v = variant_;
  const bool cancel = v.kind == BondholderKind::PutBackCancel;
  const AnsiString qtyWord = cancel ? "回售" : v.word;
  const AnsiString unit = Trim(FIRMID->Text()), qty = Trim(QTY->Text()), price = Trim(PRICE->Text());
  const AnsiString code = Trim(edtHSCode->Text());
  // This reads AccountEdit and so must not be called in the member-side branch, where the account
  // comes from the list.
  auto accountShape = [&] {
    AccountMessages m;
    m.empty = m.length;  // blanks alone are an account of the wrong length
    CheckAccountId(AccountEdit->Text(), m);
    CheckTradingUnit(unit);
  };
  auto bondSelected = [&] { CheckInput(BONDID->ItemIndex() >= 0, "请选择证券代码！"); };
  auto quantityGiven = [&] { CheckNotEmpty(qty, "请输入" + qtyWord + "数量！"); };
  auto priceGiven = [&] {
    if (!cancel) CheckNotEmpty(price, v.word + "价格不能为空！");
  };
  auto codeGiven = [&] {
    // The CP windows skip the code check entirely, the CP conversion included.
    if (v.cp) return;
    if (cancel) {
      // Length comes before content: "12345" fails here, "12345a" passes here and fails the digit
      // check.
      CheckInput(code.size() == 6, "回售代码应该为6位数字！");
      CheckInput(AllDigits(code), "回售代码应该为数字！");
    } else {
      CheckNotEmpty(code, v.word + "代码不能为空！");
    }
  };
  auto numbers = [&] {
    const AnsiString bond = BONDID->Text();
    // The text must equal a whole entry of the list. A selected entry that was edited afterwards
    // is refused even if its first six characters are still right.
    CheckInput(std::find(FBondEntries.begin(), FBondEntries.end(), bond) != FBondEntries.end(),
               "证券代码输入错误,请重新选择！");
    CheckQuantity(qtyWord, qty);
    if (!cancel) CheckPrice(v.word, price);
  };

  CheckNotEmpty(Trim(edtTrader->Text()), "交易员代码不能为空！");
  // The three branches differ in the order of the checks, which decides the message shown first
  // when several boxes are wrong. A conversion looks at the account's shape last, the other CP
  // windows right after the unit, and the remaining windows not at all.
  if (v.kind == BondholderKind::Conversion) {
    CheckNotEmpty(Trim(AccountEdit->Text()), "请输入证券账户！");
    CheckNotEmpty(unit, "交易单元号不能为空！");
    bondSelected();
    quantityGiven();
    codeGiven();
    priceGiven();
    accountShape();
  } else if (v.cp) {
    CheckInput(!AccountEdit->Text().empty(), "请输入证券账户！");
    CheckNotEmpty(unit, "交易单元号不能为空！");
    accountShape();
    bondSelected();
    quantityGiven();
    priceGiven();
  } else {
    CheckInput(AccountBox->ItemIndex() >= 0, "请选择证券账户！");
    CheckNotEmpty(unit, "交易单元号不能为空！");
    bondSelected();
    quantityGiven();
    codeGiven();
    priceGiven();
  }
  // Values are checked after the presence checks, so an empty box gets its own message instead of
  // a complaint about a wrong number.
  numbers();
}

AnsiString TBondholderInput::DeclarationText() const {
  const BondholderVariant& v = variant_;
  // The security comes from the selected entry, not from the typed text; without a selection the
  // field is empty.
  const AnsiString bond = BONDID->ItemIndex() < 0 ? AnsiString() : Trim(BONDID->Items[BONDID->ItemIndex()]).substr(0, 6);
  // Six fields are common: security, "S", quantity, price, account, unit. A cancellation adds the
  // put-back code as the seventh and a conversion adds "C"; put-backs and exchanges stay at six.
  std::vector<AnsiString> fields = {bond, "S", Trim(QTY->Text()),
                                    v.kind == BondholderKind::PutBackCancel ? AnsiString("0") : Trim(PRICE->Text()),
                                    Trim(AccountText()), Trim(FIRMID->Text())};
  if (v.kind == BondholderKind::PutBackCancel) fields.push_back(Trim(edtHSCode->Text()));
  if (v.kind == BondholderKind::Conversion) fields.push_back("C");
  return JoinFields(fields);
}

AnsiString TBondholderInput::Submit(const AnsiString&) {
  FResultXml = DeclarationText();
  return SendDeclaration(http, Spec().command, FResultXml);
}

void TBondholderInput::Succeeded(const AnsiString&) {
  ShowInfoOwned(this, Spec().success);
  close();
  RefreshListWindow();
}

// The list window of the variant opened or activated (a member-side one made now loads itself
// first), then loaded through this window's own client, declarations of one number shown twice.
void TBondholderInput::RefreshListWindow() {
  try {
    TBondholderManage* list = OpenBondholderList(variant_);
    HttpQuery->SetParameter("cmd", std::to_string(variant_.query) + GetParticipantIdOfUser());
    HttpQuery->SendQuiet(servlet::kQuery, "");
    const AnsiString reply = HttpQuery->GetResult();
    if (list) list->ShowReply(reply, true);
  } catch (const std::exception& e) {
    // The declaration has already been reported as successful here, so a failed reload is shown
    // and goes no further.
    ShowException(e);
  }
}

QWidget* CreateBondholderInput(const AnsiString& key) {
  const BondholderVariant* v = FindBondholderVariant(key);
  // Being found is not enough: the key must be the variant's own input key, otherwise no window is
  // made.
  if (v == nullptr || v->inputKey != key) return nullptr;
  switch (v->kind) {
    case BondholderKind::PutBack:
      // The cast gives both arms of the conditional a common type, as pointers to two sibling
      // classes do not convert to each other.
      return v->cp ? static_cast<QWidget*>(new THSStockInputCP()) : new THSStockInput();
    case BondholderKind::PutBackCancel:
      return v->cp ? static_cast<QWidget*>(new THSCancelStockInputCP()) : new THSCancelStockInput();
    case BondholderKind::Conversion:
      return v->cp ? static_cast<QWidget*>(new TBondToStockInputCP()) : new TBondToStockInput();
    case BondholderKind::Exchange:
      return v->cp ? static_cast<QWidget*>(new TExchangeStockInputCP()) : new TExchangeStockInput();
  }
  // Reached when the kind matches none of the cases; the caller then gets null, as for an unknown
  // key.
  return nullptr;
}
