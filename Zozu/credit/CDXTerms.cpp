/*
 * Builds the tabbed form of a credit protection contract's terms and fills it from a record, in a
 * layout chosen by the window kind. The constructor creates the pages, binds the rules that show
 * or hide fields by payment mode, settlement mode and product question, and makes the form
 * read-only last where the kind asks for it. InitCombos then fills the code lists, after which
 * LoadDeclaration or LoadContract clears old values and writes a record into the same controls.
 * Add records each field's caption label in labels_, which lets ShowField hide a field and its
 * label together. The rules also leave their result in payModeKind and physicalSettlement.
 */
#include "CDXTerms.h"

#include <QGridLayout>
#include <QLineEdit>

#include <algorithm>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "KitCommon.h"
#include "BaseData.h"
#include "CreditShapes.h"
#include "Exceptions.h"
#include "FormBases.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "baseForm.h"
#include "TextFields.h"
#include "XmlGrid.h"
#include "XmlDom.h"
#include "gbk.h"

namespace {

// The narrow literals here are GBK bytes, as Page converts its captions with FromGbk. The notices
// are shown through FixedText, and LoadContract has to spare their memos when it blanks the form,
// because nothing writes them again after the constructor.
const char* const kCaution =
    "本交易确认书用于确认甲方(信用保护卖方)与乙方(信用保护买方)之间的信用保护合约交易。\r\n"
    "甲方与乙方合称交易双方。\r\n"
    "交易双方已签署《证券期货市场衍生品交易主协议(信用保护合约专用版)》及其补充协议，"
    "本交易确认书构成该主协议项下的交易确认书。\r\n"
    "本交易确认书与主协议、补充协议及其他文件不一致的，以本交易确认书为准。\r\n"
    "本交易确认书取代交易双方此前就同一交易达成的任何确认书。\r\n"
    "本交易确认书未定义的用语，依照交易所及结算机构信用保护合约业务的有关规则及主协议的定义。";
const char* const kProductClause =
    "交易一方以金融产品管理人身份进行交易的，交易项下的权利义务由该金融产品享有和承担，"
    "由该方代表金融产品行使和履行。";
// The definitions give the rates in percent while the rate fields are captioned in bps. A
// protection fee of 100,000 yuan on a notional of 10,000,000 yuan is 1% by this text and 100 in
// bps; that notional is 1000 in the capital field, which counts in units of 10,000 yuan.
const char* const kDefinitions =
    "八、与交易有关的声明与承诺条款\r\n"
    "（一）一般的声明与承诺：\r\n"
    "交易双方声明其具有进行本交易的资格与能力，并已取得所需的内部授权。\r\n"
    "（二）与实物结算有关的声明与承诺：\r\n"
    "采用实物结算的，信用保护买方承诺交付的可交付债务不存在权利瑕疵。\r\n"
    "九、定义\r\n"
    "签署日：交易双方签署本交易确认书之日。\r\n"
    "起始日：信用保护开始之日。\r\n"
    "约定到期日：信用保护期限届满之日。\r\n"
    "计算机构：负责本交易有关计算的机构。\r\n"
    "名义本金：计算保护费与结算金额的基准金额。\r\n"
    "保护费率：保护费 / 名义本金 x 100%。\r\n"
    "前端费率：前端费用 / 名义本金 x 100%。\r\n"
    "期初交付金额：起始日后由一方向另一方交付的金额。\r\n"
    "首期支付日：首次支付保护费之日。\r\n"
    "债务：参考实体的借款、债券及其他付款义务。\r\n"
    "参考债务：交易双方约定的参考实体的债务。\r\n"
    "债务种类：付款义务、借贷款项、债券、贷款、公司债、可转债、仅为参考债务、资产支持证券、企业债。\r\n"
    "债务特征：一般债务、次级债务、证券交易所挂牌流通、本币、外币及其他特征。\r\n"
    "一般债务：不劣后于参考实体其他无担保债务的债务。";
const char* const kProtectedScope =
    "参考实体在境内发行并在证券交易所上市或挂牌转让的人民币公司债券及可转换公司债券。";

TbsSkinMemo* FixedText(QWidget* parent, const char* name, const char* text) {
  auto* m = new TbsSkinMemo(parent, name);
  m->SetText(text);
  m->SetReadOnly(true);
  return m;
}

}  // namespace

// The caption is compared after trimming, and whatever is neither combined nor quarterly, an empty
// caption included, counts as kind 3. The layout rule therefore has a defined result even while
// the combo is blank.
int CDXPayModeKind(const AnsiString& caption) {
  const AnsiString c = Trim(caption);
  if (c == kCDXPayModeCombined) return 1;
  if (c == kCDXPayModeQuarterly) return 2;
  return 3;
}

// The trader list holds records separated by "^" with fields separated by "~"; field 1 is matched
// against the trimmed id and field 2 returned. An empty id is refused inside the loop, as it would
// otherwise match a record whose id field is blank. An unknown id gives an empty name.
AnsiString CDXTraderName(const AnsiString& traderId) {
  const AnsiString id = Trim(traderId);
  std::vector<AnsiString> records;
  SplitFields(InitData.TraderList(), "^", records);
  for (const AnsiString& r : records)
    if (!id.empty() && Trim(GetNthField(r, "~", 1)) == id) return Trim(GetNthField(r, "~", 2));
  return "";
}

// One character per box in the order the boxes were created, so creation order is part of the
// record format. With the first and third of three boxes checked the result is "101". Only direct
// children count, and a hidden box still takes its place.
AnsiString CDXFlags(const QWidget* group) {
  AnsiString out;
  for (const auto* box : group->findChildren<TbsSkinCheckRadioBox*>(QString(), Qt::FindDirectChildrenOnly))
    out += box->Checked() ? '1' : '0';
  return out;
}

// Only checks boxes and never unchecks one, so the caller must clear the group first, as
// ResetDeclared and LoadContract do. Flags beyond the last box are ignored, and a short string
// leaves the remaining boxes as they were: "01" on three boxes touches only the second.
void CDXSetFlags(QWidget* group, const AnsiString& flags) {
  const auto boxes = group->findChildren<TbsSkinCheckRadioBox*>(QString(), Qt::FindDirectChildrenOnly);
  for (size_t i = 0; i < flags.size() && i < static_cast<size_t>(boxes.size()); ++i)
    if (flags[i] == '1') boxes[static_cast<int>(i)]->SetChecked(true);
}

bool CDXAnyBoxChecked(const QWidget* group) { return CDXFlags(group).find('1') != AnsiString::npos; }

// Accepts ASCII letters and digits only; the unsigned char keeps the high bytes of Chinese text
// out of the ranges, so such text is rejected. An empty string passes, which means a required
// field needs its own test for emptiness.
bool CDXIsAlphanumeric(const AnsiString& text) {
  for (unsigned char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

// The server's date comes first and the date in the initial data is the fallback while ServerDate
// is blank. Text that is not in yyyy-MM-dd form yields an invalid QDate, not an exception, so
// callers have to test isValid.
QDate CDXTradingDay() {
  AnsiString day = Trim(ServerDate);
  if (day.empty()) day = Trim(GetNthField(GetNthField(InitData.InitPart14(), "^", 1), "~", 1));
  return QDate::fromString(QString::fromLatin1(day), QStringLiteral(u"yyyy-MM-dd"));
}

// Every field is closed by "~", the last one too, so {"a", "b\r\nc"} becomes "a~bc~" and an empty
// field still keeps its place. Line breaks are dropped without a space in between, which joins the
// lines of a memo. The search restarts from the beginning after each erase, so a pair formed by
// the erase itself is removed as well.
AnsiString CDXClosedFields(const std::vector<AnsiString>& fields) {
  AnsiString out;
  for (const AnsiString& v : fields) out += v + "~";
  for (size_t at; (at = out.find("\r\n")) != AnsiString::npos;) out.erase(at, 2);
  out.erase(std::remove(out.begin(), out.end(), '\n'), out.end());
  return out;
}

// LoadDeclaration and LoadContract both convert their dates through here before writing values,
// and rely on an exception to stop on text that is no date.
QDate CDXRecordDate(const AnsiString& text) { return DateOfText(text); }

// The new panel is handed back through the reference because the fields need it as their parent,
// while the returned grid is where Add places them. The constructor sets its cell counter back to
// 0 for each page, since every page has a grid of its own.
QGridLayout* TCDXTerms::Page(TbsSkinPanel*& panel, const char* name, const AnsiString& caption) {
  panel = new TbsSkinPanel(this, name);
  addTab(panel, FromGbk(caption));
  auto* box = new QVBoxLayout(panel);
  return TKitForm::FieldGrid(box);
}

// The cell counter is taken by reference so that consecutive calls fill the grid in order, two
// cells to a line. The label is remembered under the field's pointer; a field placed without a
// label simply has no entry, and LabelOf answers null for it.
template <class C>
C* TCDXTerms::Add(QGridLayout* grid, int& cell, const AnsiString& label, C* field, bool wide) {
  TLabel* l = TKitForm::PlaceField(grid, 2, cell, label, field, wide);
  if (l) labels_[field] = l;
  return field;
}

// A max of 0 sets no length limit, which the constructor uses for fields such as names that it
// fills or shows without a fixed width.
TbsSkinEdit* TCDXTerms::Edit(QWidget* parent, const char* name, int max, bool upper) {
  auto* e = new TbsSkinEdit(parent, name);
  if (max) e->SetMaxLength(max);
  if (upper) e->SetCharCase(ecUpperCase);
  return e;
}

// The list style allows a choice but no typing. StdSettleMode and the combos in MakeReadOnly are
// switched to the editable style afterwards.
TbsSkinComboBox* TCDXTerms::Combo(QWidget* parent, const char* name) {
  auto* c = new TbsSkinComboBox(parent, name);
  c->SetStyle(csDropDownList);
  return c;
}

TbsSkinDateEdit* TCDXTerms::Date(QWidget* parent, const char* name) {
  auto* d = new TbsSkinDateEdit(parent, name);
  d->setDisplayFormat(QStringLiteral(u"yyyy-MM-dd"));
  return d;
}

// The order of the captions fixes each box's position in the flag string read by CDXFlags, so
// inserting one in the middle shifts the meaning of stored records. Boxes are numbered from 1 in
// their names and laid out row by row: with three columns, index 4 goes to row 1, column 1, and is
// named with the suffix _5.
TbsSkinGroupBox* TCDXTerms::Checks(QWidget* parent, const char* name, const AnsiString& caption,
                                   const std::vector<const char*>& captions, int columns) {
  auto* g = new TbsSkinGroupBox(parent, name);
  g->SetCaption(caption);
  auto* grid = new QGridLayout(g);
  int i = 0;
  for (const char* c : captions) {
    auto* box = new TbsSkinCheckRadioBox(g, std::string(name) + "_" + std::to_string(i + 1));
    box->SetCaption(c);
    grid->addWidget(box, i / columns, i % columns);
    ++i;
  }
  return g;
}

// Members that a kind does not build are skipped here, so code that uses them must check the kind
// or go through ShowField, which accepts null. Controls that are built but hidden exist because
// the loading methods write to them without a test. The steps at the end depend on their order:
// all controls first, then the rules, then the read-only state.
TCDXTerms::TCDXTerms(QWidget* parent, CDXTermsKind kind) : QTabWidget(parent), kind_(kind) {
  setObjectName(QStringLiteral(u"bsSkinPageControl1"));
  const bool confirm = kind == CDXTermsKind::Confirm;
  const bool longForm = kind == CDXTermsKind::LongForm;
  int cell = 0;

  // 申明
  QGridLayout* g = Page(bsSkinPanel2, "bsSkinPanel2", "申明");
  edtCaution = Add(g, cell, "", FixedText(bsSkinPanel2, "edtCaution", kCaution), true);
  if (longForm) {
    bsSkinEdit1 = Add(g, cell, "甲方(信用保护卖方)", Edit(bsSkinPanel2, "bsSkinEdit1", 0));
    bsSkinEdit2 = Add(g, cell, "乙方(信用保护买方)", Edit(bsSkinPanel2, "bsSkinEdit2", 0));
  }

  // 交易方基本信息; the long form has the buyer on the left, the seller on the right.
  cell = 0;
  g = Page(bsSkinPanel3, "bsSkinPanel3", longForm ? "交易双方基本信息" : "交易方基本信息");
  QWidget* p = bsSkinPanel3;
  auto memoField = [&](const char* label, const char* name) {
    auto* m = Add(g, cell, label, new TbsSkinMemo(p, name));
    m->setMaximumHeight(50);
    return m;
  };
  // The first item, "no", is selected before any OnChange is bound, so the choice triggers nothing
  // here; the product rules are run explicitly once all fields exist.
  auto yesNo = [&](const char* name) {
    auto* c = Add(g, cell, "是否代表产品", Combo(p, name));
    c->Items.Assign({"否", "是"});
    c->SetItemIndex(0);
    return c;
  };
  if (longForm) {
    edtSelf = Add(g, cell, "买方", Edit(p, "edtSelf", 30));
    edtOppo = Add(g, cell, "卖方", Edit(p, "edtOppo", 30));
    edtPhone = Add(g, cell, "买方电话", Edit(p, "edtPhone", 40));
    oppPhone = Add(g, cell, "卖方电话", Edit(p, "oppPhone", 40));
    edtFax = Add(g, cell, "买方传真", Edit(p, "edtFax", 40));
    oppFax = Add(g, cell, "卖方传真", Edit(p, "oppFax", 40));
    edtRecipients = Add(g, cell, "买方收件人", Edit(p, "edtRecipients", 30));
    oppRecipients = Add(g, cell, "卖方收件人", Edit(p, "oppRecipients", 30));
    edtAddress = memoField("买方地址", "edtAddress");
    oppAddress = memoField("卖方地址", "oppAddress");
    Product_YN = yesNo("Product_YN");
    oppProduct_YN = yesNo("oppProduct_YN");
    edtProduct = Add(g, cell, "买方金融产品名称", Edit(p, "edtProduct", 60));
    oppProduct = Add(g, cell, "卖方金融产品名称", Edit(p, "oppProduct", 60));
    edtManager = Add(g, cell, "买方投资经理", Edit(p, "edtManager", 30));
    oppManager = Add(g, cell, "卖方投资经理", Edit(p, "oppManager", 30));
    edtTouch = Add(g, cell, "买方联系方式", Edit(p, "edtTouch", 30));
    oppTouch = Add(g, cell, "卖方联系方式", Edit(p, "oppTouch", 30));
    edtOrgan = Add(g, cell, "买方托管机构", Edit(p, "edtOrgan", 40));
    oppTrust = Add(g, cell, "卖方托管机构", Edit(p, "oppTrust", 40));
  }
  // The confirming party sees the initiator's details in the opp fields, which LoadDeclaration
  // fills from the same SELF, PHONE and similar attributes that go to the edt fields in the other
  // kinds.
  if (confirm) {
    edtOppo = Add(g, cell, "发起方", Edit(p, "edtOppo", 30));
    oppPhone = Add(g, cell, "发起方电话", Edit(p, "oppPhone", 40));
    oppFax = Add(g, cell, "发起方传真", Edit(p, "oppFax", 40));
    oppRecipients = Add(g, cell, "发起方收件人", Edit(p, "oppRecipients", 30));
    oppAddress = Add(g, cell, "发起方地址", new TbsSkinMemo(p, "oppAddress"), true);
    oppAddress->setMaximumHeight(50);
    oppProduct_YN = Add(g, cell, "是否代表产品", Combo(p, "oppProduct_YN"));
    oppProduct_YN->Items.Assign({"否", "是"});
    oppProduct_YN->SetItemIndex(0);
  }
  // Each party's block, and its product block, starts a line of its own.
  auto newLine = [&] { cell += cell % 2; };
  // In the confirm window the product fields are crossed against the other party fields:
  // edtProduct, edtManager, edtTouch and edtOrgan belong to the counterparty, and the opp product
  // fields to the own side. LoadDeclaration can thus write the declared product to edtProduct in
  // every kind. The product rules and MakeReadOnly follow the same crossing and must be changed
  // together with it.
  const AnsiString prefix = confirm ? "对手方" : "";
  if (confirm) {
    newLine();
    edtProduct = Add(g, cell, prefix + "金融产品名称", Edit(p, "edtProduct", 60));
    edtManager = Add(g, cell, prefix + "投资经理", Edit(p, "edtManager", 30));
    edtTouch = Add(g, cell, prefix + "联系方式", Edit(p, "edtTouch", 30));
    edtOrgan = Add(g, cell, prefix + "托管机构", Edit(p, "edtOrgan", 40));
  }
  if (!longForm) {
    newLine();
    edtSelf = Add(g, cell, "本方", Edit(p, "edtSelf", 30));
    edtPhone = Add(g, cell, "电话", Edit(p, "edtPhone", 40));
    edtFax = Add(g, cell, "传真", Edit(p, "edtFax", 40));
    edtRecipients = Add(g, cell, "收件人", Edit(p, "edtRecipients", 30));
    edtAddress = Add(g, cell, "地址", new TbsSkinMemo(p, "edtAddress"), true);
    edtAddress->setMaximumHeight(50);
    Product_YN = yesNo("Product_YN");
  }
  if (!longForm) newLine();
  if (longForm) {
  } else if (confirm) {
    // These are the own side's product fields despite the opp names; MakeReadOnly leaves them open
    // for typing, and Product_YN decides whether they show.
    oppProduct = Add(g, cell, "金融产品名称", Edit(p, "oppProduct", 60));
    oppManager = Add(g, cell, "投资经理", Edit(p, "oppManager", 30));
    oppTouch = Add(g, cell, "联系方式", Edit(p, "oppTouch", 30));
    oppTrust = Add(g, cell, "托管机构", Edit(p, "oppTrust", 40));
  } else {
    edtProduct = Add(g, cell, "金融产品名称", Edit(p, "edtProduct", 60));
    edtManager = Add(g, cell, "投资经理", Edit(p, "edtManager", 30));
    edtTouch = Add(g, cell, "联系方式", Edit(p, "edtTouch", 30));
    edtOrgan = Add(g, cell, "托管机构", Edit(p, "edtOrgan", 40));
  }
  bsSkinMemo1 = Add(g, cell, "", FixedText(p, "bsSkinMemo1", kProductClause), true);
  bsSkinMemo1->setMaximumHeight(50);

  // 基本条款
  cell = 0;
  g = Page(SkinPanel1, "SkinPanel1", "基本条款");
  p = SkinPanel1;
  // The direction pair is created in every kind, since Direction and ResetDeclared use both
  // buttons without a null check. The long form names buyer and seller outright and only hides the
  // panel.
  auto* dir = new TbsSkinPanel(p, "dirPanel");
  auto* dirRow = new QHBoxLayout(dir);
  dirRow->setContentsMargins(0, 0, 0, 0);
  rbRight = new TbsSkinCheckRadioBox(dir, "rbRight");
  rbRight->SetRadio(true);
  rbRight->SetCaption("本方买入");
  rbLeft = new TbsSkinCheckRadioBox(dir, "rbLeft");
  rbLeft->SetRadio(true);
  rbLeft->SetCaption("本方卖出");
  rbRight->SetChecked(true);
  dirRow->addWidget(rbRight);
  dirRow->addWidget(rbLeft);
  Add(g, cell, "", dir, true);
  if (longForm) {
    dir->hide();
    edtCompany = Add(g, cell, "买方交易商", Edit(p, "edtCompany", 0));
    COMPANY = Add(g, cell, "卖方交易商", Combo(p, "COMPANY"));
    edtTRADERID = Add(g, cell, "买方交易员代码", Edit(p, "edtTRADERID", 6));
    TRADERID = Add(g, cell, "卖方交易员代码", Edit(p, "TRADERID", 6));
    edtUserName = Add(g, cell, "买方交易员名称", Edit(p, "edtUserName", 0));
    edtOppUserName = Add(g, cell, "卖方交易员名称", Edit(p, "edtOppUserName", 0));
    ACCOUNTID = Add(g, cell, "买方证券账户", Edit(p, "ACCOUNTID", 10));
    oppACCOUNTID = Add(g, cell, "卖方证券账户", Edit(p, "oppACCOUNTID", 10));
    FIRMID = Add(g, cell, "买方交易单元", Edit(p, "FIRMID", 5));
    oppFIRMID = Add(g, cell, "卖方交易单元", Edit(p, "oppFIRMID", 5));
    edtAccount = Add(g, cell, "买方证券账户名称", Edit(p, "edtAccount", 30));
    // The object name differs from the member here and in some seller bank fields below, and also
    // from the name used in the confirm window, where it is oppAccount. A lookup by object name
    // therefore depends on the window kind.
    oppAccount = Add(g, cell, "卖方证券账户名称", Edit(p, "oppACCOUNTNAME", 30));
    bBANKNAME = Add(g, cell, "买方银行账户名称", Edit(p, "bBANKNAME", 30));
    sBANKNAME = Add(g, cell, "卖方银行账户名称", Edit(p, "oppBANKNAME", 30));
    bBANKACCOUNT = Add(g, cell, "买方银行账号", Edit(p, "bBANKACCOUNT", 20));
    sBANKACCOUNT = Add(g, cell, "卖方银行账号", Edit(p, "oppBANKACCOUNTID", 20));
    bBANK = Add(g, cell, "买方开户行", Edit(p, "bBANK", 30));
    sBANK = Add(g, cell, "卖方开户行", Edit(p, "oppBANK", 30));
    edtLarge = Add(g, cell, "买方大额支付系统行号", Edit(p, "edtLarge", 12));
    oppLarge = Add(g, cell, "卖方大额支付系统行号", Edit(p, "oppLarge", 12));
  } else {
  edtCompany = Add(g, cell, "交易商", Edit(p, "edtCompany", 0));
  edtTRADERID = Add(g, cell, "交易员代码", Edit(p, "edtTRADERID", 6));
  edtUserName = Add(g, cell, "交易员名称", Edit(p, "edtUserName", 0));
  for (TbsSkinEdit* e : {edtCompany, edtTRADERID, edtUserName}) e->SetReadOnly(true);
  ACCOUNTID = Add(g, cell, "证券账户", Edit(p, "ACCOUNTID", 10, true));
  edtAccount = Add(g, cell, "证券账户名称", Edit(p, "edtAccount", 30));
  FIRMID = Add(g, cell, "交易单元", Edit(p, "FIRMID", 5));
  bBANKNAME = Add(g, cell, "银行账户名称", Edit(p, "bBANKNAME", 30));
  bBANKACCOUNT = Add(g, cell, "银行账号", Edit(p, "bBANKACCOUNT", 20));
  bBANK = Add(g, cell, "开户行", Edit(p, "bBANK", 30));
  edtLarge = Add(g, cell, "大额支付系统行号", Edit(p, "edtLarge", 12));
  COMPANY = Add(g, cell, "对手方交易商", Combo(p, "COMPANY"));
  // Disabled in both the entry and the confirm layout, so the user cannot pick the counterparty
  // firm directly; LoadDeclaration still writes its text.
  COMPANY->setEnabled(false);
  TRADERID = Add(g, cell, "对手方交易员代码", Edit(p, "TRADERID", 6, true));
  edtOppUserName = Add(g, cell, "对手方交易员名称", Edit(p, "edtOppUserName", 0));
  edtOppUserName->SetReadOnly(true);
  if (confirm) {
    oppACCOUNTID = Add(g, cell, "对手方证券账户", Edit(p, "oppACCOUNTID", 10));
    oppFIRMID = Add(g, cell, "对手方交易单元", Edit(p, "oppFIRMID", 5));
    oppAccount = Add(g, cell, "对手方证券账户名称", Edit(p, "oppAccount", 30));
    sBANKNAME = Add(g, cell, "对手方银行账户名称", Edit(p, "sBANKNAME", 30));
    sBANKACCOUNT = Add(g, cell, "对手方银行账号", Edit(p, "sBANKACCOUNT", 20));
    sBANK = Add(g, cell, "对手方开户行", Edit(p, "sBANK", 30));
    oppLarge = Add(g, cell, "对手方大额支付系统行号", Edit(p, "oppLarge", 12));
  }
  }
  bsSkinGroupBox1 = new TbsSkinGroupBox(p, "bsSkinGroupBox1");
  bsSkinGroupBox1->SetCaption("基本条款");
  Add(g, cell, "", bsSkinGroupBox1, true);
  {
    // The group has its own grid and its own counter t, so its fields do not disturb the cell
    // position of the surrounding page.
    auto* terms = new QGridLayout(bsSkinGroupBox1);
    int t = 0;
    QWidget* q = bsSkinGroupBox1;
    StartDate = Add(terms, t, "起始日", Date(q, "StartDate"));
    edtEndDate = Add(terms, t, "到期日", Date(q, "edtEndDate"));
    edtDateLimit = Add(terms, t, "保护期限(年)", Edit(q, "edtDateLimit", 4, true));
    edtCapital = Add(terms, t, "名义本金(万元)", Edit(q, "edtCapital", 13));
    edtPayMode = Add(terms, t, "保护费支付方式", Combo(q, "edtPayMode"));
    edtFrontPayWay = Add(terms, t, kind == CDXTermsKind::Entry ? "保护费支付途径" : "保护费用支付途径",
                         Combo(q, "edtFrontPayWay"));
    edtRate = Add(terms, t, "保护费率(bps)", Edit(q, "edtRate", 7));
    edtRateNorm = Add(terms, t, "计息基准", Combo(q, "edtRateNorm"));
    edtAdjust = Add(terms, t, "计息天数调整", Combo(q, "edtAdjust"));
    edtProtectFee = Add(terms, t, "保护费(元)", Edit(q, "edtProtectFee", 16));
    edtStdRate = Add(terms, t, "标准保护费率(bps)", Combo(q, "edtStdRate"));
    edtBackAmount = Add(terms, t, "期初返还金额(元)", Edit(q, "edtBackAmount", 16));
    edtFrontPayDate = Add(terms, t, "保护费支付日", Date(q, "edtFrontPayDate"));
    edtSettleAmount = Add(terms, t, "期初交付金额(元)", Edit(q, "edtSettleAmount", 16));
    amountDate = Add(terms, t, "期初交付金额支付日", Date(q, "amountDate"));
    edtFrontRate = Add(terms, t, "前端费率(bps)", Edit(q, "edtFrontRate", 7));
    edtFrontFee = Add(terms, t, "前端费用(元)", Edit(q, "edtFrontFee", 16));
    // The payment schedule grid and its editing controls stay hidden, but the grid is needed:
    // LoadDeclaration puts the INFO rows into it and ClearLists empties it.
    XMLGrid1 = new TXMLGrid(q);
    XMLGrid1->setObjectName(QStringLiteral("XMLGrid1"));
    XMLGrid1->LoadDefinition(
        "<Meta><DATE Type=\"date\" Width=\"145\" Align=\"center\">保护费支付日</DATE><SUM Width=\"145\" "
        "Align=\"center\">保护费支付金额</SUM><NO PK=\"NO\" Visible=\"false\" Type=\"number\">编号</NO></Meta>");
    PAY_DATE = Date(q, "PAY_DATE");
    edtFirstAmount = Edit(q, "edtFirstAmount", 16);
    AddButton1 = new TbsSkinButton(q, "AddButton1");
    AddButton1->SetCaption("新增");
    CancelButton1 = new TbsSkinButton(q, "CancelButton1");
    CancelButton1->SetCaption("删除");
    for (QWidget* w : std::initializer_list<QWidget*>{XMLGrid1, PAY_DATE, edtFirstAmount, AddButton1, CancelButton1})
      w->hide();
  }
  // Hidden until the payment mode rule finds the combined mode, or LongFormDesign hides it again
  // as part of its own layout.
  ShowField(edtStdRate, false);

  // 信用事件
  cell = 0;
  g = Page(bsSkinPanel4, "bsSkinPanel4", "信用事件");
  p = bsSkinPanel4;
  // Both ways of giving the reference entity are created in every kind, as InitCombos fills the
  // combo and the loading methods write the text field. Only the entry window shows the combo with
  // its two extra fields; the others show the read-only text.
  referenceEntity = Combo(p, "referenceEntity");
  referenceEntity->SetSorted(true);
  versionSEdit = Edit(p, "versionSEdit", 16);
  versionVEdit = Edit(p, "versionVEdit", 16);
  edtReferenceBody = Edit(p, "edtReferenceBody", 0);
  edtReferenceBody->SetReadOnly(true);
  if (kind == CDXTermsKind::Entry) {
    Add(g, cell, "参考实体", referenceEntity);
    Add(g, cell, "S", versionSEdit);
    Add(g, cell, "V", versionVEdit);
    edtReferenceBody->hide();
  } else {
    Add(g, cell, "参考实体", edtReferenceBody);
    for (QWidget* w : std::initializer_list<QWidget*>{referenceEntity, versionSEdit, versionVEdit}) w->hide();
  }
  GroupBox5 = new TbsSkinGroupBox(p, "GroupBox5");
  GroupBox5->SetCaption("信用事件类型");
  {
    auto* row = new QHBoxLayout(GroupBox5);
    kindBox1 = new TbsSkinCheckRadioBox(GroupBox5, "kindBox1");
    kindBox1->SetCaption("破产");
    kindBox2 = new TbsSkinCheckRadioBox(GroupBox5, "kindBox2");
    kindBox2->SetCaption("支付违约");
    kindBox3 = new TbsSkinCheckRadioBox(GroupBox5, "kindBox3");
    kindBox3->SetCaption("债务重组");
    // Hidden but kept as a direct child, so CDXFlags still gives three characters for this group:
    // payment default alone reads "010". Deleting the box would shorten the stored flags.
    kindBox3->hide();
    row->addWidget(kindBox1);
    row->addWidget(kindBox2);
    row->addWidget(kindBox3);
  }
  Add(g, cell, "", GroupBox5, true);
  edtPenalty = Add(g, cell, "起点金额(万元)", Edit(p, "edtPenalty", 16));
  edtLimit = Add(g, cell, "宽限期(天)", Edit(p, "edtLimit", 4, true));
  RadioButton2 = Add(g, cell, "", new TbsSkinCheckRadioBox(p, "RadioButton2"));
  RadioButton2->SetCaption("宽限期顺延");
  // These three belong to the payment default event and open only when kindBox2 is clicked on.
  for (QWidget* w : std::initializer_list<QWidget*>{edtPenalty, edtLimit, RadioButton2}) w->setEnabled(false);
  labelShow1 = new TLabel(p, "labelShow1");
  labelShow1->SetCaption("受保护债务范围：");
  labelShow2 = new TLabel(p, "labelShow2");
  labelShow2->SetCaption(kProtectedScope);
  labelShow2->setWordWrap(true);
  Add(g, cell, "", labelShow1, true);
  Add(g, cell, "", labelShow2, true);
  // From here on the controls of the protected debt are made and hidden, because the fixed scope
  // text above takes their place on the page. LoadDeclaration still fills them, so their values
  // survive without being seen.
  edtRecom = Edit(p, "edtRecom", 16);
  edtCount = Edit(p, "edtCount", 3);
  edtDebtelse = Edit(p, "edtDebtelse", 30);
  edtReferenceRank = Combo(p, "edtReferenceRank");
  GroupBox1 = Checks(p, "GroupBox1", "受保护债务种类",
                     {"付款义务", "借贷款项", "债券", "贷款", "公司债", "可转债", "仅为参考债务", "资产支持证券", "企业债"}, 3);
  GroupBox2 = Checks(p, "GroupBox2", "受保护债务特征", {"一般债务", "次级债务", "交易流通", "本币", "外币", "其他"}, 3);
  XMLGrid2 = NewDebtGrid(p);
  for (QWidget* w :
       std::initializer_list<QWidget*>{edtRecom, edtCount, edtDebtelse, edtReferenceRank, GroupBox1, GroupBox2, XMLGrid2})
    w->hide();

  // 结算信息
  cell = 0;
  g = Page(SkinPanel2, "SkinPanel2", "结算信息");
  p = SkinPanel2;
  edtEventInform = Add(g, cell, "信用事件通知方", Combo(p, "edtEventInform"));
  bsSkinCheckRadioBox5 = Add(g, cell, "", new TbsSkinCheckRadioBox(p, "bsSkinCheckRadioBox5"));
  bsSkinCheckRadioBox5->SetCaption("是否适用公共信息通知");
  edtPublicInform = Add(g, cell, "", Combo(p, "edtPublicInform"));
  edtPublicInform->setEnabled(false);
  StdSettleMode = Add(g, cell, "结算方式", Combo(p, "StdSettleMode"));
  // Unlike the other combos this one can be typed into, which also brings its text under
  // CheckTypedChars. Text other than the physical caption is treated as cash settlement by
  // StdSettleModeChange.
  StdSettleMode->SetStyle(csDropDown);
  StdSettleMode->SetSorted(true);
  edtCede = Add(g, cell, "实物交割期间(天)", Edit(p, "edtCede", 5, true));
  edtOrganization = Add(g, cell, "计算机构", Combo(p, "edtOrganization"));
  physicalLabel = new TLabel(p, "Label49");
  physicalLabel->SetCaption("实物结算：");
  Add(g, cell, "", physicalLabel, true);
  GroupBox3 = Add(g, cell, "可交付债务种类",
                  Checks(p, "GroupBox3", "",
                         {"付款义务", "借贷款项", "债券", "贷款", "公司债", "可转债", "仅为参考债务", "资产支持证券", "企业债"}, 3),
                  true);
  GroupBox4 = Add(g, cell, "可交付债务特征",
                  Checks(p, "GroupBox4", "",
                         {"一般债务", "次级债务", "证券交易所挂牌流通", "本币", "外币", "无扣减债务", "可转让贷款",
                          "转让受限贷款", "最长待偿期10年", "其他"},
                         3),
                  true);
  // The last box created is the tenth caption, "other", and gets a name of its own in place of
  // GroupBox4_10. Its flag stays the tenth character, so new captions cannot simply be appended
  // after it without moving this name.
  bsSkinCheckRadioBox35 = GroupBox4->findChildren<TbsSkinCheckRadioBox*>().back();
  bsSkinCheckRadioBox35->setObjectName(QStringLiteral(u"bsSkinCheckRadioBox35"));
  anyDebt = Add(g, cell, "其他", Edit(p, "anyDebt", 30));
  edtDebtInterest = Add(g, cell, "可交付债务的应计未计利息", Combo(p, "edtDebtInterest"));
  edtBackRate = Add(g, cell, "现金结算 ：约定回收率(%)", Edit(p, "edtBackRate", 7));
  // The recovery rate starts at 25 for a new entry; both loading methods overwrite it with the
  // record's value.
  edtBackRate->SetText("25");
  memo = Add(g, cell, "补充条款", new TbsSkinMemo(p, "memo"), true);
  memo->setMaximumHeight(70);
  memo->setToolTip(
      QStringLiteral(u"补充条款可对于交易确认书内容做出补充约定（包括履约保障条款、对于定义或条款内容的另行约定等内容），"
                     u"但不得违反法律、行政法规、部门规章以及规范性文件"));

  // 申明承诺定义文件
  cell = 0;
  g = Page(bsSkinPanel5, "bsSkinPanel5", "申明承诺定义文件");
  edtConfirmation = Add(g, cell, "", FixedText(bsSkinPanel5, "edtConfirmation", kDefinitions), true);

  // The rules, bound as the form binds them.
  edtPayMode->OnChange = [this](QObject*) { edtPayModeChange(); };
  StdSettleMode->OnChange = [this](QObject*) { StdSettleModeChange(); };
  // In the confirm window each product question controls the other name group, following the
  // crossed product fields above. Both rules are run once by hand because the "no" selected
  // earlier fired no handler, and without this the product fields would show although the answer
  // is "no".
  if (confirm) {
    Product_YN->OnChange = [this](QObject*) { ProductRule(Product_YN, {oppProduct, oppManager, oppTouch, oppTrust}); };
    oppProduct_YN->OnChange = [this](QObject*) {
      ProductRule(oppProduct_YN, {edtProduct, edtManager, edtTouch, edtOrgan});
    };
    ProductRule(oppProduct_YN, {edtProduct, edtManager, edtTouch, edtOrgan});
    ProductRule(Product_YN, {oppProduct, oppManager, oppTouch, oppTrust});
  } else {
    Product_YN->OnChange = [this](QObject*) { ProductRule(Product_YN, {edtProduct, edtManager, edtTouch, edtOrgan}); };
    ProductRule(Product_YN, {edtProduct, edtManager, edtTouch, edtOrgan});
  }
  // The seller's question is bound without being run, as LongFormDesign below hides the seller's
  // product fields anyway.
  if (longForm)
    oppProduct_YN->OnChange = [this](QObject*) { ProductRule(oppProduct_YN, {oppProduct, oppManager, oppTouch, oppTrust}); };
  // Clicking opens or closes the dependent fields but does not clear them, so text typed before
  // the event was unticked remains in the controls.
  kindBox2->OnClick = [this](QObject*) {
    for (QWidget* w : std::initializer_list<QWidget*>{edtPenalty, edtLimit, RadioButton2}) w->setEnabled(kindBox2->Checked());
  };
  kindBox3->OnClick = [this](QObject*) {
    for (QWidget* w : std::initializer_list<QWidget*>{edtRecom, edtCount}) w->setEnabled(kindBox3->Checked());
  };
  bsSkinCheckRadioBox5->OnClick = [this](QObject*) { edtPublicInform->setEnabled(bsSkinCheckRadioBox5->Checked()); };
  if (longForm)
    LongFormDesign();
  else
    StdSettleModeChange();
  // Has to stay last: MakeReadOnly walks the child controls that exist at this moment, and one
  // created afterwards would remain editable.
  if (ReadOnlyTerms()) MakeReadOnly();
}

// Gives the long form its starting layout before any rule has run: payModeKind 0 is none of the
// values 1 to 3 of CDXPayModeKind, and the fields of physical and cash settlement show together.
// LoadContract calls it again so that the layout of the previous contract does not carry over.
void TCDXTerms::LongFormDesign() {
  payModeKind = 0;
  physicalSettlement = false;
  if (TLabel* l = LabelOf(edtRate)) l->SetCaption("保护费率(bps)");
  if (TLabel* l = LabelOf(edtFrontPayDate)) l->SetCaption("保护费支付日");
  for (QWidget* w : std::initializer_list<QWidget*>{edtRateNorm, edtAdjust, physicalLabel, GroupBox3, GroupBox4,
                                                    edtDebtInterest, edtCede, edtBackRate})
    ShowField(w, true);
  for (QWidget* w : std::initializer_list<QWidget*>{edtProtectFee, edtStdRate, edtBackAmount, edtSettleAmount,
                                                    amountDate, edtFrontRate, edtFrontFee, anyDebt, edtProduct,
                                                    edtManager, edtTouch, edtOrgan, oppProduct, oppManager, oppTouch,
                                                    oppTrust})
    ShowField(w, false);
}

// In the confirm window the own party's fields are exempt, including the opp product fields, which
// hold the own side's product there. In the other read-only kinds the list is empty and every
// field is locked. Date fields and check boxes are disabled without exception.
void TCDXTerms::MakeReadOnly() {
  std::vector<const QWidget*> own;
  if (kind_ == CDXTermsKind::Confirm)
    own = {edtSelf, edtPhone, edtFax, edtRecipients, edtAddress, Product_YN, oppProduct, oppManager, oppTouch,
           oppTrust, ACCOUNTID, FIRMID, edtAccount, bBANKNAME, bBANKACCOUNT, bBANK, edtLarge};
  auto isOwn = [&](const QWidget* w) { return std::find(own.begin(), own.end(), w) != own.end(); };
  for (auto* e : findChildren<TCustomEdit*>())
    if (!isOwn(e)) e->SetReadOnly(true);
  for (auto* m : findChildren<TCustomMemo*>())
    if (!isOwn(m)) m->SetReadOnly(true);
  for (auto* c : findChildren<TbsSkinComboBox*>()) {
    if (isOwn(c)) continue;
    // The editable style comes first because a combo box in Qt has a line edit only while it is
    // editable; with the list style lineEdit() would return null and the next line would crash.
    c->SetStyle(csDropDown);
    c->lineEdit()->setReadOnly(true);
    c->setEnabled(false);
  }
  for (auto* d : findChildren<TbsSkinDateEdit*>()) d->setEnabled(false);
  for (auto* b : findChildren<TbsSkinCheckRadioBox*>()) b->setEnabled(false);
  // The own bank fields are exempt from the read-only state but start disabled. Enabling one is
  // then enough to make it editable, and until then CheckTypedChars passes over it.
  if (kind_ == CDXTermsKind::Confirm)
    for (QWidget* w : std::initializer_list<QWidget*>{bBANKNAME, bBANKACCOUNT, bBANK}) w->setEnabled(false);
}

TLabel* TCDXTerms::LabelOf(const QWidget* field) const {
  auto it = labels_.find(field);
  return it == labels_.end() ? nullptr : it->second;
}

// Accepts null, as some fields are built only for certain kinds. Hiding keeps the field's text, so
// a value can still be read from a field the user no longer sees; Shown tells whether it applies.
void TCDXTerms::ShowField(QWidget* field, bool shown) {
  if (!field) return;
  field->setVisible(shown);
  if (TLabel* l = LabelOf(field)) l->setVisible(shown);
}

// Tests isHidden and not isVisible, because a field on a tab that is not in front is invisible
// without having been hidden by a rule. A null field counts as not shown.
bool TCDXTerms::Shown(const QWidget* field) const { return field && !field->isHidden(); }

// Kind 1 (combined) shows the standard rate, the initial amounts with their date and the front-end
// rate and fee; kind 3 shows the protection fee instead. Day count basis and adjustment appear for
// kinds 1 and 2, which also caption the rate as annualised and the date as the first payment date.
// Kind 2 shows nothing beyond these two.
void TCDXTerms::edtPayModeChange() {
  const int k = CDXPayModeKind(edtPayMode->Text());
  payModeKind = k;
  if (TLabel* l = LabelOf(edtRate)) l->SetCaption(k == 3 ? "保护费率(bps)" : "年化保护费率(bps)");
  if (TLabel* l = LabelOf(edtFrontPayDate)) l->SetCaption(k == 3 ? "保护费支付日" : "首期保护费支付日");
  ShowField(edtProtectFee, k == 3);
  ShowField(edtRateNorm, k != 3);
  ShowField(edtAdjust, k != 3);
  ShowField(edtStdRate, k == 1);
  for (QWidget* w : std::initializer_list<QWidget*>{edtBackAmount, edtSettleAmount, amountDate, edtFrontRate, edtFrontFee})
    ShowField(w, k == 1);
}

// Only the exact physical caption, after trimming, selects the deliverable debt fields. Everything
// else, blank included, shows the recovery rate of cash settlement, so exactly one of the two sets
// is visible after this rule.
void TCDXTerms::StdSettleModeChange() {
  physicalSettlement = Trim(StdSettleMode->Text()) == kCDXPhysical;
  const bool ph = physicalSettlement;
  for (QWidget* w : std::initializer_list<QWidget*>{physicalLabel, GroupBox3, GroupBox4, anyDebt, edtDebtInterest, edtCede})
    ShowField(w, ph);
  ShowField(edtBackRate, !ph);
}

// Any answer but "yes", a blank one included, hides the fields. Their text is kept, so switching
// back to "yes" brings the earlier entries into view again.
void TCDXTerms::ProductRule(TbsSkinComboBox* flag, const std::vector<TbsSkinEdit*>& fields) {
  const bool yes = Trim(flag->Text()) == "是";
  for (TbsSkinEdit* e : fields) ShowField(e, yes);
}

// Fills each combo from its code table and selects the default item. The text held before is
// remembered only to decide whether the layout rules have to be run by hand; the previous choice
// itself is not restored.
void TCDXTerms::InitCombos() {
  const std::pair<TbsSkinComboBox*, const char*> tables[] = {
      {edtPayMode, "CDX_PAYMODE"},         {StdSettleMode, "CDX_SETTLEWAY"},   {edtStdRate, "CDX_STDRATE"},
      {edtRateNorm, "CDX_INTEREST"},       {edtFrontPayWay, "CDX_FRONTPAY"},   {edtEventInform, "CDX_EVENTINFO"},
      {edtOrganization, "CDX_ORGANIZATION"}, {edtReferenceRank, "CDX_RANK"},   {edtPublicInform, "CDX_EVENTINFO"},
      {edtDebtInterest, "CDX_DEBT"},       {edtAdjust, "CDX_ADJUST"},          {referenceEntity, "CDX_REFERENCE_ENTITY"}};
  for (const auto& [box, table] : tables) {
    const AnsiString before = box->Text();
    box->Items.Clear();
    const int dflt = BaseData().InitCtrl(box, table);
    // Sorting is applied again for the items just added. It can move them, so the index returned
    // by InitCtrl no longer points at the default.
    if (box->Sorted()) box->SetSorted(true);
    if (box->Items.Count() == 0) {
      box->SetItemIndex(-1);
    } else {
      const AnsiString caption = BaseData().GetCaption(table, "", "");  // the default item's caption
      // The default is therefore looked up by its caption: an item added at index 0 and sorted to
      // position 3 is selected at 3. If the caption is missing from the list, a sorted box takes
      // its first item and an unsorted one the index from InitCtrl.
      const int at = caption.empty() ? -1 : box->Items.IndexOf(caption);
      box->SetItemIndex(at >= 0 ? at : (box->Sorted() ? 0 : dflt));
    }
    // An unchanged text may fire no OnChange, for instance when the table is empty and the box was
    // blank before. The two rules that depend on these combos are run directly in that case, so
    // the layout always matches the selected text.
    if (box->Text() == before) {
      if (box == edtPayMode) edtPayModeChange();
      if (box == StdSettleMode) StdSettleModeChange();
    }
  }
}

// A blank combo gives an empty code at once, so an empty caption is never looked up in the table.
AnsiString TCDXTerms::CodeOf(const TbsSkinComboBox* box, const AnsiString& table) {
  const AnsiString caption = Trim(box->Text());
  if (caption.empty()) return "";
  return BaseData().GetCodeOfCaption(table, caption, "");
}

AnsiString TCDXTerms::Direction() const { return rbRight->Checked() ? "B" : rbLeft->Checked() ? "S" : ""; }

// Clears what LoadDeclaration sets only under a condition: boxes are only ever checked there, and
// count and grace period are written only when they are neither empty nor zero. Without this,
// values of the previous record would remain. The direction goes back to buy, the state kept when
// a record's DIR is neither B nor S.
void TCDXTerms::ResetDeclared() {
  for (auto* b : findChildren<TbsSkinCheckRadioBox*>())
    if (b != rbRight && b != rbLeft) b->SetChecked(false);
  rbRight->SetChecked(true);
  edtCount->SetText("");
  edtLimit->SetText("");
}

namespace {

// An empty date is shown as blank by means of Qt's special value text, which replaces the minimum
// date on display. It has to be a space, because an empty string switches the feature off. Reading
// such a field gives minimumDate, not an invalid date.
void SetRecordDate(TbsSkinDateEdit* d, const AnsiString& text) {
  if (Trim(text).empty()) {
    d->setSpecialValueText(QStringLiteral(u" "));
    d->setDate(d->minimumDate());
    return;
  }
  // The special text is switched off again so that a real date is displayed as such after a blank
  // record.
  d->setSpecialValueText(QString());
  d->SetDate(CDXRecordDate(text));
}

}  // namespace

void TCDXTerms::ClearLists() {
  XMLGrid1->Clear();
  XMLGrid2->Clear();
}

namespace {

// The running numbers of the hidden lists' rows, one pair per window kind, never reset.
struct CDXListCounters {
  int schedule = 0, reference = 0;
};
// The counters are static and so shared by all forms of a kind: confirm windows use one pair,
// every other kind the other. Row numbers keep rising across records and windows for as long as
// the program runs.
CDXListCounters& CountersOf(CDXTermsKind kind) {
  static CDXListCounters view, confirm;
  return kind == CDXTermsKind::Confirm ? confirm : view;
}

}  // namespace

// Takes one declaration as XML and writes its attributes to the form. Codes are turned into
// captions through the code tables before they reach a combo. Combos with a layout rule are
// written like any other, and their handlers adjust the visible fields.
void TCDXTerms::LoadDeclaration(const AnsiString& record) {
  const bool confirm = kind_ == CDXTermsKind::Confirm;
  auto raw = [&](const char* name) { return GetRootAttribute(record, name, ""); };
  auto attr = [&](const char* name) { return Trim(raw(name)); };
  auto caption = [&](const char* table, const char* name) { return BaseData().GetCaption(table, attr(name), ""); };
  CreateDOM(record);  // a record that does not parse stops here
  // Its dates are read before anything is shown: one that does not convert leaves the form blank.
  try {
    // The converted values are thrown away; the pass exists for its exception alone. Without it a
    // bad FRONTDATE would be noticed only after most of the record was already on screen. Empty
    // dates are allowed and later shown as blank.
    for (const char* date : {"STARTDATE", "DEADLINE", "SETTLEDATE", "FRONTDATE"})
      if (!attr(date).empty()) CDXRecordDate(attr(date));
  } catch (const std::exception&) {
    // The form is emptied before the exception goes on to the caller, so the values of the record
    // shown before cannot be mistaken for this one's.
    ResetDeclared();
    BlankFields(this);
    throw;
  }
  ResetDeclared();
  // A zero is shown as a blank field: NOLIMIT "0" leaves the grace period empty, while "3" is
  // written as it is. The blank comes from ResetDeclared, called just before.
  for (const char* name : {"NUM", "NOLIMIT"}) {
    const AnsiString v = raw(name);
    if (!v.empty() && v != "0") (std::string(name) == "NUM" ? edtCount : edtLimit)->SetText(v);
  }
  const AnsiString d = attr("DIR");
  if (d == "B") rbRight->SetChecked(true);
  if (d == "S") rbLeft->SetChecked(true);
  TRADERID->SetText(raw("BTRADER"));
  COMPANY->SetText(raw("BCOMPANY"));
  SetRecordDate(StartDate, raw("STARTDATE"));
  SetRecordDate(edtEndDate, raw("DEADLINE"));
  // The same attributes describe the initiator in both branches, but land in the counterparty
  // fields for the confirming side and in the own fields otherwise. Two names differ between the
  // records: LARGE and PRODUCT_YN in the confirm branch, LARGER and YN_PRODUCT in the other.
  if (confirm) {
    sBANKNAME->SetText(raw("BBANK_NAME"));
    sBANKACCOUNT->SetText(raw("BBANKACCOUNT"));
    sBANK->SetText(raw("BBANK"));
    oppACCOUNTID->SetText(attr("BACCOUNTID"));
    oppFIRMID->SetText(attr("BFIRMID"));
    oppAccount->SetText(attr("BACCOUNTNAME"));
    oppLarge->SetText(attr("LARGE"));
    edtOppo->SetText(attr("SELF"));
    oppPhone->SetText(attr("PHONE"));
    oppFax->SetText(attr("FAX"));
    oppRecipients->SetText(attr("RECIPIENTS"));
    oppAddress->SetText(attr("ADDRESS"));
    oppProduct_YN->SetText(attr("PRODUCT_YN") == "Y" ? "是" : "否");
  } else {
    ACCOUNTID->SetText(attr("ACCOUNTID"));
    FIRMID->SetText(attr("FIRMID"));
    bBANKNAME->SetText(raw("BBANK_NAME"));
    bBANKACCOUNT->SetText(raw("BBANKACCOUNT"));
    bBANK->SetText(raw("BBANK"));
    edtAccount->SetText(attr("ACCOUNTNAME"));
    edtLarge->SetText(attr("LARGER"));
    edtSelf->SetText(attr("SELF"));
    edtPhone->SetText(attr("PHONE"));
    edtFax->SetText(attr("FAX"));
    edtRecipients->SetText(attr("RECIPIENTS"));
    edtAddress->SetText(attr("ADDRESS"));
    Product_YN->SetText(raw("YN_PRODUCT") == "Y" ? "是" : "否");
  }
  edtCede->SetText(attr("CEDE"));
  edtProtectFee->SetText(attr("PROTECTFEE"));
  edtFrontRate->SetText(attr("FRONTRATE"));
  edtBackAmount->SetText(attr("BACKAMOUNT"));
  edtSettleAmount->SetText(attr("INITAMOUNT"));
  SetRecordDate(amountDate, attr("SETTLEDATE"));
  // No branch is needed for the product block, since edtProduct and its three companions stand for
  // the initiator's product in the confirm window too.
  edtProduct->SetText(attr("PRODUCT"));
  edtManager->SetText(attr("MANAGER"));
  edtTouch->SetText(attr("TOUCH"));
  edtOrgan->SetText(attr("TRUST"));
  edtDateLimit->SetText(raw("LIMIT"));
  edtCapital->SetText(raw("CAPITAL"));
  edtRate->SetText(raw("PROTECTRATE"));
  // The declaration carries the front-end fee under exactly this attribute name, while the
  // contract read by LoadContract uses FRONTFEE.
  edtFrontFee->SetText(raw("FRONDFEE"));
  edtReferenceBody->SetText(raw("REFERENCEBODY"));
  edtBackRate->SetText(raw("RATE"));
  memo->SetText(raw("MEMO"));
  edtDebtelse->SetText(attr("POINTELSE"));
  anyDebt->SetText(attr("SPEMEMO"));
  if (attr("CONTINUE") == "1") RadioButton2->SetChecked(true);
  edtPenalty->SetText(attr("PENALTY"));
  edtRecom->SetText(attr("RECOM"));
  SetRecordDate(edtFrontPayDate, raw("FRONTDATE"));
  edtPayMode->SetText(caption("CDX_PAYMODE", "PAYWAY"));
  StdSettleMode->SetText(caption("CDX_SETTLEWAY", "SETTLE_MODE"));
  edtStdRate->SetText(caption("CDX_STDRATE", "STDRATE"));
  edtRateNorm->SetText(caption("CDX_INTEREST", "INTERESTLEVEL"));
  edtFrontPayWay->SetText(caption("CDX_FRONTPAY", "FRONTWAY"));
  edtEventInform->SetText(caption("CDX_EVENTINFO", "EVENTINFO"));
  edtOrganization->SetText(caption("CDX_ORGANIZATION", "ORGANIZATION"));
  bsSkinCheckRadioBox5->SetChecked(attr("INFORMATION") == "Y");
  edtPublicInform->SetText(caption("CDX_EVENTINFO", "INFORSIDE"));
  edtAdjust->SetText(caption("CDX_ADJUST", "ADJUST"));
  edtDebtInterest->SetText(caption("CDX_DEBT", "INTERESTPAY"));
  edtReferenceRank->SetText(caption("CDX_RANK", "REFERENCELEVEL"));
  // The event types of the confirmation are its two shown boxes.
  CDXSetFlags(GroupBox5, confirm ? raw("EVENT").substr(0, 2) : attr("EVENT"));
  // Each string is matched to the boxes by position, so its order has to agree with the caption
  // lists given to Checks in the constructor.
  CDXSetFlags(GroupBox1, attr("BONDKIND"));
  CDXSetFlags(GroupBox2, attr("DEBTPOINT"));
  CDXSetFlags(GroupBox3, attr("PAYDEBT"));
  CDXSetFlags(GroupBox4, attr("DEBTSPE"));
  CDXListCounters& counters = CountersOf(kind_);
  LoadDebtRows(XMLGrid1, raw("INFO"), counters.schedule);
  LoadDebtRows(XMLGrid2, raw("REFERENCE"), counters.reference);
}

// Checks the text a user could have typed in the given panels and stops at the first field with a
// reserved character, which gets the focus after the message. "~" and "^" separate fields and
// records in the data exchanged here, and "&", "<", ">" and the quote are XML markup. Hidden
// fields are included as long as they are enabled.
bool TCDXTerms::CheckTypedChars(QWidget* owner, const std::vector<QWidget*>& panels) const {
  for (QWidget* panel : panels)
    for (QWidget* c : panel->findChildren<QWidget*>()) {
      // Disabled, read-only and list-only controls hold program data or fixed captions the user
      // cannot correct, so they are passed over. Currency edits are left out as well.
      if (!c->isEnabled()) continue;
      AnsiString text;
      if (auto* e = dynamic_cast<TCustomEdit*>(c); e && !e->ReadOnly() && !dynamic_cast<TbsSkinCurrencyEdit*>(c))
        text = e->Text();
      else if (auto* m = dynamic_cast<TCustomMemo*>(c); m && !m->ReadOnly())
        text = m->Text();
      else if (auto* b = dynamic_cast<TCustomComboBox*>(c); b && b->isEditable())
        text = b->Text();
      else
        continue;
      if (text.find_first_of("~^|#&\"<>") == AnsiString::npos) continue;
      ShowInfoOwned(owner, TbaseForm::ReservedCharsMessage);
      c->setFocus();
      return false;
    }
  return true;
}

// Meant for the long form alone: it writes to buyer and seller fields that the other kinds do not
// create, without a null check. The order is parse, blank, restore the layout, convert the dates,
// then fill, so a failing date leaves an empty form and not a mixture of two contracts.
void TCDXTerms::LoadContract(const AnsiString& record) {
  CreateDOM(record);  // a record that does not parse stops here
  auto raw = [&](const char* name) { return GetRootAttribute(record, name, ""); };
  auto attr = [&](const char* name) { return Trim(raw(name)); };
  // The design state: no value of an earlier contract, the layout of no rule.
  const std::vector<const QWidget*> fixed = {edtCaution, bsSkinMemo1, edtConfirmation};
  auto isFixed = [&](const QWidget* w) { return std::find(fixed.begin(), fixed.end(), w) != fixed.end(); };
  for (auto* e : findChildren<TCustomEdit*>()) e->SetText("");
  for (auto* m : findChildren<TCustomMemo*>())
    if (!isFixed(m)) m->SetText("");
  // Blanking the combos can run the rules bound to them, which is why LongFormDesign follows the
  // clearing and does not precede it.
  for (auto* c : findChildren<TbsSkinComboBox*>()) c->SetText("");
  for (auto* b : findChildren<TbsSkinCheckRadioBox*>()) b->SetChecked(false);
  for (auto* d : findChildren<TbsSkinDateEdit*>()) {
    d->setSpecialValueText(QStringLiteral(u" "));
    d->setDate(d->minimumDate());
  }
  LongFormDesign();
  // Every date converts, or nothing is shown.
  const std::pair<TbsSkinDateEdit*, QDate> dates[] = {{amountDate, CDXRecordDate(attr("SETTLEDATE"))},
                                                      {StartDate, CDXRecordDate(attr("STARTDATE"))},
                                                      {edtEndDate, CDXRecordDate(attr("DEADLINE"))},
                                                      {edtFrontPayDate, CDXRecordDate(attr("FRONTDATE"))}};
  const AnsiString limit = raw("NOLIMIT");
  if (!limit.empty() && limit != "0") edtLimit->SetText(limit);
  // B_SELF is written twice, to the party page and to the buyer line on the declaration page;
  // S_SELF is treated the same way for the seller below.
  const std::pair<TbsSkinEdit*, const char*> buyer[] = {
      {edtCompany, "BCOMPANY"},    {edtTRADERID, "BTRADER"},     {edtUserName, "B_TRADERNAME"},
      {ACCOUNTID, "BACCOUNT"},     {FIRMID, "BFIRM"},            {edtAccount, "B_ACCOUNTNAME"},
      {bBANKNAME, "BBANK_NAME"},   {bBANKACCOUNT, "BBANKACCOUNT"}, {bBANK, "B_BANK"},
      {edtLarge, "B_LARGER"},      {edtSelf, "B_SELF"},          {bsSkinEdit2, "B_SELF"},
      {edtPhone, "B_PHONE"},       {edtFax, "B_FAX"},            {edtRecipients, "B_RECIPIENTS"}};
  for (const auto& [e, name] : buyer) e->SetText(attr(name));
  edtAddress->SetText(attr("B_ADDRESS"));
  oppProduct_YN->SetText(attr("SPRODUCT_YN"));
  Product_YN->SetText(attr("BPRODUCT_YN"));
  const std::pair<TbsSkinEdit*, const char*> rest[] = {
      {edtProduct, "B_PRODUCT"},       {edtManager, "B_MANAGER"},       {edtTouch, "B_TOUCH"},
      {edtOrgan, "B_TRUST"},           {TRADERID, "STRADER"},           {edtOppUserName, "S_TRADERNAME"},
      {oppACCOUNTID, "SACCOUNT"},      {oppFIRMID, "SFIRM"},            {oppAccount, "S_ACCOUNTNAME"},
      {sBANKNAME, "SBANK_NAME"},       {sBANKACCOUNT, "SBANKACCOUNT"},  {sBANK, "S_BANK"},
      {oppLarge, "S_LARGER"},          {edtOppo, "S_SELF"},             {bsSkinEdit1, "S_SELF"},
      {oppPhone, "S_PHONE"},           {oppFax, "S_FAX"},               {oppRecipients, "S_RECIPIENTS"},
      {oppProduct, "S_PRODUCT"},       {oppManager, "S_MANAGER"},       {oppTouch, "S_TOUCH"},
      {oppTrust, "S_TRUST"},           {edtBackAmount, "BACKAMOUNT"},   {edtSettleAmount, "INITAMOUNT"},
      {edtFrontRate, "FRONTRATE"},     {edtCede, "CEDE"},               {edtProtectFee, "PROTECTFEE"},
      {edtDateLimit, "LIMIT"},         {edtCapital, "CAPITAL"},         {edtRate, "PROTECTRATE"},
      {edtFrontFee, "FRONTFEE"},       {edtReferenceBody, "REFERENCEBODY"}, {edtBackRate, "BACK_RATE"},
      {anyDebt, "SPEMEMO"},            {edtPenalty, "PENALTY"}};
  COMPANY->SetText(attr("SCOMPANY"));
  oppAddress->SetText(attr("S_ADDRESS"));
  for (const auto& [e, name] : rest) e->SetText(attr(name));
  memo->SetText(attr("CONTRACT"));
  // The special text set while blanking is removed before each date is written, so a converted
  // date appears normally. All four were converted before the first field was filled, and this
  // loop no longer parses anything.
  for (const auto& [d, day] : dates) {
    d->setSpecialValueText(QString());
    d->SetDate(day);
  }
  if (attr("CONTINUE") == "1") RadioButton2->SetChecked(true);
  // The contract's coded fields go to the combos as they arrive, without the caption lookup of
  // LoadDeclaration, because the contract reply already carries captions. Setting the payment mode
  // lets its rule replace the starting layout with the one for this contract.
  edtPayMode->SetText(raw("PAYWAY"));
  const std::pair<TbsSkinComboBox*, const char*> coded[] = {
      {StdSettleMode, "SETTLE_MODE"},   {edtStdRate, "STDRATE"},         {edtRateNorm, "INTERESTLEVEL"},
      {edtFrontPayWay, "FRONTWAY"},     {edtEventInform, "EVENTINFO"},   {edtOrganization, "ORGANIZATION"},
      {edtPublicInform, "INFORSIDE"},   {edtDebtInterest, "INTERESTPAY"}, {edtAdjust, "ADJUST"}};
  for (const auto& [c, name] : coded) c->SetText(attr(name));
  bsSkinCheckRadioBox5->SetChecked(attr("INFORMATION") == "Y");
  // The long form's event group is its two shown boxes.
  CDXSetFlags(GroupBox5, attr("EVENT").substr(0, 2));
  // Both groups were unchecked at the start of this method, so the boxes checked now come from
  // this contract alone.
  CDXSetFlags(GroupBox3, raw("PAYDEBT"));
  CDXSetFlags(GroupBox4, raw("DEBTSPE"));
}
