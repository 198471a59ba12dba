// The bulletin viewer ("公告信息"): one bulletin with its title, author, document date, text and
// attachments, which are opened, saved one by one or all into a folder. Current mode takes its
// number from the bulletin window; history mode is set by the history window with the day.
#pragma once

#include "AnsiString.h"
#include "FormBases.h"

class TXMLGrid;
class TbsSkinEdit;
class TbsSkinMemo;
class TbsSkinButton;

class TAttachmentDownloadForm : public TKitForm {
  Q_OBJECT
 public:
  explicit TAttachmentDownloadForm(QWidget* owner = nullptr);

  TbsSkinEdit* file_Title;
  TbsSkinEdit* edt_Author;
  TbsSkinEdit* edt_Keyword1;
  TbsSkinEdit* edt_Keyword2;
  TbsSkinEdit* edt_Keyword3;
  TbsSkinEdit* dt_Documentdate;
  TbsSkinMemo* file_Content;
  TXMLGrid* XMLGrid_Attachment;
  TbsSkinButton* BTN_OPEN;
  TbsSkinButton* BTN_DOWNLOAD;
  TbsSkinButton* BTN_DOWNLOADALL;
  TbsSkinButton* BTN_CANCLE;

  // Set by the history window before the window is first shown.
  bool HistoryMode = false;
  AnsiString BulletinNo;
  AnsiString HistoryDate;  // yyyymmdd
  const AnsiString& SelectedAttachment() const { return selectedAttachment_; }

  void FormShow(QObject* Sender) override;
  void LoadBulletin();
  void XMLGrid1RowSelect(const AnsiString& record);
  void XMLGrid_AttachmentDblClick(const AnsiString& record);
  void BTN_OPENClick();
  void BTN_DOWNLOADClick();
  void BTN_DOWNLOADALLClick();
  void BTN_CANCLEClick();

 private:
  bool GridHasRecords();
  // The attachment's data: 4022 in history mode, else 4002, in large-reply mode.
  AnsiString FetchAttachment(const AnsiString& index);
  AnsiString selectedAttachment_;
  bool loaded_ = false;
};

QWidget* CreateAttachmentDownloadForm();
// The key of the viewer window: a historical bulletin's also names its day, so that it never
// shares a window with the current bulletin of the same number.
AnsiString AttachmentDownloadKey(const AnsiString& number, const AnsiString& historyDate = "");
