/*
 * Edits one research report and its attachments. SetReport must run first, since it fills the
 * fields and stores the report number that the later requests carry. The grid mixes files held by
 * the server, which have a No, with newly chosen local files, which have none, and much of the
 * code turns on that difference. Deleting a server file takes effect at once, while text changes
 * and new files wait for the upload.
 */
#include "Frmreportmodify.h"

#include <QAction>
#include <QGridLayout>
#include <QMenu>

#include <algorithm>

#include "BulletinRequests.h"
#include "Controls.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "TradingState.h"
#include "Messages.h"
#include "ReportFields.h"
#include "Numbers.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "XmlString.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

QWidget* CreateReportModifyForm() { return new TReportModifyForm(); }

// The attachment limits are taken from the trading status at construction and are not read again
// while the window lives.
TReportModifyForm::TReportModifyForm(QWidget* owner)
    : TKitForm(owner, "研究报告修改", 600, 520), limits_(AttachmentLimits::ForStatus(TradingStatusText())) {
  setObjectName(u"ReportModifyForm"_s);
  btn_commit->hide();
  btn_close->hide();
  http1 = new THttpClient(this);
  QGridLayout* fields = FieldGrid(Body);
  int cell = 0;
  PlaceReportFields(*this, fields, cell, "：");
  XMLGrid_Attachment = new TXMLGrid(ImagePanel1);
  XMLGrid_Attachment->setObjectName(u"XMLGrid_Attachment"_s);
  XMLGrid_Attachment->setToolTip(u"双击下载文件"_s);
  XMLGrid_Attachment->SetSort(true);
  XMLGrid_Attachment->SetFixedRows(1);
  // The hidden KEY column tells rows apart, because local files have no No; TeNewAttachClick
  // assigns its values.
  XMLGrid_Attachment->LoadDefinition(
      "<Meta><No Align=\"center\" Width=\"100\">文件编号</No><FileName Width=\"400\">文件名</FileName>"
      "<KEY PK=\"KEY\" Visible=\"false\">pk</KEY></Meta>");
  XMLGrid_Attachment->OnFormat = [](TXMLGrid*, const AnsiString&, AnsiString& v) {
    // A local file has no No, so its number cell shows this text in place of a blank.
    if (v.empty()) v = kLocal;
  };
  XMLGrid_Attachment->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& r) { currentAttachment_ = r; };
  XMLGrid_Attachment->OnMouseMove = [this](TXMLGrid*, Qt::MouseButton, Qt::KeyboardModifiers, int, int row) {
    MouseRow = row;
  };
  PlaceField(fields, 2, cell, "附件列表：", XMLGrid_Attachment, true);
  pm_attachmensave = new QMenu(this);
  mitem_open = pm_attachmensave->addAction(u"打开"_s);
  mitem_save = pm_attachmensave->addAction(u"下载"_s);
  connect(mitem_open, &QAction::triggered, this, [this] { Guard(this, [this] { mitem_openClick(); }); });
  connect(mitem_save, &QAction::triggered, this, [this] { Guard(this, [this] { mitem_saveClick(); }); });
  XMLGrid_Attachment->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(XMLGrid_Attachment, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (pm_attachmensavePopup()) pm_attachmensave->popup(XMLGrid_Attachment->mapToGlobal(at));
  });
  TeNewAttach = AddButton("TeNewAttach", "新增附件(&N)", [this] { TeNewAttachClick(); });
  TeDelAttach = AddButton("TeDelAttach", "删除附件(&D)", [this] { TeDelAttachClick(); });
  TeUp = AddButton("TeUp", "上传(&S)", [this] { TeUpClick(); });
  TeClose = AddButton("TeClose", "关闭(&C)", [this] { close(); });
}

void TReportModifyForm::SetReport(const AnsiString& details, const AnsiString& no) {
  // Parsed before any field is touched, so details that cannot be parsed leave the window as it
  // was.
  const BulletinDetail d = ParseBulletinDetail(details);
  number_ = BulletinNumber(no);
  // Forgets the attachment of the previous report, so the menu cannot offer it under the new
  // number.
  currentAttachment_.clear();
  file_Title->SetText(d.title);
  edt_Author->SetText(d.author);
  edt_Keyword1->SetText(d.keyword1);
  edt_Keyword2->SetText(d.keyword2);
  edt_Keyword3->SetText(d.keyword3);
  dt_Documentdate->setDate(QDate::fromString(FromGbk(d.date), u"yyyyMMdd"_s));
  file_Content->SetText(d.content);
  FillAttachmentGrid(XMLGrid_Attachment, d, true);
}

namespace {
std::vector<AnsiString> GridRecords(TXMLGrid* grid) {
  std::vector<AnsiString> out;
  // An empty grid gives an empty list without its XML being parsed.
  if (grid->IsEmpty()) return out;
  XmlNode root = CreateDOM(grid->GetXml()).DocumentElement();
  for (const XmlNode& r : root.ChildElements()) out.push_back(GetNodeXml(r));
  return out;
}
}  // namespace

void TReportModifyForm::TeNewAttachClick() {
  try {
    // The file chooser is a replaceable hook; when none is set, the path is empty and the click
    // ends as if the choice had been cancelled.
    const AnsiString path = Attachments().chooseFile ? Attachments().chooseFile(this, false) : AnsiString();
    if (path.empty()) return;
    const std::vector<AnsiString> rows = GridRecords(XMLGrid_Attachment);
    if (rows.size() >= 2) {
      ShowInfoOwned(this, "附件数不能超过2个！");
      return;
    }
    // A key no row carries: one above the highest.
    int key = -1;
    // Keys 0 and 3 give 4 for the new row, and an empty grid gives 0, from the start value of -1.
    // A missing or non-numeric key counts as 0.
    for (const AnsiString& r : rows) key = std::max(key, StrToIntDef(GetRootAttribute(r, "KEY", "0"), 0));
    mox::XmlString r("<Record/>");
    r.AddAttribute("FileName", path);
    r.AddAttribute("KEY", std::to_string(key + 1));
    XMLGrid_Attachment->AppendRecords("<Root>" + r.GetRecord() + "</Root>", true);
  } catch (const std::exception& e) {
    ShowError(ExceptionMessage(e));
  }
}

void TReportModifyForm::TeDelAttachClick() {
  if (XMLGrid_Attachment->IsEmpty()) {
    ShowInfoOwned(this, "无附件可供删除！");
    return;
  }
  // Read afresh from the grid, so the question, the request and the removal all concern the same
  // row.
  currentAttachment_ = XMLGrid_Attachment->GetCurrentRecord();
  const AnsiString no = GetRootAttribute(currentAttachment_, "No", "");
  if (!ConfirmYesNo(this, "确定删除附件" + no + "吗？")) return;
  try {
    // A local file is unknown to the server, so its row is just dropped. For a server file the
    // request goes first, and if it throws, the row stays.
    if (!no.empty()) {
      http1->SetParameter("msg", "");
      SendBulletinRequest(http1, "4015" + number_ + "~" + InitData.TraderItem(1) + "~" +
                                     BulletinNumber(no) + "~");
    }
    XMLGrid_Attachment->RemoveRecord(currentAttachment_);
  } catch (const std::exception& e) {
    ShowError(ExceptionMessage(e));
  }
}

void TReportModifyForm::TeUpClick() {
  if (!CheckReservedChars(ImagePanel1) || !CheckReportInput(this, file_Title, file_Content)) return;
  if (!ConfirmYesNo(this, "是否确定上述修改?")) return;
  // Keeps a second click from sending the report twice while this one is under way. Each path that
  // ends without a sent report has to enable it again.
  TeUp->setEnabled(false);
  try {
    ReportAttachments files(this, limits_, "不能读取文件");
    for (const AnsiString& r : GridRecords(XMLGrid_Attachment)) {
      if (!GetRootAttribute(r, "No", "").empty()) continue;  // on the server already
      // One unreadable file ends the upload before anything is sent, so no report goes out with
      // part of its files.
      if (!files.Read(GetRootAttribute(r, "FileName", ""))) {
        TeUp->setEnabled(true);
        return;
      }
    }
    // The message includes the number of files, so all of them must have been read by this point.
    // Only the new ones are counted, because the loop skips server files.
    files.Send("/zori/bulletin/BulletinModifyServlet.zq",
               number_ + "~" +
                   ReportText(file_Title->Text(), edt_Author->Text(), edt_Keyword1->Text(), edt_Keyword2->Text(),
                              edt_Keyword3->Text(), ToGbk(dt_Documentdate->date().toString(u"yyyyMMdd"_s)),
                              file_Content->Text(), files.Count()));
    ShowInfoOwned(this, "修改成功!");
    file_Title->SetText("");
    file_Content->SetText("");
    XMLGrid_Attachment->Clear();
    close();
    PostReportRefresh();
  } catch (const std::exception& e) {
    TeUp->setEnabled(true);
    ShowException(e);
  }
}

// Offers open and download only for a file on the server. Row 0 is the fixed heading row, hence
// the test for a row above 0.
bool TReportModifyForm::pm_attachmensavePopup() {
  const AnsiString no = GetRootAttribute(currentAttachment_, "No", "");
  const bool offer = !XMLGrid_Attachment->IsEmpty() && !no.empty() && no != kLocal && MouseRow > 0;
  mitem_open->setVisible(offer);
  mitem_save->setVisible(offer);
  return offer;
}

// Needs both the number set by SetReport and the attachment last selected in the grid.
AnsiString TReportModifyForm::FetchAttachment() {
  return SendBulletinRequest(
      http1, BulletinRequest("4002", {number_, BulletinNumber(GetRootAttribute(currentAttachment_, "No", ""))}), true,
      true);
}

void TReportModifyForm::mitem_openClick() {
  AttachmentCommand(this, true, [this] { return FetchAttachment(); }, currentAttachment_);
}

void TReportModifyForm::mitem_saveClick() {
  AttachmentCommand(this, false, [this] { return FetchAttachment(); }, currentAttachment_);
}
