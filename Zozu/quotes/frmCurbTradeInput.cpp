/*
 * Collects one agreement trade and sends it as a single "~" text. The two radio buttons choose
 * between the participant's and the customer's account and unit, and each handler clears the pair
 * it disables, so that only one pair reaches the request. OK passes through ValidateEntry, the
 * reserved character check and EntryText before sending, then closes the window and reloads the
 * management list. SecurityItems mirrors the entries of the bond list, so that typed text can be
 * compared with them.
 */
#include "frmCurbTradeInput.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidgetItem>

#include "CodeBox.h"
#include "FloatFormat.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "KitCommon.h"
#include "ListReload.h"
#include "Messages.h"
#include "Numbers.h"
#include "ServletPaths.h"
#include "SettlementBlock.h"
#include "TextFields.h"
#include "Validators.h"
#include "WindowFields.h"

namespace {
// The result is appended straight to the query numbers 3036 and 3042, with no separator between
// them.
AnsiString OwnParticipant() { return InitData.ParticipantItem(1); }

// A field that sits directly on the window (so that the form binding reads it) laid out by a
// grid of a container inside the window (the panel, the group box): the grid's cell, in the
// container's coordinates, becomes the field's place on the window.
class WindowFieldItem : public QWidgetItem {
 public:
  WindowFieldItem(QWidget* field, QWidget* container) : QWidgetItem(field), container_(container) {}
  // The field's parent must be an ancestor of the container, as mapTo requires. With the container
  // at (10, 40) on the window, a cell at (100, 5) puts the field at (110, 45) with the cell's
  // size.
  void setGeometry(const QRect& cell) override {
    QWidget* window = widget()->parentWidget();
    QWidgetItem::setGeometry(QRect(container_->mapTo(window, cell.topLeft()), cell.size()));
  }

 private:
  QWidget* container_;
};

// Lays the container's grid out again when the container moves without changing its size, so
// that the window's fields follow it.
class FollowMoves : public QObject {
 public:
  // The container owns the filter as its QObject parent, so callers create it with new and keep no
  // pointer.
  explicit FollowMoves(QWidget* container) : QObject(container) { container->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Move)
      if (QLayout* l = static_cast<QWidget*>(watched)->layout()) {
        // A layout that is still valid would ignore activate, and a mere move leaves it valid, so
        // it is invalidated first. Without this the fields would stay at their old place on the
        // window.
        l->invalidate();
        l->activate();
      }
    return false;
  }
};

// A label and a field of the window in the column pair `pair` of row of container's grid.
void PutPair(QGridLayout* grid, QWidget* container, QWidget* label, QWidget* field, int row, int pair) {
  // Each pair takes two columns: pair 0 uses columns 0 and 1, pair 1 uses columns 2 and 3.
  grid->addWidget(label, row, pair * 2);
  // addWidget would make the field a child of the container, and the form binding would no longer
  // find it directly on the window. Adding an item of our own leaves the parent as it is.
  grid->addItem(new WindowFieldItem(field, container), row, pair * 2 + 1);
  // The field is not a child of the container it is shown over, so it must be raised above its
  // siblings or the container could cover it.
  field->raise();
}
}  // namespace

TCurbTradeInputForm::TCurbTradeInputForm(QWidget* owner) : TKitForm(owner, "协议交易录入", 521, 352) {
  setFixedSize(521, 352);
  btn_commit->SetCaption("确定(&N)");
  BONDID = new TbsSkinComboBox(this, "BONDID");
  BONDID->SetStyle(csDropDown);
  BONDID->SetSorted(true);
  BONDID->SetCharCase(ecUpperCase);
  BONDID->NeedConvert = false;
  BUY_ACCOUNT = UpperEdit(this, "BUY_ACCOUNT", 10);
  SELL_ACCOUNT = UpperEdit(this, "SELL_ACCOUNT", 10);
  // The customer's account and unit start disabled to match rbCompany, which is checked below
  // before its click handler is attached. A change of the default kind has to change these initial
  // states as well.
  SELL_ACCOUNT->setEnabled(false);
  PRICE = UpperEdit(this, "PRICE", 10);
  QTY = UpperEdit(this, "QTY", 10);
  BUY_FIRM = UpperEdit(this, "BUY_FIRM", 5);
  SELL_FIRM = new TbsSkinComboBox(this, "SELL_FIRM");
  SELL_FIRM->SetStyle(csDropDownList);
  SELL_FIRM->SetSorted(true);
  SELL_FIRM->NeedConvert = false;
  SELL_FIRM->setEnabled(false);
  REQUESTNO = UpperEdit(this, "REQUESTNO", 3);

  QWidget* panel = ImagePanel1;
  edtNBondName = UpperEdit(panel, "edtNBondName", 15);
  edtNBondName->setEnabled(false);
  rbCompany = new TbsSkinCheckRadioBox(panel, "rbCompany");
  rbCompany->SetRadio(true);
  rbCompany->SetCaption("债券交易参与人录入");
  rbCustomer = new TbsSkinCheckRadioBox(panel, "rbCustomer");
  rbCustomer->SetRadio(true);
  rbCustomer->SetCaption("客户录入");
  rbCompany->SetChecked(true);
  GroupBox1 = new TbsSkinGroupBox(panel, "GroupBox1");
  DIR = new TbsSkinComboBox(GroupBox1, "DIR");
  DIR->SetStyle(csDropDownList);
  DIR->NeedConvert = false;
  DIR->Items.Add("买入");
  DIR->Items.Add("卖出");
  CustomerName = new TbsSkinEdit(GroupBox1, "CustomerName");
  CustomerName->SetReadOnly(true);
  CustomerName->SetMaxLength(120);
  CustomerName->hide();
  Dsc = new TbsSkinMemo(panel, "Dsc");
  HttpQuery = new THttpClient(this);

  // Each field beside its label: 证券代码 and 证券简称, 成交数量 and 成交价格 (元), 约定号; the kind
  // of entry; the group with the accounts, the units and the direction; the remark.
  auto* topBox = new QWidget(panel);
  auto* top = new QGridLayout(topBox);
  top->setContentsMargins(0, 0, 0, 0);
  Body->addWidget(topBox);
  new FollowMoves(topBox);
  PutPair(top, topBox, CaptionLabel(topBox, u"证券代码"), BONDID, 0, 0);
  TSettlementBlock::PutPair(top, 0, 1, CaptionLabel(topBox, u"证券简称"), edtNBondName);
  PutPair(top, topBox, CaptionLabel(topBox, u"成交数量"), QTY, 1, 0);
  PutPair(top, topBox, CaptionLabel(topBox, u"成交价格 (元)"), PRICE, 1, 1);
  PutPair(top, topBox, CaptionLabel(topBox, u"约定号"), REQUESTNO, 2, 0);
  auto* kinds = new QHBoxLayout();
  Body->addLayout(kinds);
  kinds->addWidget(rbCompany);
  kinds->addWidget(rbCustomer);
  Body->addWidget(GroupBox1);
  auto* group = new QGridLayout(GroupBox1);
  new FollowMoves(GroupBox1);
  // BUY and SELL in these four field names do not mean the side of the trade. BUY_ACCOUNT and
  // BUY_FIRM hold the participant's account and unit, SELL_ACCOUNT and SELL_FIRM the customer's,
  // and the side comes from DIR alone.
  PutPair(group, GroupBox1, CaptionLabel(GroupBox1, u"债券交易参与人股东账户"), BUY_ACCOUNT, 0, 0);
  PutPair(group, GroupBox1, CaptionLabel(GroupBox1, u"客户股东账户"), SELL_ACCOUNT, 0, 1);
  PutPair(group, GroupBox1, CaptionLabel(GroupBox1, u"自营交易单元号"), BUY_FIRM, 1, 0);
  PutPair(group, GroupBox1, CaptionLabel(GroupBox1, u"客户交易单元号"), SELL_FIRM, 1, 1);
  TSettlementBlock::PutPair(group, 2, 0, CaptionLabel(GroupBox1, u"债券交易参与人买卖方向"), DIR);
  // The customer's name is a labelled edit that stays hidden, its label with it.
  TLabel* customerNameLabel = CaptionLabel(GroupBox1, u"客户名称");
  customerNameLabel->hide();
  TSettlementBlock::PutPair(group, 2, 1, customerNameLabel, CustomerName);
  Body->addWidget(CaptionLabel(panel, u"备注："));
  Body->addWidget(Dsc);

  BONDID->OnChange = [this](QObject*) { BONDIDChange(); };
  rbCompany->OnClick = [this](QObject*) { rbCompanyClick(); };
  rbCustomer->OnClick = [this](QObject*) { rbCustomerClick(); };
  FormCreate();
  // The participant's trading units for a customer entry.
  try {
    // The reply holds records parted by "^" with fields parted by "~", and one field of each
    // record becomes a list item. If the query fails, the message is shown and the window still
    // opens, but with an empty unit list ValidateEntry lets no customer entry pass.
    http->SetParameter("cmd", "3036" + OwnParticipant());
    http->SendQuiet(servlet::kQuery, "");
    const AnsiString units = http->GetResult();
    AnsiString rest = units;
    // An empty reply counts as no records, which keeps a blank unit out of the list.
    const int n = units.empty() ? 0 : CountFields(units, "^");
    for (int i = 0; i < n; ++i) SELL_FIRM->Items.Add(Trim(GetNthField(CutFirstField(rest, "^"), "~", 1)));
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

// Runs in the constructor and again at each show, so both lists are emptied first or the entries
// would double. Each item starts with the bond code, followed by two spaces and the name;
// BONDIDChange and EntryText rely on this when they cut the first six characters.
void TCurbTradeInputForm::FormCreate() {
  SecurityItems.clear();
  BONDID->Items.Clear();
  for (const QuotableSecurity& q : QuotableSecurities()) {
    const AnsiString item = q.code + "  " + q.name;
    BONDID->Items.Add(item);
    SecurityItems.push_back(item);
  }
}

void TCurbTradeInputForm::FormShow(QObject*) { FormCreate(); }

void TCurbTradeInputForm::BONDIDChange() {
  if (TakeTypedCode(BONDID)) return;  // the entry's own change did the rest
  const AnsiString text = Trim(BONDID->Text());
  // Fewer than six characters cannot be a whole code, so the list opens to help the choice. The
  // visibility test keeps it from dropping down when the text changes while the window is not on
  // screen.
  if (text.size() < 6 && isVisible()) DropDownCodeList(BONDID);
  edtNBondName->SetText(SecurityTermsOf(text.substr(0, 6)).shortName);
}

// Clearing the customer's fields matters as much as disabling them, because EntryText reads both
// pairs without looking at the radio buttons. An account left behind would go out with the
// participant's entry.
void TCurbTradeInputForm::rbCompanyClick() {
  if (!rbCompany->Checked()) return;
  BUY_ACCOUNT->setEnabled(true);
  BUY_FIRM->setEnabled(true);
  SELL_ACCOUNT->setEnabled(false);
  SELL_FIRM->setEnabled(false);
  SELL_ACCOUNT->SetText("");
  SELL_FIRM->SetItemIndex(-1);
}

// The mirror of rbCompanyClick: the participant's account and unit are emptied so that their
// places in the request stay blank.
void TCurbTradeInputForm::rbCustomerClick() {
  if (!rbCustomer->Checked()) return;
  BUY_ACCOUNT->setEnabled(false);
  BUY_FIRM->setEnabled(false);
  SELL_ACCOUNT->setEnabled(true);
  SELL_FIRM->setEnabled(true);
  BUY_ACCOUNT->SetText("");
  BUY_FIRM->SetText("");
}

// Missing input is reported for the whole form before the format of any field is looked at. The
// first failed check raises, so the user sees one message at a time, and the later checks may rely
// on the earlier ones.
bool TCurbTradeInputForm::ValidateEntry() {
  try {
    const AnsiString qty = Trim(QTY->Text()), price = Trim(PRICE->Text()), no = Trim(REQUESTNO->Text());
    const bool own = rbCompany->Checked();
    CheckInput(BONDID->ItemIndex() >= 0, "请选择证券代码！");
    CheckNotEmpty(qty, "请输入成交数量！");
    CheckNotEmpty(price, "请输入成交价格！");
    CheckNotEmpty(no, "请输入约定号！");
    if (own) {
      CheckNotEmpty(Trim(BUY_ACCOUNT->Text()), "请输入债券交易参与人股东账户！");
      CheckNotEmpty(Trim(BUY_FIRM->Text()), "请输入自营交易单元号！");
    } else {
      CheckNotEmpty(Trim(SELL_ACCOUNT->Text()), "请输入客户股东账户！");
      CheckInput(SELL_FIRM->ItemIndex() >= 0, "请选择客户交易单元号！");
    }
    CheckInput(DIR->ItemIndex() >= 0, "请选择债券交易参与人买卖方向！");
    // The text must equal a whole list item, code and name together, since a bare code or an
    // edited name does not identify a listed entry.
    bool listed = false;
    for (const AnsiString& item : SecurityItems) listed = listed || item == Trim(BONDID->Text());
    CheckInput(listed, "证券代码输入错误,请重新选择！");
    CheckInteger(qty, qty + "不是正确的数值！");
    const int volume = StrToInt(qty);
    // CheckInteger comes before the conversion. The bounds include 1 and 999999999, so one billion
    // itself is refused.
    CheckInput(volume >= 1 && volume <= 999999999, "成交数量必须是在0-10亿之间");
    CheckFloat(price, price + "不是正确的数值！");
    const long double value = StrToFloat(price);
    // Decimals are counted in the text, not in the value, so trailing zeros count. For "99.125"
    // the dot is at 2 and the size is 6, giving 6 - 2 - 1 = 3, which passes; "99.1250" gives 4 and
    // is refused.
    const size_t dot = price.find('.');
    if (dot != AnsiString::npos)
      CheckInput(value > 0 && price.size() - dot - 1 <= 3, "成交价格大于零,并且小数点后最多为3位小数！");
    else
      CheckInput(value > 0, "成交价格必须大于零!");
    CheckInput(no.size() == 3, "约定号长度必须为3位");
    CheckInteger(no, "约定号" + no + "不是正确的数值！");
    // Three characters that convert to an integer may still include a sign, as in "-12", so the
    // characters are checked too.
    CheckInput(!HasNonNumericChar(no), "约定号" + no + "不是正确的数值！");
    if (own) {
      const AnsiString unit = Trim(BUY_FIRM->Text());
      CheckInput(unit.size() == 5, "债券交易参与人交易单元号长度必须为5位");
      CheckInput(AsciiDigits(unit), unit + "不是正确的数值！");
    } else {
      const AnsiString account = Trim(SELL_ACCOUNT->Text());
      // The exact length comes first because the next two lines index the first character and cut
      // the rest. A123456789 passes: one capital letter and nine digits.
      CheckInput(account.size() == 10, "客户股东账户长度必须为10位");
      CheckInput(account[0] >= 'A' && account[0] <= 'Z', "客户股东账户第一位必须是大写字母！");
      CheckInput(AsciiDigits(account.substr(1)), "客户股东账户后9位必须是数字！");
    }
    return true;
  } catch (const std::exception& e) {
    ShowExceptionOwned(this, e);
    return false;
  }
}

AnsiString TCurbTradeInputForm::EntryText() const {
  AnsiString remark = Dsc->Text();
  // The search resumes where the break was erased, because the following text has moved up to that
  // place. Two breaks in a row are therefore both removed.
  for (size_t at = remark.find("\r\n"); at != AnsiString::npos; at = remark.find("\r\n", at)) remark.erase(at, 2);
  // The server text has eleven positional fields, and unused ones stay empty between their
  // separators. An own purchase of 1000 at 99.5 under number 001 reads
  // "123456~A123456789~~99.5~1000~12345~~001~0~~", where 0 stands for 买入 and 1 for 卖出.
  return BONDID->Text().substr(0, 6) + "~" + BUY_ACCOUNT->Text() + "~" + SELL_ACCOUNT->Text() + "~" + PRICE->Text() +
         "~" + QTY->Text() + "~" + BUY_FIRM->Text() + "~" + (SELL_FIRM->ItemIndex() >= 0 ? SELL_FIRM->Text() : "") +
         "~" + REQUESTNO->Text() + "~" + (DIR->Text() == "买入" ? "0" : DIR->Text() == "卖出" ? "1" : "") + "~" +
         Trim(CustomerName->Text()) + "~" + remark;
}

void TCurbTradeInputForm::btn_commitClick(QObject*) {
  try {
    if (!ValidateEntry()) return;
    // Every typed field, not only the remark, before the "~" text is joined.
    if (!CheckReservedChars(this)) return;
    const AnsiString text = EntryText();
    http->SetParameter("msg", text);
    http->SetParameter("cmd", "1014");
    http->SendForm(servlet::kQuote, text);
    // Only the answer OK is reported as matched; any other result is reported as recorded. An
    // exception from sending skips this and the close, so the window keeps its input for another
    // try.
    ShowInfoOwned(this, http->GetResult() == "OK" ? "匹配成功！" : "录入成功！");
    close();
    ReloadListWindow("CWCJ", CurbManageWindowCreator(), HttpQuery, "3042" + OwnParticipant());
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

QWidget* CreateCurbTradeInputForm() { return new TCurbTradeInputForm(); }
