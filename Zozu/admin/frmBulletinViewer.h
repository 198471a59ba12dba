// The bulletin history ("历史公告查询"): the days with history bulletins as a tree of years,
// months and days, a day's bulletins (opened in the bulletin viewer), and the bulletins of a
// range of days with the detail and attachments of one shown inside the window.
#pragma once

#include "AnsiString.h"
#include "FormBases.h"

class QAction;
class QMenu;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TXMLGrid;
class TbsSkinButton;
class TbsSkinDateEdit;
class TbsSkinEdit;
class TbsSkinMemo;
class TLabel;

class TBulletinViewer : public TKitForm {
  Q_OBJECT
 public:
  explicit TBulletinViewer(QWidget* owner = nullptr);

  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QWidget* TabSheet2;
  QTreeWidget* TreeView1;
  TXMLGrid* XMLGrid2;
  TbsSkinDateEdit* dtp_beginDate;
  TbsSkinDateEdit* dtp_endDate;
  TbsSkinButton* Btn_QueryKey;
  TXMLGrid* XMLGrid1;
  TbsSkinEdit* edt_title;
  TbsSkinEdit* edt_author;
  TbsSkinEdit* edt_keywords1;
  TbsSkinEdit* edt_keywords2;
  TbsSkinEdit* edt_keywords3;
  TbsSkinEdit* edt_datetime;
  TLabel* lbl_keywords2;
  TLabel* lbl_keywords3;
  TbsSkinMemo* TeMemo_Content;
  TXMLGrid* XMLGrid_Attachment;
  QMenu* pm_attachmensave;
  QAction* mitem_open;
  QAction* mitem_save;

  const AnsiString& HistoryDate() const { return historyDate_; }
  const AnsiString& ShownBulletin() const { return shownBulletin_; }

  void LoadBulletinIndex();
  void ShowDayBulletins(const AnsiString& reply);
  void TreeViewReportIndexDblClick(QTreeWidgetItem* node);
  void XMLGridRepViewDblClick(const AnsiString& record);
  void Btn_QueryKeyClick();
  void XMLGridReportDblClick(const AnsiString& record);
  void XMLGrid1Format(TXMLGrid* Sender, const AnsiString& aFieldName, AnsiString& aVal);
  void XMLGrid2Format(TXMLGrid* Sender, const AnsiString& aFieldName, AnsiString& aVal);
  void XMLGrid_AttachmentRowSelect(const AnsiString& record);
  void XMLGrid_AttachmentDblClick(const AnsiString& record);
  void XMLGrid_AttachmentMouseMove(int row);
  bool pm_attachmensavePopup();
  void mitem_openClick();
  void mitem_saveClick();

 private:
  AnsiString Query(const AnsiString& cmd);
  AnsiString FetchAttachment();
  AnsiString historyDate_, shownBulletin_, selectedAttachment_;
  int pointerRow_ = 0;
};

QWidget* CreateBulletinViewer();
