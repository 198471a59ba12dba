// The research report upload ("研究报告上传"): a new report of the user's participant with at
// most two attachment files, sent in one request to the publishing servlet.
#pragma once

#include "FormBases.h"
#include "ReportUpload.h"

class QListWidget;
class TbsSkinDateEdit;
class TbsSkinEdit;
class TbsSkinMemo;

class TUploadForm : public TKitForm {
  Q_OBJECT
 public:
  explicit TUploadForm(QWidget* owner = nullptr);

  TbsSkinEdit* file_Title;
  TbsSkinEdit* edt_Author;
  TbsSkinDateEdit* dt_Documentdate;
  TbsSkinEdit* edt_Keyword1;
  TbsSkinEdit* edt_Keyword2;
  TbsSkinEdit* edt_Keyword3;
  TbsSkinMemo* file_Content;
  QListWidget* attachment_Name;
  TbsSkinButton* TeButton2;
  TbsSkinButton* TeButton1;
  TbsSkinButton* TeButton3;
  TbsSkinButton* TeButton4;

  void TeNewAttachClick();
  void TeDelAttachClick();
  void TeBtnUpClick();
  void FormShow(QObject* Sender) override;
  const AttachmentLimits& Limits() const { return limits_; }

 private:
  AttachmentLimits limits_;
  int attachCount_ = 0;
};

QWidget* CreateUploadForm();
