// The research report list ("研究报告管理"): the reports of the user's participant, one report's
// text and attachments, deletion and, for roles S and M, approval.
#pragma once

#include "AnsiString.h"
#include "ListForm.h"

class QAction;
class QMenu;
class TbsSkinEdit;
class TbsSkinMemo;

class TReportManagementForm : public TListForm {
  Q_OBJECT
 public:
  explicit TReportManagementForm(QWidget* owner = nullptr);

  TXMLGrid* XMLGrid_ReportView;
  TbsSkinEdit* edt_title;
  TbsSkinEdit* edt_author;
  TbsSkinEdit* edt_keywords1;
  TbsSkinEdit* edt_keywords2;
  TbsSkinEdit* edt_keywords3;
  TbsSkinEdit* edt_datetime;
  TbsSkinMemo* TeMemo_Content;
  TXMLGrid* XMLGrid_Attachment;
  QMenu* pm_attachmensave;
  QAction* mitem_open;
  QAction* mitem_save;

  void XMLGrid_ReportViewFormat(TXMLGrid* Sender, const AnsiString& aFieldName, AnsiString& aVal);
  void LoadReportDetails(const AnsiString& record);
  void btn_DeleteClick(const AnsiString& record);
  void btn_ModifyClick(const AnsiString& record);
  void TeButton1Click(const AnsiString& record);
  void XMLGrid_AttachmentMouseMove(int row);
  bool pm_attachmensavePopup();
  void mitem_openClick();
  void mitem_saveClick();
  // The refresh the upload and modification windows ask for after a send (queued).
  Q_INVOKABLE void ReportRefresh() { Refresh(); }

 protected:
  AnsiString RequestText() override;
  std::vector<AnsiString> Fetch() override;
  void Loaded() override;
  bool ButtonWanted(const ListButton& button) override;
  void RowDblClick(const AnsiString& record) override;

 private:
  // The state refusal of a modification or deletion ("修改" or "删除"); true when refused.
  bool Refused(const AnsiString& record, const char* action);
  void ClearDetail();
  AnsiString FetchAttachment();
  AnsiString reportNumber_, selectedAttachment_;
  AnsiString shownNo_;  // the No whose details the window shows; empty when none
  // The report the trader chose by a click or a key shows its details.
  void ShowChosenReport();
  int pointerRow_ = 0;
};

QWidget* CreateReportManagementForm();
