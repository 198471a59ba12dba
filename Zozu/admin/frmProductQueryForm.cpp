/*
 * Lists the trading products in a grid and shows the chosen one in a panel whose fields and labels
 * depend on the product code. TeButton3Click() runs the query and fills the grid; selecting a row
 * writes its record into the panel's controls, and ApplyLayout() then places those that the
 * product needs. The controls are made once and only hidden or moved. Both the query condition and
 * the request for a new product are read from this same panel, so its contents matter beyond
 * display.
 */
#include "frmProductQueryForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "Numbers.h"
#include "BaseData.h"
#include "Conditions.h"
#include "Controls.h"
#include "Exceptions.h"
#include "HttpClient.h"
#include "KitCommon.h"
#include "Messages.h"
#include "QueryTable.h"
#include "ServletPaths.h"
#include "StockString.h"
#include "XmlGrid.h"
#include "XmlString.h"
#include "gbk.h"

namespace {

// Only the code and the name are visible. The other columns are there so that a selected record
// carries all the values the panel needs; their names must match Fields().
const char kMeta[] =
    "<Meta><PRODUCTID Width=\"100\">产品代码</PRODUCTID><PRODUCTNAME Width=\"100\">产品名称</PRODUCTNAME>"
    "<OPENTIME Visible=\"false\">开盘时间</OPENTIME><CLOSETIME Visible=\"false\">闭盘时间</CLOSETIME>"
    "<STATUS Visible=\"false\">状态</STATUS><UNIT Visible=\"false\">成交单位</UNIT>"
    "<CHGUNIT Visible=\"false\">价格变动单位</CHGUNIT><RFQCHGUNIT Visible=\"false\">询价价格变动单位</RFQCHGUNIT>"
    "<DQUNIT Visible=\"false\">协议交易最小单位</DQUNIT><REPOUNIT Visible=\"false\">质押券出入库最小数量</REPOUNIT>"
    "<FLOORRANGE Visible=\"false\">价格波动限制</FLOORRANGE>"
    "<CURBRANGE Visible=\"false\">场外成交录入价格波动幅度限制</CURBRANGE>"
    "<NETLIMIT Visible=\"false\">交易商买卖净限额</NETLIMIT><SHORTS Visible=\"false\">做空额度</SHORTS>"
    "<SHORTSUSED Visible=\"false\"></SHORTSUSED><EVALINTERVAL Visible=\"false\"></EVALINTERVAL>"
    "<EVALLIMIT Visible=\"false\"></EVALLIMIT><EVALDIFF Visible=\"false\"></EVALDIFF></Meta>";

const char kWaitCaption[] = "系统正在提交数据";
const char kWaitText[] = "请稍侯...";

// One shown field of a layout: the field (or "OPEN", "CLOSE", "RFQCHGUNITCB"), its label and
// whether a "%" follows it.
struct Shown {
  const char* field;
  const char* label;
  bool percent = false;
};
// The left list goes below the three fixed fields, and the right list starts beside the first of
// them. zeroNetLimit sets NETLIMIT to "0" and is used by layouts that do not show that field.
struct Layout {
  std::vector<Shown> left, right;
  bool zeroNetLimit = false;
};

const Shown kOpen{"OPEN", "开盘时间："}, kClose{"CLOSE", "收盘时间："};

// Built on the first call and then shared. The entry "" serves each code without its own layout.
// One field can mean different things: RFQCHGUNIT is a smallest inquiry quantity for "04" but a
// trading step for "11", so its label has to come from the layout.
const std::map<AnsiString, Layout>& Layouts() {
  static const std::map<AnsiString, Layout> layouts = [] {
    std::map<AnsiString, Layout> m;
    m["XX"] = {{kOpen, kClose}, {}};
    m["04"] = {{{"UNIT", "报价成交单位(份)："}, {"EVALLIMIT", "做市报价最低报价单位(份)："}, {"RFQCHGUNIT", "最小询价数量(份)："}},
               {{"CHGUNIT", "报价价格变动单位(厘)："}, {"FLOORRANGE", "价格波动限制："}, kOpen, kClose}};
    m["05"] = {{{"UNIT", "质押债面数量单位(千元面额)："}, {"DQUNIT", "质押债面数量最小总额(千元面额)："}, kOpen, kClose}, {}, true};
    m["06"] = {{{"RFQCHGUNIT", "最小询价数量(千元面额)："}, {"CHGUNIT", "报价价格变动单位(厘)："},
                {"FLOORRANGE", "价格波动限制：", true}, kOpen, kClose},
               {}, true};
    m["10"] = {{{"UNIT", "质押券交易单位(千元面额)："}, {"DQUNIT", "质押数量最小值(千元面额)："},
                {"CURBRANGE", "回购利率下限：", true}, {"FLOORRANGE", "回购利率上限：", true}, kOpen, kClose},
               {{"EVALINTERVAL", "价格提示阈值："}, {"SHORTS", "补券提示阈值："},
                {"RFQCHGUNIT", "成交金额最小变动单位(万元)："}, {"CHGUNIT", "最小申报金额(万元)："}},
               true};
    m["11"] = {{{"CHGUNIT", "最小交易金额(万元)："}, {"RFQCHGUNIT", "最小交易步长(万元)："}, kOpen, kClose}, {}, true};
    // Copies, so "11" must be filled first; later changes to it would not reach "12" and "23".
    m["12"] = m["11"];
    m["23"] = m["11"];
    m["15"] = {{{"UNIT", "报价成交单位(份)："}, {"DQUNIT", "协议交易最小数量(份)："}, {"CHGUNIT", "报价价格变动单位(厘)："},
                {"FLOORRANGE", "非上市首日价格波动限制:", true}, kOpen, kClose},
               {{"RFQCHGUNIT", "最小询价数量(份)："}, {"CURBRANGE", "上市首日价格波动限制：", true}},
               true};
    // The blank entry in the right list keeps its first row free: place() skips it, but the row
    // number still advances.
    m["22"] = {{{"UNIT", "成交单位(千元面额)："}, {"RFQCHGUNIT", "最小申报数量(千元面额)："},
                {"CHGUNIT", "报价价格变动单位(厘)："}, {"FLOORRANGE", "非上市首日价格波动限制:", true}, kOpen, kClose},
               {{"", ""}, {"CURBRANGE", "上市首日价格波动限制：", true}}};
    m["24"] = {{{"UNIT", "报价成交单位(份)："}, {"DQUNIT", "协议交易最小数量(份)："}, {"CHGUNIT", "报价价格变动单位(厘)："},
                {"FLOORRANGE", "价格波动限制:", true}, kOpen, kClose},
               {{"RFQCHGUNIT", "最小询价数量(份)："}},
               true};
    // The opening time is relabelled as the lending time here, and a list takes the place of the
    // RFQCHGUNIT edit.
    m["02"] = {{{"OPEN", "融券业务时间："}, {"RFQCHGUNITCB", "是否允许债券登记日进行融出："}}, {}};
    m[""] = {{{"UNIT", "报价成交单位(千元面额)："}, {"DQUNIT", "协议交易最小数量(千元面额)："},
              {"CHGUNIT", "报价价格变动单位(厘)："}, {"FLOORRANGE", "价格波动限制：", true}, kOpen, kClose},
             {{"NETLIMIT", "债券交易参与人买卖净限额(千元面额)："}, {"RFQCHGUNIT", "最小询价数量(千元面额)："},
              {"SHORTS", "*做空额度(千元面额)："}, {"CURBRANGE", "场外成交录入价格波动幅度限制：", true},
              {"REPOUNIT", "质押券出入库最小数量(千元面额)："}, {"EVALINTERVAL", "做市报价时间间隔(分钟)："},
              {"EVALLIMIT", "做市报价最低报价单位(千元面额)："}, {"EVALDIFF", "做市报价价差(收益率基点)："}}};
    return m;
  }();
  return layouts;
}

// "hh:mm:ss" without its colons.
AnsiString WithoutColons(const QTimeEdit* time) {
  AnsiString text = ToGbk(time->text());
  // The later colon goes first, so that the earlier one keeps its position: "09:30:00" becomes
  // "09:3000" and then "093000". The size tests keep both positions inside the text.
  if (text.size() > 5) text.erase(5, 1);
  if (text.size() > 2) text.erase(2, 1);
  return text;
}

}  // namespace

// The order is part of the protocol: reply values are matched to these names by position, and
// AddProduct() sends its values by the same list.
const std::vector<AnsiString>& TProductQueryForm::Fields() {
  static const std::vector<AnsiString> fields = {
      "PRODUCTID", "PRODUCTNAME", "OPENTIME", "CLOSETIME",  "STATUS",     "UNIT",
      "CHGUNIT",   "RFQCHGUNIT",  "DQUNIT",   "REPOUNIT",   "FLOORRANGE", "CURBRANGE",
      "NETLIMIT",  "SHORTS",      "SHORTSUSED", "EVALINTERVAL", "EVALLIMIT", "EVALDIFF"};
  return fields;
}

TProductQueryForm::TProductQueryForm(QWidget* owner) : TbaseForm(owner) {
  SetCaption("产品查询");
  btn_commit->hide();
  btn_close->hide();
  HttpQuery = new THttpClient(this);
  XMLGrid1 = new TXMLGrid(ImagePanel1);
  XMLGrid1->setObjectName(QStringLiteral("XMLGrid1"));
  XMLGrid1->LoadDefinition(kMeta);
  XMLGrid1->setFixedWidth(249);
  TeGroupBox1 = new TbsSkinGroupBox(ImagePanel1, "TeGroupBox1");
  TeGroupBox2 = new TbsSkinGroupBox(ImagePanel1, "TeGroupBox2");
  panel_ = new QGridLayout(TeGroupBox1);
  const std::map<AnsiString, int> lengths = {{"UNIT", 20},     {"CHGUNIT", 20},  {"RFQCHGUNIT", 20},
                                             {"DQUNIT", 20},   {"REPOUNIT", 20}, {"FLOORRANGE", 3},
                                             {"CURBRANGE", 3}, {"NETLIMIT", 20}, {"EVALINTERVAL", 2},
                                             {"EVALLIMIT", 20}, {"EVALDIFF", 20}};
  for (const AnsiString& f : Fields()) {
    // STATUS gets a combo box instead, and SHORTSUSED has no control at all. OPENTIME and
    // CLOSETIME do get edits, which no layout shows; they carry the time text behind the two
    // pickers.
    if (f == "STATUS" || f == "SHORTSUSED") continue;
    auto* edit = new TbsSkinEdit(TeGroupBox1, f);
    auto it = lengths.find(f);
    if (it != lengths.end()) edit->SetMaxLength(it->second);
    Edits[f] = edit;
  }
  STATUS = new TbsSkinComboBox(TeGroupBox1, "STATUS");
  RFQCHGUNITCB = new TbsSkinComboBox(TeGroupBox1, "RFQCHGUNITCB");
  TeDateTimePicker1 = new QTimeEdit(TeGroupBox1);
  TeDateTimePicker2 = new QTimeEdit(TeGroupBox1);
  for (QTimeEdit* t : {TeDateTimePicker1, TeDateTimePicker2}) {
    t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    t->setTime(QTime(0, 0, 0));
    connect(t, &QTimeEdit::timeChanged, this, [this] { TimeChanged(); });
  }
  TeDateTimePicker1->setObjectName(QStringLiteral("TeDateTimePicker1"));
  TeDateTimePicker2->setObjectName(QStringLiteral("TeDateTimePicker2"));
  // place() finds labels by these keys, so a field newly used in a layout needs an entry here as
  // well.
  for (const char* name : {"PRODUCTID", "PRODUCTNAME", "STATUS", "OPEN", "CLOSE", "RFQCHGUNITCB", "UNIT", "CHGUNIT",
                           "RFQCHGUNIT", "DQUNIT", "REPOUNIT", "FLOORRANGE", "CURBRANGE", "NETLIMIT", "SHORTS",
                           "EVALINTERVAL", "EVALLIMIT", "EVALDIFF"})
    Labels[name] = new TLabel(TeGroupBox1);
  Labels["PRODUCTID"]->SetCaption("*交易产品代码：");
  Labels["PRODUCTNAME"]->SetCaption("*交易产品名称：");
  Labels["STATUS"]->SetCaption("*状态：");
  // Just these two fields have a percent sign to place; a layout may set percent for no other.
  for (const char* f : {"FLOORRANGE", "CURBRANGE"}) {
    auto* percent = new TLabel(TeGroupBox1);
    percent->SetCaption("%");
    percentOf_[f] = percent;
  }
  // The panel only displays.
  for (QWidget* w : TeGroupBox1->findChildren<QWidget*>()) {
    // This loop has to follow the creation of the controls, since findChildren() sees only what
    // exists. Labels stay enabled so that their text is not greyed.
    if (auto* e = qobject_cast<TCustomEdit*>(w)) e->SetReadOnly(true);
    if (!qobject_cast<TLabel*>(w)) w->setEnabled(false);
  }

  TeButton3 = new TbsSkinButton(TeGroupBox2, "TeButton3");
  TeButton3->SetCaption("查询全部(&Q)");
  TeButton4 = new TbsSkinButton(TeGroupBox2, "TeButton4");
  TeButton4->SetCaption("关闭(&C)");
  auto* buttons = new QHBoxLayout(TeGroupBox2);
  buttons->addWidget(TeButton3);
  buttons->addStretch();
  buttons->addWidget(TeButton4);
  // Kept out of the mouse's reach; only the keyboard presses it.
  BtnAdd = new TbsSkinButton(this, "BtnAdd");
  BtnAdd->SetCaption("新增");
  BtnAdd->setFocusPolicy(Qt::TabFocus);
  BtnAdd->move(0, 530);
  BtnClear = new TbsSkinButton(this, "BtnClear");
  BtnClear->SetCaption("清空(&B)");
  BtnClear->hide();
  BtnClear->setEnabled(false);

  auto* right = new QVBoxLayout;
  right->addWidget(TeGroupBox1, 1);
  right->addWidget(TeGroupBox2);
  auto* body = new QHBoxLayout(ImagePanel1);
  body->addWidget(XMLGrid1);
  body->addLayout(right, 1);
  resize(899, 387);

  TeButton3->OnClick = [this](QObject*) { TeButton3Click(); };
  TeButton4->OnClick = [this](QObject*) { Close(); };
  BtnAdd->OnClick = [this](QObject*) { BtnAddClick(); };
  BtnClear->OnClick = [this](QObject*) { BtnClearClick(); };
  XMLGrid1->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& record) { XMLGrid1RowSelect(record); };

  // The lists are filled before the first query, because a selected row needs their items to show
  // its status.
  FillComboFromDictionary(STATUS, "PROD_STATUS");
  FillComboFromDictionary(RFQCHGUNITCB, "STOCK_LEASE");
  BtnClearClick();
  ApplyLayout("");
  BtnAdd->setEnabled(IsUserRoleMOrS());
  // The first load happens while the window is being built, not when it is shown.
  TeButton3Click();
  // QTimeEdit reports only real changes, and both pickers started at midnight, so their text is
  // copied into the edits once by hand.
  TimeChanged();
}

void TProductQueryForm::TimeChanged() {
  Edits["OPENTIME"]->SetText(WithoutColons(TeDateTimePicker1));
  Edits["CLOSETIME"]->SetText(WithoutColons(TeDateTimePicker2));
}

void TProductQueryForm::BtnClearClick() {
  ClearGroupBox(TeGroupBox1);
  // These quantity fields start from "0" after clearing; the two percentage ranges and the EVAL
  // fields are not preset.
  for (const char* f : {"CHGUNIT", "RFQCHGUNIT", "DQUNIT", "REPOUNIT", "NETLIMIT", "SHORTS", "UNIT"})
    Edits[f]->SetText("0");
}

void TProductQueryForm::TeButton3Click() {
  mox::XmlString condition(GroupBoxToRecord(TeGroupBox1));
  condition.Select(Fields());
  const AnsiString text = condition.GetRecord();
  try {
    // HttpQuery is a client of its own, so it takes over the address of the form's client before
    // each query.
    HttpQuery->Server = http->Server;
    HttpQuery->Port = http->Port;
    HttpQuery->SetParameter("msg", text);
    // The participant id is joined directly to the command number: with the id "P1" the command is
    // "3019P1".
    HttpQuery->SetParameter("cmd", "3019" + GetParticipantIdOfUser());
    HttpQuery->SetWaitForm(kWaitCaption, kWaitText);
    HttpQuery->SendForm(servlet::kQuery, text);
    const AnsiString reply = HttpQuery->GetResult();
    std::vector<AnsiString> records;
    if (!reply.empty()) {
      rec::ForEachLine(reply, Fields().size(), [&](std::string_view piece) {
        mox::XmlString r;
        r.FromValues(Fields(), AnsiString(piece));
        // The grid keeps the status as its caption, the form that the combo box shows.
        // BtnAddClick() turns it back into the code.
        r.CodeToCaption("PROD_STATUS", "STATUS");
        for (const char* f : {"CURBRANGE", "FLOORRANGE"}) {
          // The first character is cut off, so "%10" becomes "10"; BtnAddClick() puts the sign
          // back. An empty value is passed on as it is, because substr(1) would throw on it. The
          // attribute is removed before the new value is added, as the writer skips a name that is
          // already there.
          AnsiString v = r.GetAttribute(f);
          r.RemoveAttribute(f);
          r.AddAttribute(f, v.empty() ? v : v.substr(1));
        }
        records.push_back(r.Select(Fields()).GetRecord());
      });
    }
    FillGrid(XMLGrid1, records);
  } catch (const std::exception& e) {
    ShowErrorOwned(this, ExceptionMessage(e));
  }
}

void TProductQueryForm::XMLGrid1RowSelect(const AnsiString& record) {
  SelectedRecord = record;
  const mox::XmlString r(record);
  r.FillGroupBox(TeGroupBox1);
  // Both read before either time field reports its change.
  const QString open = FromGbk(Edits["OPENTIME"]->Text()), close = FromGbk(Edits["CLOSETIME"]->Text());
  // The change signal runs TimeChanged(), which rewrites both time edits, the closing time still
  // from the other picker's old value.
  TeDateTimePicker1->setTime(QTime::fromString(open, QStringLiteral("HH:mm:ss")));
  TeDateTimePicker2->setTime(QTime::fromString(close, QStringLiteral("HH:mm:ss")));
  // If the new product has the same times as the last one, no signal comes. This call still turns
  // the edits from "09:30:00" into "093000".
  TimeChanged();
  // Product "02" shows its lending code in the list, whose item indexes are the codes.
  if (ApplyLayout(r.GetAttribute("PRODUCTID"))) {
    const AnsiString value = Edits["RFQCHGUNIT"]->Text();
    RFQCHGUNITCB->SetText(TranslateCodeToText(value, "STOCK_LEASE"));
    // Text that is no number gives -1, which selects no item.
    RFQCHGUNITCB->SetItemIndex(StrToIntDef(value, -1));
  }
}

bool TProductQueryForm::ApplyLayout(const AnsiString& code) {
  // The listed codes are compared trimmed; "02" only as it stands.
  auto it = Layouts().find(Trim(code));
  // So "04 " gets the layout of "04", while "02 " is found in the map but falls back to the
  // general layout, as does an unlisted code such as "77". The result tells the caller whether the
  // lending list has to be filled.
  const bool lending = it == Layouts().end() || it->first == "02" ? code == "02" : false;
  if (it == Layouts().end() || it->first == "02") it = Layouts().find(lending ? "02" : "");
  const Layout& layout = it->second;
  auto control = [this](const AnsiString& field) -> QWidget* {
    if (field == "OPEN") return TeDateTimePicker1;
    if (field == "CLOSE") return TeDateTimePicker2;
    if (field == "STATUS") return STATUS;
    if (field == "RFQCHGUNITCB") return RFQCHGUNITCB;
    return Edits[field];
  };
  // Only direct children are taken out and hidden. The inner parts of an edit or a combo box must
  // keep their state, or they would be missing when their parent is shown again.
  for (QWidget* w : TeGroupBox1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    panel_->removeWidget(w);
    w->hide();
  }
  auto place = [&](const Shown& s, int row, int column) {
    if (*s.field == 0) return;
    TLabel* label = Labels[s.field];
    // The three fixed fields in rows 0 to 2 on the left are placed with an empty label and keep
    // the captions from the constructor.
    if (column > 0 || row > 2) label->SetCaption(s.label);
    panel_->addWidget(label, row, column);
    panel_->addWidget(control(s.field), row, column + 1);
    label->show();
    control(s.field)->show();
    if (s.percent) {
      panel_->addWidget(percentOf_[s.field], row, column + 2);
      percentOf_[s.field]->show();
    }
  };
  int row = 0;
  for (const char* f : {"PRODUCTID", "PRODUCTNAME", "STATUS"}) place({f, ""}, row++, 0);
  for (const Shown& s : layout.left) place(s, row++, 0);
  row = 0;
  // The left side uses columns 0 to 2 for label, control and percent sign, hence the right side
  // begins at column 3.
  for (const Shown& s : layout.right) place(s, row++, 3);
  // The row below the longer side takes the spare height, so the fields stay together at the top.
  // The general layout has 3 + 6 rows on the left and 8 on the right, which gives row 9.
  panel_->setRowStretch(std::max<int>(3 + layout.left.size(), layout.right.size()), 1);
  if (layout.zeroNetLimit) Edits["NETLIMIT"]->SetText("0");
  return lending;
}

bool TProductQueryForm::CheckProductInput() {
  const AnsiString code = Edits["PRODUCTID"]->Text();
  try {
    // Product "02" skips the number, status and name checks. For the others the first failing
    // check throws, and only its message is shown.
    if (code != "02") {
      CheckIntegerInput(Edits["UNIT"]->Text(), "成交单位输入不合法，请重新输入");
      CheckIntegerInput(Edits["CHGUNIT"]->Text(), "价格变动单位输入不合法，请重新输入");
      CheckIntegerInput(Edits["RFQCHGUNIT"]->Text(), "最小询价数量输入不合法，请重新输入");
      CheckIntegerInput(Edits["DQUNIT"]->Text(), "协议交易最小单位输入不合法，请重新输入");
      CheckIntegerInput(Edits["REPOUNIT"]->Text(), "质押券出入库最小数量输入不合法，请重新输入");
      CheckIntegerInput(Edits["FLOORRANGE"]->Text(), "价格波动限制输入不合法，请重新输入");
      CheckIntegerInput(Edits["CURBRANGE"]->Text(), "场外成交录入价格波动幅度限制输入不合法，请重新输入");
      CheckIntegerInput(Edits["NETLIMIT"]->Text(), "债券交易参与人买卖净限额输入不合法，请重新输入");
      if (STATUS->Text().empty() || STATUS->Items.IndexOf(STATUS->Text()) < 0)
        throw AppException("请选择状态，请重新输入");
      CheckIntegerInput(Edits["SHORTS"]->Text(), "做空额度输入不合法，请重新输入");
      if (Edits["PRODUCTNAME"]->Text().empty()) throw AppException("交易产品名称不能为空，请重新输入");
    }
  } catch (const std::exception& e) {
    ShowInfoOwned(this, ExceptionMessage(e));
    return false;
  }
  // Comparing the texts gives the order of the times, because each part has two digits: "09:30:00"
  // sorts before "15:00:00".
  if (code == "01" && TeDateTimePicker1->text() > TeDateTimePicker2->text()) {
    ShowInfoOwned(this, "开盘时间必须早于收盘时间，请重新输入！");
    return false;
  }
  return true;
}

void TProductQueryForm::BtnAddClick() {
  if (!CheckProductInput()) return;
  // Emptied before the panel is read, so that the new record does not carry the code of the
  // selected product.
  Edits["PRODUCTID"]->SetText("");
  mox::XmlString r(GroupBoxToRecord(TeGroupBox1));
  // Undoes for the request what TeButton3Click() did to the reply: the caption becomes a code, and
  // "10" becomes "%10" again.
  r.CaptionToCode("PROD_STATUS", "STATUS");
  for (const char* f : {"CURBRANGE", "FLOORRANGE"}) {
    const AnsiString v = r.GetAttribute(f);
    r.RemoveAttribute(f);
    r.AddAttribute(f, "%" + v);
  }
  if (AddProduct(r.GetRecord())) TeButton3Click();
}

bool TProductQueryForm::AddProduct(const AnsiString& record) {
  // This tests the panel and not the record passed in, so the panel must still show the values
  // that the record was made from.
  if (!CheckProductInput()) return false;
  mox::XmlString r(record);
  const AnsiString text = r.Select(Fields()).GetValuesText();
  // Refusing sends nothing, and the false result keeps BtnAddClick() from running the query again.
  if (!Confirm(this, "确定要进行新增操作吗？")) return false;
  try {
    http->SetParameter("msg", text);
    http->SetParameter("cmd", "1031");
    http->SetWaitForm(kWaitCaption, kWaitText);
    http->SendForm(servlet::kMaintain, text);
    FResultXml = http->GetResult();
  } catch (const std::exception& e) {
    ShowErrorOwned(this, ExceptionMessage(e));
    return false;
  }
  ShowInfoOwned(this, "提交成功！");
  return true;
}
