/*
 * Collects a new research report and up to two local files and uploads them together. The list
 * attachment_Name holds only paths; the files are opened and read when the upload button is
 * pressed. TeBtnUpClick checks the entries, reads each file through a ReportAttachments object and
 * sends them with the text from ReportText. attachCount_ follows the list and enforces the
 * maximum.
 */
#include "Frmupload.h"

#include <QDateTime>
#include <QGridLayout>
#include <QListWidget>

#include "BulletinRequests.h"
#include "Controls.h"
#include "HttpParameter.h"
#include "TradingState.h"
#include "Messages.h"
#include "ReportFields.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

QWidget* CreateUploadForm() { return new TUploadForm(); }

TUploadForm::TUploadForm(QWidget* owner)
    : TKitForm(owner, "研究报告上传", 560, 480), limits_(AttachmentLimits::ForStatus(TradingStatusText())) {
  setObjectName(u"UploadForm"_s);
  btn_commit->hide();
  btn_close->hide();
  QGridLayout* fields = FieldGrid(Body);
  int cell = 0;
  PlaceReportFields(*this, fields, cell, ":");
  dt_Documentdate->setDate(QDateTime::fromString(FromGbk(ServerDateTime), u"yyyy-MM-dd hh:mm:ss"_s).date());
  if (!dt_Documentdate->date().isValid()) dt_Documentdate->setDate(QDate::currentDate());
  attachment_Name = new QListWidget(ImagePanel1);
  attachment_Name->setObjectName(u"attachment_Name"_s);
  PlaceField(fields, 2, cell, "附件列表:", attachment_Name, true);
  TeButton2 = AddButton("TeButton2", "新增附件(&N)", [this] { TeNewAttachClick(); });
  TeButton1 = AddButton("TeButton1", "删除附件(&D)", [this] { TeDelAttachClick(); });
  TeButton3 = AddButton("TeButton3", "上传(&S)", [this] { TeBtnUpClick(); });
  TeButton4 = AddButton("TeButton4", "关闭(&C)", [this] { close(); });
}

// Takes the count from the list again at each show, so the two agree however the window was last
// left.
void TUploadForm::FormShow(QObject* Sender) {
  TKitForm::FormShow(Sender);
  attachCount_ = attachment_Name->count();
}

void TUploadForm::TeNewAttachClick() {
  const AnsiString path = Attachments().chooseFile ? Attachments().chooseFile(this, true) : AnsiString();
  if (path.empty()) return;
  // The check follows the file choice, so the message appears only when a third file was really
  // chosen; a cancelled dialog has already returned silently.
  if (attachCount_ >= 2) {
    ShowInfoOwned(this, "附件数不能超过2个!");
    return;
  }
  attachment_Name->addItem(FromGbk(path));
  ++attachCount_;
}

void TUploadForm::TeDelAttachClick() {
  const QList<QListWidgetItem*> chosen = attachment_Name->selectedItems();
  if (chosen.isEmpty()) {
    ShowInfoOwned(this, "请选择要删除的附件！");
    return;
  }
  // Deleting a QListWidgetItem also takes it out of its list, so no separate removal is needed.
  delete chosen.front();
  // The entry after it is not chosen by the removal: the next removal waits for a choice.
  attachment_Name->clearSelection();
  --attachCount_;
}

void TUploadForm::TeBtnUpClick() {
  if (!CheckReservedChars(ImagePanel1)) return;
  // Disabled against a second click during the upload. Each path that leaves the window open has
  // to enable it again.
  TeButton3->setEnabled(false);
  if (!CheckReportInput(this, file_Title, file_Content)) {
    TeButton3->setEnabled(true);
    return;
  }
  try {
    // Made anew for each attempt, so the running total starts at 0. All files are read before
    // Send, so one unreadable file means nothing is sent.
    ReportAttachments files(this, limits_, "不能读取文件!");
    for (int n = 0; n < attachment_Name->count(); ++n)
      if (!files.Read(ToGbk(attachment_Name->item(n)->text()))) {
        TeButton3->setEnabled(true);
        return;
      }
    files.Send("/zori/bulletin/BulletinPubServlet.zq",
               ReportText(file_Title->Text(), edt_Author->Text(), edt_Keyword1->Text(), edt_Keyword2->Text(),
                          edt_Keyword3->Text(), ToGbk(dt_Documentdate->date().toString(u"yyyyMMdd"_s)),
                          file_Content->Text(), files.Count()));
    ShowInfoOwned(this, "上传成功!");
    attachCount_ = 0;
    close();
    PostReportRefresh();
  } catch (const std::exception& e) {
    TeButton3->setEnabled(true);
    ShowException(e);
  }
}
