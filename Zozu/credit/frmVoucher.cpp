/*
 * Builds a locked detail view of one voucher and fills it from a "~"-separated reply. The
 * constructor creates the controls, disables most of them and loads the settlement ways;
 * LoadRecord needs that list, because it turns the settlement code into an index of it. LoadRecord
 * first converts the whole reply into a local Values and only then writes to the controls, so a
 * failing conversion never leaves a mixture of two vouchers.
 */
#include "frmVoucher.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "BaseData.h"
#include "KitCommon.h"
#include "Messages.h"
#include "RecordText.h"
#include "TextFields.h"
#include "XmlGrid.h"

namespace {

// A length of 0 or less sets no limit on the text.
TbsSkinEdit* Edit(QWidget* parent, const char* name, int length, bool enabled = true) {
  auto* e = new TbsSkinEdit(parent, name);
  if (length > 0) e->SetMaxLength(length);
  e->setEnabled(enabled);
  return e;
}

// The items of a list inside a field ("*"-closed items, "`"-joined values), read a character at
// a time so that no half of a Chinese character separates.
std::vector<AnsiString> Fields(AnsiString text, const AnsiString& separator) {
  // The text is a by-value copy that is used up from the front, so the caller's string stays
  // whole. "a*b*" gives a and b, and an empty text gives no items.
  std::vector<AnsiString> out;
  while (!text.empty()) out.push_back(CutFirstField(text, separator));
  return out;
}

// Counts from 1, unlike the vector, so field 1 is fields[0]. A number outside the list gives an
// empty text instead of reading past the end.
AnsiString FieldOf(const std::vector<AnsiString>& fields, size_t n) {
  return n >= 1 && n <= fields.size() ? Trim(fields[n - 1]) : AnsiString();
}

}  // namespace

TVoucherForm::TVoucherForm() : TKitForm(nullptr, "凭证详情", 673, 359) {
  btn_commit->hide();

  GroupBox2 = new TbsSkinGroupBox(ImagePanel1, "GroupBox2");
  auto* status = new QHBoxLayout(GroupBox2);
  auto* productLabel = new TLabel(GroupBox2, "");
  productLabel->SetCaption("交易产品");
  PRODUCTNAME = Edit(GroupBox2, "PRODUCTNAME", 0, false);
  PRODUCTNAME->SetText("CDS凭证");
  auto* statusLabel = new TLabel(GroupBox2, "");
  statusLabel->SetCaption("证券状态");
  rbLeft = new TbsSkinCheckRadioBox(GroupBox2, "rbLeft");
  rbLeft->SetCaption("正常");
  rbLeft->SetRadio(true);
  rbRight = new TbsSkinCheckRadioBox(GroupBox2, "rbRight");
  rbRight->SetCaption("禁止");
  rbRight->SetRadio(true);
  rbRight->SetChecked(true);
  for (QWidget* w : {static_cast<QWidget*>(productLabel), static_cast<QWidget*>(PRODUCTNAME),
                     static_cast<QWidget*>(statusLabel), static_cast<QWidget*>(rbLeft), static_cast<QWidget*>(rbRight)})
    status->addWidget(w);
  // Disabling the group also disables the controls in it, so the user cannot switch the status
  // while LoadRecord still can.
  GroupBox2->setEnabled(false);
  Body->addWidget(GroupBox2);

  // The data rows, two columns of label and field, and the reference obligations beside them.
  auto* row = new QHBoxLayout();
  Body->addLayout(row);
  auto* grid = new QGridLayout();
  row->addLayout(grid, 1);
  VOUCHERID = Edit(ImagePanel1, "VOUCHERID", 6);
  ORGAN = Edit(ImagePanel1, "ORGAN", 6);
  BONDNAME = Edit(ImagePanel1, "BONDNAME", 8);
  SIMPLENAME = Edit(ImagePanel1, "SIMPLENAME", 8, false);
  TYPE = Edit(ImagePanel1, "TYPE", 0, false);
  TYPE->SetText("CDS");
  LISTINGDATE = new TbsSkinDateEdit(ImagePanel1, "LISTINGDATE");
  TYPESON = Edit(ImagePanel1, "TYPESON", 0, false);
  TYPESON->SetText("凭证式CDS");
  STARTDATE = new TbsSkinDateEdit(ImagePanel1, "STARTDATE");
  CREATEPRICE = Edit(ImagePanel1, "CREATEPRICE", 10);
  MATURITYDATE = new TbsSkinDateEdit(ImagePanel1, "MATURITYDATE");
  edtBody = Edit(ImagePanel1, "edtBody", 15);
  ENDDATE = new TbsSkinDateEdit(ImagePanel1, "ENDDATE");
  SettleMode = new TbsSkinComboBox(ImagePanel1, "SettleMode");
  SettleMode->SetStyle(csDropDown);
  DELOSTINGDATE = new TbsSkinDateEdit(ImagePanel1, "DELOSTINGDATE");
  // The order here is the order on the screen, filled two pairs to a row.
  const std::pair<const char*, QWidget*> cells[] = {
      {"证券代码", VOUCHERID},     {"创设机构", ORGAN},      {"扩位简称", BONDNAME},    {"证券简称", SIMPLENAME},
      {"证券类型", TYPE},          {"上市日期", LISTINGDATE}, {"证券子类型", TYPESON},   {"起始日期", STARTDATE},
      {"创设价格", CREATEPRICE},   {"到期日期", MATURITYDATE}, {"参考实体", edtBody},     {"最后交易日", ENDDATE},
      {"结算方式", SettleMode},    {"摘牌日", DELOSTINGDATE},
  };
  int cell = 0;
  for (const auto& [label, field] : cells) {
    TLabel* l = PlaceField(grid, 2, cell, label, field);
    // The data group's fields are locked with it, all but these four.
    if (field != ORGAN && field != BONDNAME && field != edtBody && field != DELOSTINGDATE) {
      field->setEnabled(false);
      l->setEnabled(false);
    }
  }
  // The unit belongs to CREATEPRICE, which has index 8 in the cells: 8 / 2 puts it in row 4.
  // Moving that entry in the table means changing the row given here as well.
  auto* unit = new TLabel(ImagePanel1, "");
  unit->SetCaption("元");
  grid->addWidget(unit, 4, 2);
  auto* obligations = new QVBoxLayout();
  row->addLayout(obligations);
  auto* obligationsLabel = new TLabel(ImagePanel1, "");
  obligationsLabel->SetCaption("参考债务");
  obligations->addWidget(obligationsLabel);
  XMLGrid2 = new TXMLGrid(ImagePanel1);
  XMLGrid2->setObjectName(QStringLiteral("XMLGrid2"));
  // BONDNO is hidden and serves only as the row key; LoadRecord numbers it itself.
  XMLGrid2->LoadDefinition(
      "<Meta><BOND Width=\"65\" Align=\"center\">债券代码</BOND><NAME Width=\"68\" Align=\"center\">债券简称</NAME>"
      "<BONDNO PK=\"BONDNO\" Type=\"number\" Visible=\"false\">编号</BONDNO></Meta>");
  XMLGrid2->setFixedSize(160, 180);
  obligations->addWidget(XMLGrid2);

  // The list must be filled before an index can be chosen, and an empty list gets none.
  const int def = BaseData().InitCtrl(SettleMode, "CDS_SETTLEWAY");
  if (SettleMode->Items.Count() > 0) SettleMode->SetItemIndex(def);
}

namespace {
const QDate kVoucherBlankDate(1900, 1, 1);  // what a date edit shows without a date
}  // namespace

bool TVoucherForm::LoadRecord(const AnsiString& reply) {
  // The values first, all of them; only a reply that gives them all is shown, and a view used
  // before shows nothing of its earlier voucher (an empty or "0" date is the blank date).
  struct Values {
    AnsiString id, name, shortName, body, organ, price;
    bool normal = false;
    QDate dates[5];
    // -1 stands for no settlement way selected, which is also what a blank view shows.
    int settle = -1;
    AnsiString records;
  } v;
  auto show = [this](const Values& x) {
    VOUCHERID->SetText(x.id);
    BONDNAME->SetText(x.name);
    SIMPLENAME->SetText(x.shortName);
    (x.normal ? rbLeft : rbRight)->SetChecked(true);
    edtBody->SetText(x.body);
    ORGAN->SetText(x.organ);
    // This is the order of reply fields 9 to 13, not that of the screen: start 9, maturity 10,
    // listing 11, delisting 12, last trading day 13. Values::dates uses the same indexes, so
    // neither can be reordered alone.
    TbsSkinDateEdit* const dates[] = {STARTDATE, MATURITYDATE, LISTINGDATE, DELOSTINGDATE, ENDDATE};
    for (size_t i = 0; i < std::size(dates); ++i) dates[i]->SetDate(x.dates[i].isValid() ? x.dates[i] : kVoucherBlankDate);
    CREATEPRICE->SetText(x.price);
    SettleMode->SetItemIndex(x.settle);
    // The rows are appended, so the earlier voucher's obligations have to go first.
    XMLGrid2->Clear();
    XMLGrid2->AppendRecords("<Root>" + x.records + "</Root>", false);
  };
  try {
    const std::vector<AnsiString> f = rec::Fields(reply, kDetailWidth);
    v.id = FieldOf(f, 1);
    v.name = FieldOf(f, 2);
    v.shortName = FieldOf(f, 3);
    // Only "N" counts as normal; any other status, an empty one included, checks rbRight.
    v.normal = FieldOf(f, 4) == "N";
    v.body = FieldOf(f, 7);
    v.organ = FieldOf(f, 8);
    for (size_t i = 0; i < std::size(v.dates); ++i) {
      const AnsiString value = FieldOf(f, 9 + i);
      // Only the first eight characters are converted, so "20260105093000" is read as "20260105".
      v.dates[i] = value.empty() || value == "0" ? kVoucherBlankDate : DateOfText(value.substr(0, 8));
    }
    v.price = FieldOf(f, 14);
    // The reply holds a code but the box holds captions, so the code is first turned into its
    // caption and then looked up.
    v.settle = SettleMode->Items.IndexOf(BaseData().GetCaption("CDS_SETTLEWAY", FieldOf(f, 15), ""));
    // The reference obligations: items closed by "*", code and name joined by "`".
    const AnsiString list = f.size() >= 17 ? f[16] : AnsiString();
    std::vector<AnsiString> items = Fields(list, "*");
    // A last item not closed by "*" is taken as cut off and dropped: "A`x*B`y" keeps only A with
    // x, while "A`x*B`y*" keeps both.
    if (!list.empty() && list.back() != '*' && !items.empty()) items.pop_back();
    int number = 0;
    for (const AnsiString& item : items) {
      const std::vector<AnsiString> values = Fields(item, "`");
      // The running number starts at 1 for each reply and gives every row its own key, even when a
      // bond code occurs twice.
      v.records += XMLGrid2->FieldsToRecord(FieldOf(values, 1) + "~" + FieldOf(values, 2) + "~" +
                                            std::to_string(++number));
    }
  } catch (const std::exception& e) {
    // A default Values blanks the view before the message appears, so no earlier voucher stands
    // behind the failure.
    show(Values{});
    ShowException(e);
    return false;
  }
  show(v);
  return true;
}
