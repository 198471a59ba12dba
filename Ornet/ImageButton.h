// TImageButtonGroup: an image panel carrying a row or a column of flat image buttons built from a
// menu definition (MenuXML). A button shows one picture of Images while the mouse is over it
// (EnterImgIdx) and another otherwise (LeaveImgIdx), numbers counted from 1, and its caption
// under the picture when ShowCaption is set; a button whose Menu has MenuItem children opens a
// pop-up menu under itself when pressed with any mouse button. Events: OnButtonClick (the
// button's caption), OnMenuClick (the item's ID), OnButtonMouseEnter. The bar never shows a
// message: a definition that fails leaves the bar as far as it was built.
#pragma once

#include <QPixmap>
#include <QToolButton>

#include <functional>
#include <map>
#include <vector>

#include "AnsiString.h"
#include "ImagePanel.h"

class QAction;
class QMenu;
class TImageButtonGroup;

// A list of pictures, owned by the window.
using TImageList = std::vector<QPixmap>;

enum ELayDirection { ldHorizontal, ldVertical };

class TImageButton : public QToolButton {
  Q_OBJECT
 public:
  explicit TImageButton(TImageButtonGroup* group);
  int EnterImage = -1;
  int LeaveImage = -1;
  bool Hover = false;
  TImageButtonGroup* Group;
  QMenu* PopupMenu = nullptr;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
};

class TImageButtonGroup : public TImagePanel {
  Q_OBJECT
 public:
  using TMenuClickEvent = std::function<void(QObject* Sender, QAction* item, const AnsiString& menuid)>;
  using TButtonClickEvent = std::function<void(QObject* Sender, const AnsiString& id)>;
  using TNotifyEvent = std::function<void(QObject* Sender)>;

  explicit TImageButtonGroup(QWidget* owner = nullptr);
  ~TImageButtonGroup() override;

  const TImageList* Images = nullptr;
  const TImageList* MenuItemImages = nullptr;
  TMenuClickEvent OnMenuClick;
  TButtonClickEvent OnButtonClick;
  TNotifyEvent OnButtonMouseEnter;

  const AnsiString& MenuXML() const { return menuXml_; }
  // Copies the text; a non-empty one builds the bar.
  void SetMenuXML(const AnsiString& xml);
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int width);
  int WindowEnterImage() const { return enterImage_; }
  void SetWindowEnterImage(int n);
  int WindowLeaveImage() const { return leaveImage_; }
  void SetWindowLeaveImage(int n);
  bool ShowCaption() const { return showCaption_; }
  void SetShowCaption(bool show);
  ELayDirection LayDirection = ldHorizontal;

  // After the window has created the bar: ShowMenu with MenuXML when not empty; then height 40
  // for a row, width 40 for a column.
  void Loaded();
  void ShowMenu(const AnsiString& xml);
  void ReLoad() { ShowMenu(menuXml_); }
  void ClearMenu();
  QAction* GetMenuItem(const AnsiString& id) const;
  QMenu* GetPopupMenu(const AnsiString& caption) const;
  void AddMenuItem(QMenu* popup, const AnsiString& id, const AnsiString& caption);
  void DelMenuItem(QMenu* popup, const AnsiString& id);
  void SetMenuItemXmlStatus(const AnsiString& id, bool enabled);
  void EnableMenuItem(const AnsiString& id) { SetMenuItemXmlStatus(id, true); }
  void DisableMenuItem(const AnsiString& id) { SetMenuItemXmlStatus(id, false); }
  std::vector<TImageButton*> Buttons() const;

  void myButtonClick(TImageButton* Sender);
  void MyMenuItemClick(QAction* item);
  void MyMouseDown(TImageButton* Sender);
  void ButtonMouseEnter(TImageButton* Sender);

 private:
  QAction* NewItem(QMenu* popup, const AnsiString& id, const AnsiString& caption);
  AnsiString menuXml_;
  int buttonWidth_ = 75;
  int enterImage_ = 0;
  int leaveImage_ = 0;
  bool showCaption_ = true;
  std::map<AnsiString, QAction*> items_;
  std::map<AnsiString, QMenu*> popups_;
};
