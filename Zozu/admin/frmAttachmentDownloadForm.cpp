/*
 * Shows one bulletin read-only with its attachments, which can be opened, saved singly or saved
 * all into a folder. The first FormShow settles the bulletin number and LoadBulletin fills the
 * fields and the grid; the buttons then work on the grid's rows. HistoryMode, with HistoryDate,
 * chooses between two pairs of requests, so it has to be set before the window is first shown.
 * FetchAttachment gets the data for all three ways of taking a file.
 */
#include "frmAttachmentDownloadForm.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "BulletinRequests.h"
#include "Controls.h"
#include "HttpClient.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmBulletinForm.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {
const AnsiString kAttachmentMeta =
    "<Meta><No Align=\"center\">文件编号</No><FileName Width=\"400\">文件名</FileName>"
    "<KEY PK=\"KEY\" Visible=\"false\">pk</KEY></Meta>";
}  // namespace

QWidget* CreateAttachmentDownloadForm() { return new TAttachmentDownloadForm(); }

// Number and date both enter the key, so a bulletin seen from the history gets another key than
// the current one. Number 12 with an empty date gives "AttachmentDownload12".
AnsiString AttachmentDownloadKey(const AnsiString& number, const AnsiString& historyDate) {
  return "AttachmentDownload" + number + historyDate;
}

TAttachmentDownloadForm::TAttachmentDownloadForm(QWidget* owner) : TKitForm(owner, "公告信息", 520, 420) {
  setObjectName(u"AttachmentDownloadForm"_s);
  btn_commit->hide();
  btn_close->hide();
  QGridLayout* fields = FieldGrid(Body);
  int cell = 0;
  auto edit = [&](const char* name, const char* label, int bytes, bool shown) {
    auto* e = new TbsSkinEdit(ImagePanel1, name);
    e->SetReadOnly(true);
    e->SetMaxLength(bytes);
    // A field that is not shown takes no place in the layout and its label is unused. LoadBulletin
    // still fills it.
    if (shown) PlaceField(fields, 2, cell, label, e);
    else e->hide();
    return e;
  };
  file_Title = edit("file_Title", "标题:", 100, true);
  edt_Author = edit("edt_Author", "作者:", 10, true);
  dt_Documentdate = edit("dt_Documentdate", "文档日期:", 10, true);
  edt_Keyword1 = edit("edt_Keyword1", "关键字1:", 0, false);
  edt_Keyword2 = edit("edt_Keyword2", "关键字2:", 0, false);
  edt_Keyword3 = edit("edt_Keyword3", "关键字3:", 0, false);
  file_Content = new TbsSkinMemo(ImagePanel1, "file_Content");
  file_Content->SetReadOnly(true);
  PlaceField(fields, 2, cell, "正文:", file_Content, true);
  XMLGrid_Attachment = new TXMLGrid(ImagePanel1);
  XMLGrid_Attachment->setObjectName(u"XMLGrid_Attachment"_s);
  XMLGrid_Attachment->setToolTip(u"双击下载文件"_s);
  XMLGrid_Attachment->SetSort(true);
  XMLGrid_Attachment->SetFixedRows(1);
  XMLGrid_Attachment->LoadDefinition(kAttachmentMeta);
  PlaceField(fields, 2, cell, "附件列表:", XMLGrid_Attachment, true);
  XMLGrid_Attachment->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& r) {
    Guard(this, [&] { XMLGrid1RowSelect(r); });
  };
  XMLGrid_Attachment->OnDblClick = [this](TXMLGrid*, int, int, const AnsiString& r) {
    Guard(this, [&] { XMLGrid_AttachmentDblClick(r); });
  };
  BTN_OPEN = AddButton("BTN_OPEN", "打开(&O)", [this] { BTN_OPENClick(); });
  BTN_DOWNLOAD = AddButton("BTN_DOWNLOAD", "下载(&D)", [this] { BTN_DOWNLOADClick(); });
  BTN_DOWNLOADALL = AddButton("BTN_DOWNLOADALL", "全部下载(&A)", [this] { BTN_DOWNLOADALLClick(); });
  BTN_CANCLE = AddButton("BTN_CANCLE", "关闭(&C)", [this] { BTN_CANCLEClick(); });
  // FormCreate
  BTN_OPEN->setEnabled(false);
  BTN_DOWNLOAD->setEnabled(false);
}

void TAttachmentDownloadForm::FormShow(QObject* Sender) {
  TKitForm::FormShow(Sender);
  if (loaded_) return;  // a later activation only brings the window forward
  // Set before loading, so the bulletin is requested once per window, whatever the outcome.
  loaded_ = true;
  // In history mode the number must already have been set from outside. Otherwise the row selected
  // in the bulletin window decides, and without that window the number set beforehand stays.
  if (!HistoryMode && BulletinForm != nullptr) BulletinNo = BulletinForm->SelectedNumber();
  SetCaption("公告信息:" + BulletinNo);
  selectedAttachment_.clear();
  LoadBulletin();
}

void TAttachmentDownloadForm::LoadBulletin() {
  try {
    // Request 4021 needs the history date ahead of the number; 4001 takes the number alone.
    const AnsiString msg = HistoryMode ? BulletinRequest("4021", {HistoryDate, BulletinNo})
                                       : BulletinRequest("4001", {BulletinNo});
    // The view is filled wholly or not at all.
    const BulletinDetail d = ParseBulletinDetail(SendBulletinRequest(http, msg));
    file_Title->SetText(d.title);
    edt_Author->SetText(d.author);
    edt_Keyword1->SetText(d.keyword1);
    edt_Keyword2->SetText(d.keyword2);
    edt_Keyword3->SetText(d.keyword3);
    dt_Documentdate->SetText(ShowDocumentDate(d.date));
    file_Content->SetText(d.content);
    FillAttachmentGrid(XMLGrid_Attachment, d, true);
    // A bulletin without attachments disables all three buttons, as there is nothing to open or
    // save.
    const bool any = GridHasRecords();
    BTN_OPEN->setEnabled(any);
    BTN_DOWNLOAD->setEnabled(any);
    BTN_DOWNLOADALL->setEnabled(any);
  } catch (const std::exception& e) {
    ShowErrorOwned(this, ExceptionMessage(e));
    // FormShow is still running here, so the close is queued and happens once control is back in
    // the event loop, after the message was shown.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }
}

// Counts as empty when the grid's XML is blank, when it is a bare root element, or when the grid
// itself reports no rows.
bool TAttachmentDownloadForm::GridHasRecords() {
  const AnsiString xml = Trim(XMLGrid_Attachment->GetXml());
  return !xml.empty() && xml != "<Root/>" && !XMLGrid_Attachment->IsEmpty();
}

void TAttachmentDownloadForm::XMLGrid1RowSelect(const AnsiString& record) {
  selectedAttachment_ = record;
  if (!XMLGrid_Attachment->IsEmpty())
    for (TbsSkinButton* b : {BTN_OPEN, BTN_DOWNLOAD, BTN_DOWNLOADALL}) b->setEnabled(true);
}

// The row goes through the same steps as a single click, then opens. BTN_OPENClick reads the
// grid's current record again, so that record decides which file is fetched.
void TAttachmentDownloadForm::XMLGrid_AttachmentDblClick(const AnsiString& record) {
  XMLGrid1RowSelect(record);
  BTN_OPENClick();
}

// index is the attachment's number within the bulletin, from the grid's No column. Failures are
// raised, and each caller shows them in its own catch.
AnsiString TAttachmentDownloadForm::FetchAttachment(const AnsiString& index) {
  const AnsiString msg = HistoryMode ? BulletinRequest("4022", {HistoryDate, BulletinNo, index})
                                     : BulletinRequest("4002", {BulletinNo, index});
  return SendBulletinRequest(http, msg, true);
}

void TAttachmentDownloadForm::BTN_OPENClick() {
  if (!GridHasRecords()) return ShowInfoOwned(this, "该公告无附件!");
  // Taken from the grid at the click and not from the last selection event, so it matches the row
  // that is current now. Blank text or a bare "<Record/>" means no row is chosen.
  selectedAttachment_ = XMLGrid_Attachment->GetCurrentRecord();
  if (Trim(selectedAttachment_).empty() || selectedAttachment_ == "<Record/>")
    return ShowInfoOwned(this, "请选择要打开的附件!");
  try {
    const AnsiString data = FetchAttachment(BulletinNumber(GetRootAttribute(selectedAttachment_, "No", "")));
    OpenAttachmentData(this, data, GetRootAttribute(selectedAttachment_, "FileName", ""));
  } catch (const std::exception& e) {
    ShowErrorOwned(this, ExceptionMessage(e));
  }
}

void TAttachmentDownloadForm::BTN_DOWNLOADClick() {
  selectedAttachment_ = XMLGrid_Attachment->GetCurrentRecord();
  if (!GridHasRecords()) return ShowInfoOwned(this, "该公告无附件!");
  if (Trim(selectedAttachment_).empty() || selectedAttachment_ == "<Record/>")
    return ShowInfoOwned(this, "请选择要下载的附件!");
  try {
    const AnsiString data = FetchAttachment(BulletinNumber(GetRootAttribute(selectedAttachment_, "No", "")));
    SaveAttachmentData(this, data, GetRootAttribute(selectedAttachment_, "FileName", ""));
  } catch (const std::exception& e) {
    ShowErrorOwned(this, ExceptionMessage(e));
  }
}

// Saves the files one after another in row order. The try block surrounds the whole loop, so the
// first failure ends it: files already written stay, later rows are not fetched, and the closing
// message is not shown.
void TAttachmentDownloadForm::BTN_DOWNLOADALLClick() {
  if (!GridHasRecords()) return ShowInfoOwned(this, "该公告无附件!");
  // An unset folder chooser acts like a cancelled one: the folder is empty and nothing is fetched.
  const AnsiString folder = Attachments().browseFolder
                                ? Attachments().browseFolder(this, "请选择公告信息在本地存放的路径", AttachmentFolder())
                                : AnsiString();
  if (folder.empty()) return;
  // Remembered before the first download, so the choice is kept even if a download fails.
  RememberAttachmentFolder(folder);
  try {
    std::vector<AnsiString> names;
    int key = 0;
    XMLGrid_Attachment->GetFieldNames(names, key);
    int noCol = -1, nameCol = -1;
    // The columns are found by field name, so the loop below does not depend on their order. The
    // field index counts from 0 while GridColumnOf is given a number counted from 1.
    for (size_t c = 0; c < names.size(); ++c) {
      if (names[c] == "No") noCol = XMLGrid_Attachment->GridColumnOf(static_cast<int>(c) + 1);
      if (names[c] == "FileName") nameCol = XMLGrid_Attachment->GridColumnOf(static_cast<int>(c) + 1);
    }
    // Row 0 is the title row, so the data starts at row 1.
    for (int row = 1; row < XMLGrid_Attachment->RowCount(); ++row) {
      const AnsiString no = XMLGrid_Attachment->GetCell(noCol, row);
      const AnsiString serverName = XMLGrid_Attachment->GetCell(nameCol, row);
      if (Trim(no).empty()) continue;
      const AnsiString data = FetchAttachment(BulletinNumber(no));
      const AnsiString name = AttachmentFileName(serverName);
      // An empty result means the server's name cannot be used as a file name. The exception stops
      // the remaining downloads as well.
      if (name.empty()) throw AppException("附件文件名不合法: " + serverName);
      const AnsiString target = folder + "/" + name;
      // An existing file is overwritten only after the user agrees. Otherwise another name is
      // asked for; cancelling that skips this file and the loop goes on with the next row.
      if (!QFileInfo::exists(FromGbk(target)) || ConfirmReplaceFile(name)) {
        WriteAttachment(data, target);
        continue;
      }
      const AnsiString other = Attachments().saveAs ? Attachments().saveAs(this, folder, name) : AnsiString();
      if (!other.empty()) WriteAttachment(data, other);
    }
    ShowInfoOwned(this, "下载结束!");
  } catch (const std::exception& e) {
    ShowErrorOwned(this, ExceptionMessage(e));
  }
}

void TAttachmentDownloadForm::BTN_CANCLEClick() { close(); }
