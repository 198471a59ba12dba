/*
 * Enters a new auction reservation and sends it as declaration 1254. The constructor builds the
 * fields and takes the trading day from the login data, and showing the window fills the bond and
 * settlement lists. The handlers keep dependent fields in step: the bond sets its name and
 * settlement mode, the auction way sets whether a least quantity is wanted. ValidateInput reads
 * the same fields that DeclarationText later joins, so a change to one usually concerns the other.
 */
#include "frmAuctionInput.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "BaseData.h"
#include "BondLists.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "FloatFormat.h"
#include "Numbers.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "Validators.h"
#include "frmAuctionManageNext.h"
#include "Bondholder.h"

namespace {

EntrySpec AuctionInputSpec() {
  EntrySpec s;
  s.caption = "竞买新增";
  s.width = 520;
  s.height = 330;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = 1254;
  s.success = "预约成功！";
  return s;
}


TbsSkinCheckRadioBox* Box(QWidget* parent, const AnsiString& name, const AnsiString& caption, bool checked) {
  auto* b = new TbsSkinCheckRadioBox(parent, name);
  b->SetCaption(caption);
  b->SetChecked(checked);
  return b;
}

// Text that is not of the form 2024-03-05, empty text included, gives an invalid QDate and no
// exception.
QDate DateOf(const AnsiString& text) { return QDate::fromString(QString::fromLatin1(text.c_str()), u"yyyy-MM-dd"); }

// Turns a day into a number that sorts like the date: 2024-03-05 becomes 2024 * 10000 + 3 * 100 +
// 5 = 20240305.
int DayNumber(const QDate& d) { return d.year() * 10000 + d.month() * 100 + d.day(); }

}  // namespace

TAuctionInputForm::TAuctionInputForm(QWidget* owner) : TEntryForm(AuctionInputSpec(), owner) {
  // Account names are looked up through a client of their own, apart from the one that sends the
  // declaration.
  accountHttp = new THttpClient(this);
  BONDID = AddField("证券代码", new TbsSkinComboBox(ImagePanel1, "BONDID"));
  BONDID->SetStyle(csDropDown);
  BONDID->SetSorted(true);
  BONDID->OnChange = [this](QObject* s) { BONDIDChange(s); };
  edtNBondName = AddField("证券简称", UpperEdit(ImagePanel1, "edtNBondName", 15));
  edtNBondName->SetReadOnly(true);
  ACCOUNT = AddField("证券账户", UpperEdit(ImagePanel1, "ACCOUNT", 10));
  FIRMID = AddField("交易单元号", UpperEdit(ImagePanel1, "FIRMID", 5));
  auto* ways = new TbsSkinPanel(ImagePanel1, "WayPanel");
  auto* wayRow = new QHBoxLayout(ways);
  wayRow->setContentsMargins(0, 0, 0, 0);
  Sale = Box(ways, "Sale", "单一主体竞标", true);
  Holland = Box(ways, "Holland", "单一价格中标", false);
  America = Box(ways, "America", "多重价格中标", false);
  for (auto* b : {Sale, Holland, America}) wayRow->addWidget(b);
  // These two ways stay built and wired but are not shown, so the visible choice is Sale alone.
  Holland->hide();
  America->hide();
  Sale->OnClick = [this](QObject* s) { SaleClick(s); };
  Holland->OnClick = [this](QObject* s) { HollandClick(s); };
  America->OnClick = [this](QObject* s) { AmericaClick(s); };
  AddField("竞买方式", ways);
  PRICE = AddField("价格区间(元)", UpperEdit(ImagePanel1, "PRICE", 10));
  QTY = AddField("数    量(千元面额)", UpperEdit(ImagePanel1, "QTY", 10));
  minQTY = UpperEdit(ImagePanel1, "minQTY", 10);
  AddField("最低成交量", minQTY);
  // The label is the last one the field grid holds.
  for (TLabel* l : ImagePanel1->findChildren<TLabel*>())
    if (l->Caption() == "最低成交量") minQTYLabel_ = l;
  settleMode = AddField("结算方式", new TbsSkinComboBox(ImagePanel1, "settleMode"));
  settleMode->SetStyle(csDropDownList);
  settleMode->SetSorted(true);
  settleMode->setEnabled(false);
  Isauto = AddField("", Box(ImagePanel1, "Isauto", "自动发起", true));
  IsNicked = AddField("", Box(ImagePanel1, "IsNicked", "是否匿名", false));
  SETTLEDATE = AddField("竞买申报日", new TbsSkinDateEdit(ImagePanel1, "SETTLEDATE"));
  tempDate = new TbsSkinDateEdit(ImagePanel1, "tempDate");
  tempDate->hide();
  bsSkinButton1 = new TbsSkinButton(ImagePanel1, "bsSkinButton1");
  bsSkinButton1->SetCaption("账户名称");
  bsSkinButton1->OnClick = [this](QObject* s) { Guard(this, [&] { bsSkinButton1Click(s); }); };
  NAME = new TbsSkinMemo(ImagePanel1, "NAME");
  NAME->SetReadOnly(true);
  NAME->setMaximumHeight(48);
  AddField("", bsSkinButton1);
  AddField("", NAME);
  btn_commit->SetCaption("确定(&O)");
  btn_close->SetCaption("关闭(&C)");

  // The trading day becomes the client's date; the auction day starts on it.
  ServerDate = GetNthField(GetNthField(InitData.InitPart14(), "^", 1), "~", 1);
  // Both dates start on the trading day. The hidden tempDate keeps it for ValidateInput, which
  // wants a later SETTLEDATE, so a date left untouched is refused.
  SETTLEDATE->SetDate(DateOf(ServerDate));
  tempDate->SetDate(DateOf(ServerDate));
  // Matches the Sale box, which is made checked. The least quantity is hidden for the same reason,
  // as ChooseWay does for way "1".
  FAuctionWay = "1";
  if (minQTYLabel_) minQTYLabel_->hide();
  minQTY->hide();
}

void TAuctionInputForm::FormShow(QObject*) {
  FillBondList();
  settleMode->Items.Clear();
  BaseData().InitCtrl(settleMode, "PAIR_SETTLEMODE");
  // No mode is chosen until a bond is; BONDIDChange then picks one.
  settleMode->SetItemIndex(-1);
}

// The auction-eligible securities: status N or S, products 01, 03, 06, 21.
void TAuctionInputForm::FillBondList() {
  // The entries are kept beside the combo box because its text can be typed freely; ValidateInput
  // compares the typed text with them.
  FBondEntries = AuctionBondEntries();
  BONDID->Items.Clear();
  for (const AnsiString& entry : FBondEntries) BONDID->Items.Add(entry);
}

// A bond settled one way only locks the settlement mode on the first caption.
void TAuctionInputForm::BONDIDChange(QObject*) {
  // An entry begins with its six-character code. While the user is still typing, substr gives the
  // shorter text without an error.
  const AnsiString code = Trim(BONDID->Text()).substr(0, 6);
  edtNBondName->SetText(ListedSecurityField(code, 2));
  const bool fixed = ListedSecurityField(code, 17) == "Y";
  // The mode is picked by its position, so this relies on the order of the captions in the list. A
  // field other than "Y", an empty one included, picks the second caption and leaves the choice
  // open.
  settleMode->SetItemIndex(fixed ? 0 : 1);
  settleMode->setEnabled(!fixed);
}

// Makes the three boxes act as one choice. Unchecking the chosen box leaves no way, kept as "0",
// which ValidateInput refuses.
void TAuctionInputForm::ChooseWay(TbsSkinCheckRadioBox* box, const AnsiString& way) {
  if (!box->Checked()) {
    FAuctionWay = "0";
    return;
  }
  for (auto* other : {Sale, Holland, America})
    if (other != box) other->SetChecked(false);
  // Set after the loop, so that a click handler set off by unchecking another box, which would
  // store "0", cannot have the last word.
  FAuctionWay = way;
  const bool single = way == "1";
  if (minQTYLabel_) minQTYLabel_->setVisible(!single);
  minQTY->setVisible(!single);
  // A hidden value must not linger: it would still be compared with the quantity and sent in the
  // declaration.
  if (single) minQTY->SetText("");
}

void TAuctionInputForm::SaleClick(QObject*) { ChooseWay(Sale, "1"); }
void TAuctionInputForm::HollandClick(QObject*) { ChooseWay(Holland, "2"); }
void TAuctionInputForm::AmericaClick(QObject*) { ChooseWay(America, "3"); }

void TAuctionInputForm::bsSkinButton1Click(QObject*) { LookUpAccountName(*this, accountHttp, ACCOUNT->Text(), NAME); }

void TAuctionInputForm::ValidateInput() {
  const AnsiString qty = Trim(QTY->Text()), price = Trim(PRICE->Text()), account = Trim(ACCOUNT->Text());
  const AnsiString unit = Trim(FIRMID->Text()), least = Trim(minQTY->Text());
  CheckInput(BONDID->ItemIndex() >= 0, "请选择证券代码！");
  CheckNotEmpty(qty, "请输入数量！");
  CheckNotEmpty(price, "请输入底价！");
  CheckNotEmpty(account, "请输入证券账户！");
  CheckNotEmpty(unit, "交易单元号不能为空！");
  CheckAccountId(account);
  CheckTradingUnit(unit);
  CheckInput(FAuctionWay != "0", "请选择竞买方式！");
  // The text must equal a whole list entry after trimming; a bare code typed by hand is not enough
  // unless it is itself an entry.
  CheckInput(std::find(FBondEntries.begin(), FBondEntries.end(), Trim(BONDID->Text())) != FBondEntries.end(),
             "证券代码输入错误,请重新选择！");
  long double p = 0;
  CheckInput(TryStrToFloat(price, p), "底价" + price + "不是正确的数值！");
  // The range is tested in single precision. 999.999 stays below 1000 and passes, while 999.99999
  // rounds to 1000 and is refused.
  const float single = static_cast<float>(p);
  CheckInput(single > 0 && single < 1000, "底价必须是在0-1000之间！");
  const size_t dot = price.find('.');
  // Counts the characters after the point: "99.125" gives 6 - 2 - 1 = 3 and passes, "99.1250"
  // gives 4 and fails. A price without a point skips this check.
  if (dot != AnsiString::npos) CheckInput(p > 0 && price.size() - dot - 1 <= 3, "底价大于零,并且小数点后最多为3位小数！");
  // A least quantity is required only when the way is not the single-party one.
  if (!Sale->Checked()) {
    CheckNotEmpty(least, "请输入最低成交量！");
    CheckIntegerRange(least, 1, 9999999, "最低成交量" + least + "不是正确的数值！", "最低成交量必须是在0-1000万之间！");
  }
  CheckInteger(qty, "数量" + qty + "不是正确的数值！");
  const int q = StrToInt(qty);
  // With a least quantity of 500, a quantity of 400 is refused. For the single-party way the field
  // is empty and nothing is compared.
  if (!least.empty()) CheckInput(q >= StrToIntDef(least, 0), "数量不得小于最低成交量！");
  // The upper bound is included: 10000000 passes, 10000001 does not.
  CheckInput(q > 0 && q <= 10000000, "数量必须大于0且不大于1000万！");
  // The auction day must come after the trading day: on 20240305 the earliest day accepted is
  // 20240306.
  CheckInput(DayNumber(SETTLEDATE->Date()) > DayNumber(tempDate->Date()), "预约日期不能小于或等于当前交易日！");
}

AnsiString TAuctionInputForm::DeclarationText() const {
  const AnsiString mode = settleMode->ItemIndex() < 0
                              ? AnsiString()
                              : BaseData().GetCodeOfCaption("PAIR_SETTLEMODE", settleMode->Text(), "");
  // The fields go by position, so an empty one must keep its place. For the single-party way the
  // fourth is empty, and the twelfth is empty in each declaration.
  const std::vector<AnsiString> fields = {Trim(BONDID->Text()).substr(0, 6),
                                          SETTLEDATE->Date().toString(u"yyyyMMdd").toStdString(),
                                          Trim(PRICE->Text()),
                                          Trim(minQTY->Text()),
                                          Trim(QTY->Text()),
                                          "S",
                                          Trim(ACCOUNT->Text()),
                                          Trim(FIRMID->Text()),
                                          FAuctionWay,
                                          Isauto->Checked() ? "Y" : "N",
                                          IsNicked->Checked() ? "Y" : "N",
                                          "",
                                          Trim(mode)};
  return JoinFields(fields);
}

AnsiString TAuctionInputForm::Submit(const AnsiString&) {
  // The text is stored before it is sent, so FResultXml holds it even if sending raises an
  // exception.
  FResultXml = DeclarationText();
  return SendDeclaration(http, Spec().command, FResultXml);
}

// "预约成功！", closing; an empty reply brings up the reservation list, loaded again.
void TAuctionInputForm::Succeeded(const AnsiString& reply) {
  ShowInfoOwned(this, Spec().success);
  close();
  if (!reply.empty()) return;
  QWidget* w = OpenOrActivateWindow(TAuctionManageNext::Key,
                                    [] { return static_cast<QWidget*>(new TAuctionManageNext()); }, true, false);
  // The cast gives null when there is no window or it is of another class; then no list is
  // reloaded.
  if (auto* list = qobject_cast<TAuctionManageNext*>(w)) list->btQueryClick(nullptr);
}
