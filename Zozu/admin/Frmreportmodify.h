// The research report modification ("研究报告修改"): one report's fields and attachments; files
// added here go with the modification, a server attachment is removed at once (4015).
#pragma once

#include "FormBases.h"
#include "ReportUpload.h"

class QAction;
class QMenu;
class TbsSkinDateEdit;
class TbsSkinEdit;
class TbsSkinMemo;
class TXMLGrid;

class TReportModifyForm : public TKitForm {
  Q_OBJECT
 public:
  explicit TReportModifyForm(QWidget* owner = nullptr);

  TbsSkinEdit* file_Title;
  TbsSkinEdit* edt_Author;
  TbsSkinDateEdit* dt_Documentdate;
  TbsSkinEdit* edt_Keyword1;
  TbsSkinEdit* edt_Keyword2;
  TbsSkinEdit* edt_Keyword3;
  TbsSkinMemo* file_Content;
  TXMLGrid* XMLGrid_Attachment;
  TbsSkinButton* TeNewAttach;
  TbsSkinButton* TeDelAttach;
  TbsSkinButton* TeUp;
  TbsSkinButton* TeClose;
  QMenu* pm_attachmensave;
  QAction* mitem_open;
  QAction* mitem_save;
  THttpClient* http1;

  // The details reply of 4001 and the report's No as listed; the fields are refilled at every
  // hand-over, so fields and number always belong to the same report. Raises on a bad reply
  // and then leaves the window as it was.
  void SetReport(const AnsiString& details, const AnsiString& no);
  void TeNewAttachClick();
  void TeDelAttachClick();
  void TeUpClick();
  bool pm_attachmensavePopup();
  void mitem_openClick();
  void mitem_saveClick();
  int MouseRow = 0;

 private:
  static constexpr const char* kLocal = "本地新增附件";
  AnsiString FetchAttachment();
  AnsiString number_;  // the bulletin number (No - 1)
  AnsiString currentAttachment_;
  AttachmentLimits limits_;
};

QWidget* CreateReportModifyForm();
