// The bulletin window ("公告信息"): the bulletins pushed since login, newest first. Resident:
// made hidden after login, closing and Esc only hide it. Users of role "M" delete a bulletin
// or move it to the history from the grid's pop-up menu; a double-click opens the bulletin.
#pragma once

#include <QPixmap>
#include <functional>
#include <vector>

#include "AnsiString.h"
#include "ListForm.h"

class QAction;
class QMenu;

class TBulletinForm : public TListForm {
  Q_OBJECT
 public:
  explicit TBulletinForm(QWidget* owner = nullptr);
  ~TBulletinForm() override;

  TXMLGrid* Xml_bullitin;
  QMenu* pm_bullitindelete;
  QAction* BoqInfo_eachdeal;  // 删除
  QAction* Boq_History;       // 转历史

  // Merges one pushed block ("^" records of TYPE~TITLE~TIME~ID~STATE) into the list.
  void UpdateBulletins(const AnsiString& block);

  // The bulletin number (ID minus 1) and record of the row last selected or double-clicked.
  const AnsiString& SelectedNumber() const { return selectedNumber_; }
  const AnsiString& SelectedBulletin() const { return selectedRecord_; }
  int PointerRow() const { return pointerRow_; }

  void FormShow(QObject* Sender) override;
  void FormResize();
  void Xml_bullitinRowSelect(const AnsiString& record);
  void Xml_bullitinDblClick(const AnsiString& record);
  void Xml_bullitinFormat(TXMLGrid* Sender, const AnsiString& aFieldName, AnsiString& aVal);
  void Xml_bullitinMouseMove(int row);
  // Decides which pop-up items are offered; true when any is.
  bool pm_bullitindeletePopup();
  void BoqInfo_eachdealClick();
  void HistoryClick();

  // Opens the bulletin of a number (the viewer window under "AttachmentDownload" + number);
  // set by the registration, unset: nothing opens.
  static std::function<void(const AnsiString& number)>& OpenBulletin;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void SendBulletinCommand(const char* command);
  std::vector<QPixmap> ImageList1;
  AnsiString selectedNumber_, selectedRecord_;
  int pointerRow_ = 0;
};

// The one bulletin window (null before login and after exit).
extern TBulletinForm* BulletinForm;

// The lamp of the bulletin window.
inline const AnsiString kBulletinLamp = "bulletinPic";
