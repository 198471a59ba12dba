/*
 * Shows the research reports in a grid on the left and the chosen report's text and attachments on
 * the right. A left click, certain keys or a double-click lead to LoadReportDetails, which
 * requests the report and remembers its number for later attachment requests. Each fetch of the
 * list empties the detail side first. Deletion and approval send a request and refresh the list,
 * while modification passes freshly fetched details to another window. Button visibility follows
 * the user's role, and a report's state can refuse modification or deletion.
 */
#include "Frmreportmanagement.h"

#include <QAction>
#include <QGridLayout>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

#include "BulletinRequests.h"
#include "Frmreportmodify.h"
#include "Frmupload.h"
#include "OpenWindow.h"
#include "Controls.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {
AnsiString Role() { return Trim(InitData.UserRole()); }
bool Approver() { return Role() == "S" || Role() == "M"; }
// The two role groups do not overlap. A role in neither of them sees just the query and close
// buttons, see ButtonWanted.
bool Author() { return Role() == "Z" || Role() == "X" || Role() == "W"; }
AnsiString TraderId() { return InitData.TraderItem(1); }

// These adapters let the constant spec below name its handlers without an instance. The casts hold
// because TReportManagementForm is the only form built from that spec.
void Delete(TListForm& f, const AnsiString& r) { static_cast<TReportManagementForm&>(f).btn_DeleteClick(r); }
void Approve(TListForm& f, const AnsiString& r) { static_cast<TReportManagementForm&>(f).TeButton1Click(r); }
void Modify(TListForm& f, const AnsiString& r) { static_cast<TReportManagementForm&>(f).btn_ModifyClick(r); }

// The layout names the reply fields in the same order as the meta lists its columns. A column
// added to one needs its place in the other, and kTimeColumn may have to move as well.
const ListSpec kReports{
    .caption = "研究报告管理",
    .width = 720,
    .height = 420,
    .grid = "XMLGrid_ReportView",
    .meta = "<Meta><TYPE>类型</TYPE><TITLE>标题</TITLE><STATE>状态</STATE><AUTHOR>作者</AUTHOR>"
            "<TRADER>所属债券交易参与人</TRADER><TIME Width=\"120\">时间</TIME>"
            "<SENDER Visible=\"false\">公告发布人</SENDER><No PK=\"No\" Visible=\"false\">编号</No></Meta>",
    .query = {.request = {.number = 3038},
              .layout = ReplyLayout::Of({"TYPE", "TITLE", "STATE", "AUTHOR", "TRADER", "TIME", "SENDER", "No"}),
              .keysOnce = true},  // a report whose No is listed already is not added again
    .buttons = {{.name = "btn_New", .caption = "新增(&N)", .needsSelection = false,
                 .click = [](TListForm&, const AnsiString&) { OpenOrActivateWindow("XXSZ1", CreateUploadForm); }},
                {.name = "btn_Modify", .caption = "修改(&M)", .click = Modify, .withRecordsOnly = true},
                {.name = "btn_Delete", .caption = "删除(&D)", .click = Delete, .withRecordsOnly = true},
                {.name = "TeBut_Search", .caption = "查询(&Q)", .needsSelection = false,
                 .click = [](TListForm& f, const AnsiString&) { f.Refresh(); }},
                {.name = "TeButton2", .caption = "关闭(&C)", .needsSelection = false,
                 .click = [](TListForm& f, const AnsiString&) { f.close(); }},
                {.name = "TeButton1", .caption = "审核(&P)", .click = Approve, .withRecordsOnly = true}},
    .placeGrid = false,
    .buttonsOnTop = true,
};
// TIME is the sixth field of the definition, counted from one: TYPE, TITLE, STATE, AUTHOR, TRADER,
// TIME.
constexpr int kTimeColumn = 6;
}  // namespace

QWidget* CreateReportManagementForm() { return new TReportManagementForm(); }

// XMLGrid_ReportView is a second name for the base's Grid and not a grid of its own, so handlers
// set on one act on the other.
TReportManagementForm::TReportManagementForm(QWidget* owner)
    : TListForm(kReports, owner), XMLGrid_ReportView(Grid) {
  setObjectName(u"ReportManagementForm"_s);
  XMLGrid_ReportView->OnFormat = [this](TXMLGrid* s, const AnsiString& f, AnsiString& v) {
    XMLGrid_ReportViewFormat(s, f, v);
  };
  XMLGrid_ReportView->OnMouseUp = [this](TXMLGrid*, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
    if (button == Qt::LeftButton) Guard(this, [this] { ShowChosenReport(); });
  };
  XMLGrid_ReportView->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
    if (key == 33 || key == 34 || key == 35 || key == 36 || key == 38 || key == 40)
      Guard(this, [this] { ShowChosenReport(); });
  };
  auto* split = new QSplitter(ImagePanel1);
  split->setObjectName(u"Splitter1"_s);
  // The splitter becomes the grid's parent here; the spec sets placeGrid to false so that the base
  // leaves the grid for this.
  split->addWidget(XMLGrid_ReportView);
  auto* Panel2 = new QWidget(split);
  Panel2->setObjectName(u"Panel2"_s);
  auto* right = new QVBoxLayout(Panel2);
  QGridLayout* fields = FieldGrid(right);
  int cell = 0;
  auto edit = [&](const char* name, const char* label) {
    auto* e = new TbsSkinEdit(Panel2, name);
    e->SetReadOnly(true);
    PlaceField(fields, 2, cell, label, e);
    return e;
  };
  edt_title = edit("edt_title", "标题：");
  edt_author = edit("edt_author", "作者：");
  edt_keywords1 = edit("edt_keywords1", "关键字1：");
  edt_keywords2 = edit("edt_keywords2", "关键字2：");
  edt_keywords3 = edit("edt_keywords3", "关键字3：");
  edt_datetime = edit("edt_datetime", "时间：");
  TeMemo_Content = new TbsSkinMemo(Panel2, "TeMemo_Content");
  TeMemo_Content->SetReadOnly(true);
  right->addWidget(TeMemo_Content, 1);
  XMLGrid_Attachment = new TXMLGrid(Panel2);
  XMLGrid_Attachment->setObjectName(u"XMLGrid_Attachment"_s);
  XMLGrid_Attachment->setToolTip(u"双击下载文件"_s);
  XMLGrid_Attachment->SetSort(true);
  XMLGrid_Attachment->SetFixedRows(1);
  XMLGrid_Attachment->LoadDefinition(
      "<Meta><No Align=\"center\">文件编号</No><FileName Width=\"400\">文件名</FileName></Meta>");
  XMLGrid_Attachment->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& r) { selectedAttachment_ = r; };
  XMLGrid_Attachment->OnDblClick = [this](TXMLGrid*, int, int, const AnsiString& r) {
    // Stored here as well, so the open command works on the double-clicked row whether or not the
    // row selection event came first.
    selectedAttachment_ = r;
    Guard(this, [this] { mitem_openClick(); });
  };
  // The context menu signal carries only a pixel position, so the row under the pointer is noted
  // here for the pop-up to test.
  XMLGrid_Attachment->OnMouseMove = [this](TXMLGrid*, Qt::MouseButton, Qt::KeyboardModifiers, int, int row) {
    XMLGrid_AttachmentMouseMove(row);
  };
  right->addWidget(XMLGrid_Attachment, 1);
  split->addWidget(Panel2);
  split->setSizes({210, 510});
  Body->addWidget(split, 1);
  pm_attachmensave = new QMenu(this);
  mitem_open = pm_attachmensave->addAction(u"打开"_s);
  mitem_save = pm_attachmensave->addAction(u"下载"_s);
  connect(mitem_open, &QAction::triggered, this, [this] { Guard(this, [this] { mitem_openClick(); }); });
  connect(mitem_save, &QAction::triggered, this, [this] { Guard(this, [this] { mitem_saveClick(); }); });
  // Qt emits customContextMenuRequested only under this policy.
  XMLGrid_Attachment->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(XMLGrid_Attachment, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (pm_attachmensavePopup()) pm_attachmensave->popup(XMLGrid_Attachment->mapToGlobal(at));
  });
  // Buttons by role: approvers get 审核, every other role none of delete and approve.
  for (const ListButton& b : Spec().buttons)
    if (TbsSkinButton* button = Button(b.name)) button->setVisible(ButtonWanted(b));
}

// Role S sees approve, modify and delete but not new; role Z sees new, modify and delete but not
// approve. Buttons not named here are visible to everyone.
bool TReportManagementForm::ButtonWanted(const ListButton& button) {
  if (button.name == "TeButton1") return Approver();
  if (button.name == "btn_Delete" || button.name == "btn_Modify") return Approver() || Author();
  if (button.name == "btn_New") return Author();
  return true;
}

AnsiString TReportManagementForm::RequestText() {
  return "C" + InitData.ParticipantItem(1);
}

std::vector<AnsiString> TReportManagementForm::Fetch() {
  // Done before the request, so no old report stands beside a new list, even when the request
  // fails.
  ClearDetail();
  std::vector<AnsiString> records;
  // "0" or blanks: no reports.
  for (const AnsiString& r : TListForm::Fetch())
    if (!GetRootAttribute(r, "No", "").empty()) records.push_back(r);
  return records;
}

// Rows arrive in reply order, so the sort by time is applied again after a load.
void TReportManagementForm::Loaded() { XMLGrid_ReportView->SortByColumn(kTimeColumn, true); }

// Only the displayed value is replaced. Refused compares the raw state letters of the record, so
// these captions can change without affecting it.
void TReportManagementForm::XMLGrid_ReportViewFormat(TXMLGrid*, const AnsiString& f, AnsiString& v) {
  if (f == "TYPE") v = BulletinTypeCaption(v);
  if (f == "STATE") v = BulletinStateCaption(v);
}

void TReportManagementForm::ClearDetail() {
  for (TbsSkinEdit* e : {edt_title, edt_author, edt_keywords1, edt_keywords2, edt_keywords3, edt_datetime})
    e->SetText("");
  TeMemo_Content->SetText("");
  XMLGrid_Attachment->Clear();
  selectedAttachment_.clear();
  // If this number were kept, ShowChosenReport would take the emptied report for one still shown
  // and would not load it again.
  shownNo_.clear();
}

// A report chosen by a click or the keys shows its details, as a double-click does; a selection
// that follows a reload or a push loads nothing.
void TReportManagementForm::ShowChosenReport() {
  if (XMLGrid_ReportView->IsEmpty() || !XMLGrid_ReportView->HasSelectedRecord()) return;
  const AnsiString current = XMLGrid_ReportView->GetCurrentRecord();
  const AnsiString no = GetRootAttribute(current, "No", "");
  // Clicking the report already shown sends no second request. A double-click does not pass
  // through this test and reloads it.
  if (no.empty() || no == shownNo_) return;
  LoadReportDetails(current);
}

void TReportManagementForm::RowDblClick(const AnsiString& record) {
  if (XMLGrid_ReportView->IsEmpty()) return;
  LoadReportDetails(record);
}

void TReportManagementForm::LoadReportDetails(const AnsiString& record) {
  reportNumber_ = BulletinNumber(GetRootAttribute(record, "No", ""));
  try {
    // Filled wholly or not at all.
    const BulletinDetail d = ParseBulletinDetail(SendBulletinRequest(http, BulletinRequest("4001", {reportNumber_}), false, true));
    // Request and parsing are complete by now, so a failure in either leaves the previous text in
    // place. ClearDetail empties shownNo_, which is why the new number is stored last: if showing
    // the details throws, the next click tries again.
    ClearDetail();
    ShowBulletinDetail(*this, d);
    shownNo_ = GetRootAttribute(record, "No", "");
  } catch (const std::exception& e) {
    ShowError(ExceptionMessage(e));
  }
}

// State P refuses everyone, while state E refuses only those who are not approvers. An approver
// may therefore still change or delete a report in state E, and any other state passes.
bool TReportManagementForm::Refused(const AnsiString& record, const char* action) {
  const AnsiString state = Trim(GetRootAttribute(record, "STATE", ""));
  if (state == "P") {
    ShowInfoOwned(this, AnsiString("审核已通过,不能") + action + "!");
    return true;
  }
  if (!Approver() && state == "E") {
    ShowInfoOwned(this, AnsiString("场务已编辑,不能") + action + "!");
    return true;
  }
  return false;
}

void TReportManagementForm::btn_DeleteClick(const AnsiString& record) {
  // The state is tested before the question, so the user is not asked to confirm something that
  // would then be refused.
  if (XMLGrid_ReportView->IsEmpty() || Refused(record, "删除")) return;
  if (!ConfirmYesNo(this, "是否删除选中研究报告?")) return;
  try {
    SendBulletinRequest(http, BulletinRequest("4014", {BulletinNumber(GetRootAttribute(record, "No", "")), TraderId()}),
                        false, true);
    // Reached only when the request did not throw, so a failed deletion keeps the row and the
    // details. The row goes at once, and the refresh then fetches the list anew.
    XMLGrid_ReportView->RemoveRecord(record);
    ClearDetail();
    Refresh();
  } catch (const std::exception& e) {
    ShowError(ExceptionMessage(e));
  }
}

void TReportManagementForm::btn_ModifyClick(const AnsiString& record) {
  if (XMLGrid_ReportView->IsEmpty() || Refused(record, "修改")) return;
  try {
    const AnsiString no = GetRootAttribute(record, "No", "");
    // The details are fetched before the window is opened, so a failed request opens nothing.
    const AnsiString details = SendBulletinRequest(http, BulletinRequest("4001", {BulletinNumber(no)}), false, true);
    auto* form = qobject_cast<TReportModifyForm*>(OpenOrActivateWindow("BGXZ", CreateReportModifyForm, false));
    if (form == nullptr) return;
    form->SetReport(details, no);
    // The second call, with true, comes after SetReport, so the window is brought up with its
    // fields filled.
    OpenOrActivateWindow("BGXZ", CreateReportModifyForm, true);
  } catch (const std::exception& e) {
    ShowError(ExceptionMessage(e));
  }
}

void TReportManagementForm::TeButton1Click(const AnsiString& record) {
  if (XMLGrid_ReportView->IsEmpty()) return;
  if (!ConfirmYesNo(this, "是否审核通过选中的研究报告?")) return;
  try {
    SendBulletinRequest(http, BulletinRequest("4017", {BulletinNumber(GetRootAttribute(record, "No", "")), TraderId()}),
                        false, true);
    ShowInfoOwned(this, "审核成功");
  } catch (const std::exception& e) {
    ShowError(ExceptionMessage(e));
  }
  // Stands outside the try block, so the list is fetched again after a failed approval too, unlike
  // a deletion, which refreshes only on success. Declining the question returns before this.
  Refresh();
}

void TReportManagementForm::XMLGrid_AttachmentMouseMove(int row) { pointerRow_ = row; }

bool TReportManagementForm::pm_attachmensavePopup() {
  return OfferAttachmentItems(XMLGrid_Attachment, pointerRow_, mitem_open, mitem_save);
}

// Combines the number kept by LoadReportDetails with the No of the selected attachment, so a
// report must have been loaded first.
AnsiString TReportManagementForm::FetchAttachment() {
  return SendBulletinRequest(
      http, BulletinRequest("4002", {reportNumber_, BulletinNumber(GetRootAttribute(selectedAttachment_, "No", ""))}),
      true, true);
}

// Open and download share one path and differ only in the flag. The fetch is passed as a callable,
// which leaves it to AttachmentCommand when to run it.
void TReportManagementForm::mitem_openClick() {
  AttachmentCommand(this, true, [this] { return FetchAttachment(); }, selectedAttachment_);
}

void TReportManagementForm::mitem_saveClick() {
  AttachmentCommand(this, false, [this] { return FetchAttachment(); }, selectedAttachment_);
}
