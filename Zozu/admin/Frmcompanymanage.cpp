/*
 * Shows the own participant's master data on one tab and its market-making bonds on a second, and
 * sends changed contact data back. Replies are split into records by the field names, codes become
 * captions for display, and ModificationText turns the captions back into codes before sending.
 * The constructor builds the controls, applies the role's rights and then runs the three queries
 * in turn. Roles other than X and S see disabled contact fields and no bond tab. The bond grid's
 * context menu is switched by mouse movement and opens the security information for the record
 * under the pointer.
 */
#include "Frmcompanymanage.h"

#include <QAction>
#include <QGridLayout>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

#include "AdminCommon.h"
#include "Conditions.h"
#include "HttpClient.h"
#include "KitCommon.h"
#include "KitText.h"
#include "Messages.h"
#include "QueryKit.h"
#include "RecordText.h"
#include "SecurityInfo.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "XmlString.h"
#include "StockString.h"

using namespace Qt::StringLiterals;

namespace {

// One field of the participant record. A max of 0 sets no length limit, and an empty label means
// the field is read from the reply but gets no control.
struct FieldDef {
  const char *name, *label;
  int max;
  bool typed;  // the contact data roles X and S may change
};

// The participant record's fields in reply order; STATUS and MARKETMAKER are drop-down lists.
const FieldDef kFields[] = {
    {"ID", "债券交易参与人代码：", 0, false},  {"MEMBERCODE", "*经营机构代码：", 0, false},
    {"NAME", "*债券交易参与人全称：", 0, false}, {"CABBR", "债券交易参与人简称：", 10, false},
    {"EABBR", "*英文简称：", 8, false},          {"STATUS", "*状态：", 0, false},
    {"MARKETMAKER", "*是否做市商：", 0, false},  {"LINKER", "联系人：", 20, true},
    {"TELEPHONE", "联系电话：", 12, true},       {"FAX", "传真：", 15, true},
    {"ADDRESS", "地址：", 80, true},             {"MANAGER", "总经理：", 10, true},
    {"ZIPCODE", "邮编：", 6, true},              {"EMAIL", "电子邮件：", 20, true},
    {"UNKNOWN", "", 0, false},                   {"FOUNDATION", "*当前资金：", 20, false},
};

// The column order matters: BONDID is the third data column, which XMLGridStockMouseMove relies
// on. Hidden columns count as data columns too.
const char kBondMeta[] =
    "<Meta><SEQNO PK=\"SEQNO\" Type=\"number\">序列号</SEQNO><ID Visible=\"false\">交易成员代码</ID>"
    "<BONDID Align=\"center\">证券代码</BONDID><STARTTIME Type=\"date\" Visible=\"false\">新增日期</STARTTIME>"
    "<ENDTIME Type=\"date\" Visible=\"false\">注销日期</ENDTIME><STATUS Align=\"center\">状态</STATUS>"
    "<TIME_INT Align=\"center\">中断时间(秒)</TIME_INT></Meta>";

// Includes UNKNOWN although it has no control: values are matched by position, so leaving it out
// would put the value of FOUNDATION under the wrong name.
std::vector<AnsiString> Names() {
  std::vector<AnsiString> n;
  for (const FieldDef& f : kFields) n.push_back(f.name);
  return n;
}

// The reply's records, each the names taking the "~" fields in order.
std::vector<AnsiString> Records(const AnsiString& reply, const std::vector<AnsiString>& names) {
  std::vector<AnsiString> out;
  if (reply.empty()) return out;
  rec::ForEachLine(reply, names.size(), [&](std::string_view line) {
    mox::XmlString r;
    r.FromValues(names, AnsiString(line));
    out.push_back(r.GetRecord());
  });
  return out;
}

// Requests data for the participant of the logged-in user. showFailure is off because the callers
// catch the exception and show its message themselves.
AnsiString Query(THttpClient* client, int number, bool wait) {
  QueryRequest q;
  q.number = number;
  q.request = GetParticipantIdOfUser();
  q.wait = wait;
  q.showFailure = false;
  return QueryText(client, q);
}

}  // namespace

TCompanyManageForm::TCompanyManageForm(QWidget* owner) : TKitForm(owner, "债券交易参与人内部管理", 620, 460) {
  setObjectName("TCompanyManageForm");
  // The form uses its own BtnModify and TeButton1, so the two buttons inherited from the kit form
  // are hidden and disabled.
  btn_commit->hide();
  btn_close->hide();
  btn_commit->setEnabled(false);
  btn_close->setEnabled(false);
  PageControl1 = new QTabWidget(ImagePanel1);
  PageControl1->setObjectName("PageControl1");
  CompanyInfo = new QWidget();
  CompanyInfo->setObjectName("CompanyInfo");
  TabSheet2 = new QWidget();
  TabSheet2->setObjectName("TabSheet2");
  PageControl1->addTab(CompanyInfo, u"本方债券交易参与人信息"_s);
  PageControl1->addTab(TabSheet2, u"本方做市券种"_s);
  Body->addWidget(PageControl1, 1);

  auto* info = new QVBoxLayout(CompanyInfo);
  TeGroupBox1 = new TbsSkinGroupBox(CompanyInfo, "TeGroupBox1");
  TeGroupBox1->SetCaption("本方交易商信息");
  info->addWidget(TeGroupBox1, 1);
  auto* grid = new QGridLayout(TeGroupBox1);
  int cell = 0;
  for (const FieldDef& f : kFields) {
    // A field skipped here has no entry in Edits, and indexing the map with its name would insert
    // a null pointer. Names used with Edits[...] must therefore have a label and be no drop-down
    // list.
    if (!*f.label) continue;
    QWidget* control;
    if (AnsiString(f.name) == "STATUS" || AnsiString(f.name) == "MARKETMAKER") {
      auto* box = new TbsSkinComboBox(TeGroupBox1, f.name);
      box->setEnabled(false);
      (AnsiString(f.name) == "STATUS" ? STATUS : MARKETMAKER) = box;
      control = box;
    } else {
      auto* e = new TbsSkinEdit(TeGroupBox1, f.name);
      if (f.max) e->SetMaxLength(f.max);
      e->setReadOnly(!f.typed);
      Edits[f.name] = e;
      control = e;
    }
    PlaceField(grid, 2, cell, f.label, control, AnsiString(f.name) == "ADDRESS" || AnsiString(f.name) == "NAME");
  }
  MarketAccountID = new TbsSkinEdit(TeGroupBox1, "MarketAccountID");
  SeatID = new TbsSkinEdit(TeGroupBox1, "SeatID");
  for (TbsSkinEdit* e : {MarketAccountID, SeatID}) e->setReadOnly(true);
  TLabel* accountLabel = PlaceField(grid, 2, cell, "*做市账户：", MarketAccountID);
  TLabel* seatLabel = PlaceField(grid, 2, cell, "*做市账户席位：", SeatID);
  // ApplyRoleState finds the two labels by these object names to show or hide them together with
  // their fields.
  accountLabel->setObjectName("LabelMarketAccount");
  seatLabel->setObjectName("LabelSeat");
  auto* note = new TLabel(TeGroupBox1, "Label1");
  note->SetCaption("注：带*号标识的字段不可更改");
  grid->addWidget(note, cell / 2 + 1, 0, 1, 4);
  auto* buttons = new QHBoxLayout();
  BtnModify = new TbsSkinButton(CompanyInfo, "BtnModify");
  BtnModify->SetCaption("修    改(&M)");
  BtnModify->OnClick = [this](QObject*) { Guard(this, [this] { BtnModifyClick(); }); };
  TeButton1 = new TbsSkinButton(CompanyInfo, "TeButton1");
  TeButton1->SetCaption("关    闭(&C)");
  TeButton1->OnClick = [this](QObject*) { close(); };
  buttons->addStretch(1);
  buttons->addWidget(BtnModify);
  buttons->addWidget(TeButton1);
  info->addLayout(buttons);
  Edits["FAX"]->OnEnter = [this](QObject*) { Edits["FAX"]->SetText(Trim(Edits["FAX"]->Text())); };

  auto* stock = new QVBoxLayout(TabSheet2);
  auto* stockBox = new TbsSkinGroupBox(TabSheet2, "TeGroupBox2");
  stockBox->SetCaption("本方做市券种显示列表");
  stock->addWidget(stockBox);
  XMLGridStock = new TXMLGrid(stockBox);
  XMLGridStock->setObjectName("XMLGridStock");
  XMLGridStock->SetSort(true);
  XMLGridStock->SetFixedRows(1);
  XMLGridStock->LoadDefinition(kBondMeta);
  (new QVBoxLayout(stockBox))->addWidget(XMLGridStock);
  XMLGridStock->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& record) { bond_ = record; };
  // The grid gives the cell under the pointer.
  XMLGridStock->OnMouseMove = [this](TXMLGrid*, Qt::MouseButton, Qt::KeyboardModifiers, int col, int row) {
    XMLGridStockMouseMove(col, row);
  };
  // A separate client with its own 90 second timeout for the security information; the form's
  // queries and the modification go through http.
  HttpStock = new THttpClient(this);
  HttpStock->TimeoutSec = 90;
  PopupMenu1 = new QMenu(this);
  I1 = PopupMenu1->addAction(u"证券信息(&I)"_s);
  I1->setObjectName("I1");
  connect(I1, &QAction::triggered, this, [this] { Guard(this, [this] { I1Click(); }); });
  connect(XMLGridStock, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The record is kept when the menu opens, because the pointer has moved on by the time the
    // item is chosen. It may differ from the selected row in bond_.
    pointed_ = XMLGridStock->RecordAtPoint(at);
    PopupMenu1->popup(XMLGridStock->mapToGlobal(at));
  });
  // With this policy Qt does not emit customContextMenuRequested, so no menu appears until
  // XMLGridStockMouseMove finds the pointer over a filled code.
  XMLGridStock->setContextMenuPolicy(Qt::NoContextMenu);

  try {
    ApplyRoleState();
    STATUS->SetText("请选择状态");
    MARKETMAKER->SetText("请选择做市商类型");
    FillComboFromDictionary(STATUS, "COMPANY_STATUS");
    FillComboFromDictionary(MARKETMAKER, "MEMBER_TYPE");
    BtnQueryClick();
    if (!IsUserRoleXOrS()) {
      for (const FieldDef& f : kFields)
        if (f.typed) Edits[f.name]->setEnabled(false);
      // removeTab takes the page out of the tab widget without deleting it, so XMLGridStock stays
      // valid and LoadMarketBonds below can still fill it.
      PageControl1->removeTab(PageControl1->indexOf(TabSheet2));
    }
    LoadMarketBonds();
    ShowMarketAccount();
  } catch (const std::exception& e) {
    ShowErrorOwned(this, ExceptionMessage(e));
  }
}

// Uses find so that an unknown name gives null and adds no empty entry to the map.
TbsSkinEdit* TCompanyManageForm::Edit(const AnsiString& field) const {
  auto it = Edits.find(field);
  return it == Edits.end() ? nullptr : it->second;
}

// Only roles X and S may modify and see the market-making account. The controls are looked up by
// object name under TeGroupBox1, and a name that is not found is skipped.
void TCompanyManageForm::ApplyRoleState() {
  const bool admin = IsUserRoleXOrS();
  BtnModify->setEnabled(admin);
  for (const char* name : {"MarketAccountID", "SeatID", "LabelMarketAccount", "LabelSeat"})
    if (auto* w = TeGroupBox1->findChild<QWidget*>(QString::fromLatin1(name))) w->setVisible(admin);
}

// Stores the records of query 3009 with captions in place of codes and shows the first. After a
// failed query the reply is empty, so participants_ ends up empty while the fields keep their
// previous contents.
void TCompanyManageForm::BtnQueryClick() {
  AnsiString reply;
  try {
    reply = Query(http, 3009, true);
  } catch (const std::exception& e) {
    ShowErrorOwned(this, ExceptionMessage(e));
  }
  participants_.clear();
  for (AnsiString r : Records(reply, Names())) {
    mox::XmlString x(r);
    x.CodeToCaption("TRADER_STATUS", "STATUS");
    x.CodeToCaption("MEMBER_TYPE", "MARKETMAKER");
    participants_.push_back(x.GetRecord());
  }
  if (!participants_.empty()) FillFrom(participants_.front());
}

void TCompanyManageForm::FillFrom(const AnsiString& record) {
  if (!IsUserRoleXOrS() && !IsUserRoleMOrS()) ApplyRoleState();
  mox::XmlString(record).FillGroupBox(TeGroupBox1);
  // Strips surrounding blanks from the filled values, so they neither show in the fields nor go
  // back with a modification.
  for (const char* f : {"ZIPCODE", "MANAGER", "TELEPHONE", "LINKER", "EMAIL", "ADDRESS", "FAX", "CABBR", "EABBR", "FOUNDATION"})
    Edits[f]->SetText(Trim(Edits[f]->Text()));
}

void TCompanyManageForm::LoadMarketBonds() {
  std::vector<AnsiString> rows;
  try {
    const std::vector<AnsiString> names = {"SEQNO", "ID", "BONDID", "STARTTIME", "ENDTIME", "STATUS", "TIME_INT"};
    for (const AnsiString& r : Records(Query(http, 3023, false), names)) {
      mox::XmlString x(r);
      x.CodeToCaption("MARKET_STOCK_STATUS", "STATUS");
      // The reply's own number is replaced by a running one. It is taken before the row is added,
      // so it starts at zero: the first bond gets 0, the second 1.
      x.RemoveAttribute("SEQNO");
      x.AddAttribute("SEQNO", IntToAnsiString(static_cast<int>(rows.size())));
      rows.push_back(x.GetRecord());
    }
  } catch (const std::exception& e) {
    ShowInfoOwned(this, ExceptionMessage(e));
  }
  // Runs after a failure as well; when the query itself fails, rows is empty and the grid is
  // filled with no records.
  FillGrid(XMLGridStock, rows);
}

// Takes the first account pair marked "M" and ignores later ones. Without such a pair, or after a
// failed query, both fields stay as they are.
void TCompanyManageForm::ShowMarketAccount() {
  AnsiString reply;
  try {
    reply = Query(http, 3011, false);
  } catch (const std::exception& e) {
    ShowInfoOwned(this, ExceptionMessage(e));
    return;
  }
  for (const AnsiString& r : Records(reply, {"ACCOUNT_ID", "SEAT_ID", "MARKET_MAKER", "COMPANY_ID"}))
    if (GetRootAttribute(r, "MARKET_MAKER", "") == "M") {
      SeatID->SetText(GetRootAttribute(r, "SEAT_ID", ""));
      MarketAccountID->SetText(GetRootAttribute(r, "ACCOUNT_ID", ""));
      return;
    }
}

// Reverses the caption conversion of BtnQueryClick and fits the short name to 10. Select fixes the
// order of the values, which differs from kFields, and leaves out the account and seat fields that
// lie in the same group box.
AnsiString TCompanyManageForm::ModificationText() {
  mox::XmlString record(GroupBoxToRecord(TeGroupBox1));
  record.CaptionToCode("TRADER_STATUS", "STATUS");
  record.CaptionToCode("MEMBER_TYPE", "MARKETMAKER");
  const AnsiString abbr = FitText(record.GetAttribute("CABBR"), 10, false);
  record.RemoveAttribute("CABBR");
  record.AddAttribute("CABBR", abbr);
  return record
      .Select({"ID", "NAME", "CABBR", "EABBR", "STATUS", "MARKETMAKER", "LINKER", "EMAIL", "MEMBERCODE", "FAX",
               "TELEPHONE", "MANAGER", "ADDRESS", "ZIPCODE", "FOUNDATION"})
      .GetValuesText();
}

// The checks run in order and the first failure ends the method before anything is sent. An empty
// postcode is accepted; a drop-down text must be one of the list's entries, so a prompt left
// standing that is not among them is refused.
void TCompanyManageForm::BtnModifyClick() {
  if (!CheckReservedChars(TeGroupBox1)) return;
  const AnsiString zip = Edits["ZIPCODE"]->Text();
  if (!zip.empty() && !IsPhoneText(zip)) return ShowInfoOwned(this, "邮编输入不合法，请重新输入");
  if (STATUS->Text().empty() || !ComboContains(STATUS, STATUS->Text())) return ShowInfoOwned(this, "请选择状态，请重新输入");
  if (MARKETMAKER->Text().empty() || !ComboContains(MARKETMAKER, MARKETMAKER->Text()))
    return ShowInfoOwned(this, "请选择是否做市商，请重新输入");
  if (!Confirm(this, "确定要修改吗？")) return;
  // Built before the try block, so an exception raised here goes to the button's Guard and no
  // request is sent.
  const AnsiString text = ModificationText();
  try {
    http->SetParameter("cmd", "1030");
    http->SetWaitForm("系统正在提交数据", "请稍侯...");
    http->SendForm(servlet::kMaintain, text);
    ShowInfoOwned(this, "提交成功！");
  } catch (const std::exception& e) {
    ShowErrorOwned(this, ExceptionMessage(e));
  }
}

void TCompanyManageForm::XMLGridStockMouseMove(int col, int row) {
  // The security code's data column (behind the hidden ID) under the pointer's grid column.
  const int bondColumn = 3;
  // The pointer's column is a grid column, while 3 counts data columns (SEQNO 1, ID 2, BONDID 3),
  // so GridColumnOf converts it to allow for the hidden ID. Row 0 is the fixed header and never
  // offers the menu.
  const bool code = col >= 0 && col == XMLGridStock->GridColumnOf(bondColumn) && row > 0 &&
                    !XMLGridStock->GetCell(bondColumn, row).empty();
  SetSecurityPopup(XMLGridStock, code);
}

bool TCompanyManageForm::PopupAttached() const { return SecurityPopupAttached(XMLGridStock); }

void TCompanyManageForm::I1Click() { ShowSecurityInfoVia(HttpStock, http, GetRootAttribute(pointed_, "BONDID", "")); }

QWidget* CreateCompanyManageForm() { return new TCompanyManageForm(); }
