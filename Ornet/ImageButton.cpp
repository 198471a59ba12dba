/*
 * Builds a strip of picture buttons and pop-up menus from an XML text and hands the user's actions
 * to the callbacks its owner sets. ShowMenu clears the old strip, creates the new one and records
 * items by ID and menus by caption. Buttons pass clicks, menu presses and mouse entry to their
 * group, which calls the callbacks through Guard. The look-up maps hold plain pointers to objects
 * that Qt parents own, so a removal has to update both.
 */
#include "ImageButton.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <string>

#include "Messages.h"
#include "XmlDom.h"
#include "gbk.h"

TImageButton::TImageButton(TImageButtonGroup* group) : QToolButton(group), Group(group) {
  setAutoRaise(true);
  setCheckable(false);
  connect(this, &QToolButton::clicked, this, [this] { Group->myButtonClick(this); });
}

void TImageButton::paintEvent(QPaintEvent*) {
  try {
    int n = Hover ? EnterImage : LeaveImage;
    const TImageList* list = Group->Images;
    // Picture numbers start at 1: with three pictures, 3 draws entry 2 and 4 draws nothing. 0
    // passes this test and gives the caption without a picture, while a negative number leaves out
    // the caption too.
    if (n < 0 || !list || n > static_cast<int>(list->size())) return;
    QPainter p(this);
    if (Group->ShowCaption()) {
      p.setFont(font());
      int h = p.fontMetrics().height();
      // The fill covers the whole button, so it has to come before the picture.
      p.fillRect(rect(), Group->Color());
      p.drawText(QRect(0, height() - h, width(), h), Qt::AlignLeft | Qt::AlignTop, text());
    }
    if (n >= 1) p.drawPixmap(10, 2, (*list)[static_cast<size_t>(n - 1)]);
  } catch (...) {
  }
}

void TImageButton::enterEvent(QEnterEvent*) { Group->ButtonMouseEnter(this); }

void TImageButton::leaveEvent(QEvent*) {
  Hover = false;
  update();
}

// A menu button's press never reaches QToolButton, so the mouse brings no clicked signal and no
// OnButtonClick from it.
void TImageButton::mousePressEvent(QMouseEvent* e) {
  if (PopupMenu) {
    Group->MyMouseDown(this);
    return;
  }
  QToolButton::mousePressEvent(e);
}

TImageButtonGroup::TImageButtonGroup(QWidget* owner) : TImagePanel(owner) {}

TImageButtonGroup::~TImageButtonGroup() { ClearMenu(); }

void TImageButtonGroup::SetMenuXML(const AnsiString& xml) {
  menuXml_ = xml;
  if (!xml.empty()) ShowMenu(xml);
}
void TImageButtonGroup::SetButtonWidth(int width) {
  buttonWidth_ = width;
  update();
}
void TImageButtonGroup::SetWindowEnterImage(int n) {
  enterImage_ = n;
  update();
}
void TImageButtonGroup::SetWindowLeaveImage(int n) {
  leaveImage_ = n;
  update();
}
void TImageButtonGroup::SetShowCaption(bool show) {
  showCaption_ = show;
  update();
  for (TImageButton* b : Buttons()) b->update();
}

// Builds again from a stored MenuXML, picking up a direction, width or MenuItemImages set since
// SetMenuXML; button and item pointers taken earlier are then dead.
void TImageButtonGroup::Loaded() {
  if (!menuXml_.empty()) ShowMenu(menuXml_);
  if (LayDirection == ldHorizontal) {
    setFixedHeight(40);
  } else {
    setFixedWidth(40);
  }
}

std::vector<TImageButton*> TImageButtonGroup::Buttons() const {
  std::vector<TImageButton*> list;
  for (QObject* c : children())
    if (auto* b = qobject_cast<TImageButton*>(c)) list.push_back(b);
  return list;
}

void TImageButtonGroup::ClearMenu() {
  // The look-ups point into the menus that go with the buttons.
  items_.clear();
  popups_.clear();
  // A copy, because deleting a child removes it from the group's own list. Menus and items go with
  // their button as its descendants.
  const QObjectList children = this->children();
  for (QObject* c : children)
    if (c->isWidgetType()) delete c;
}

QAction* TImageButtonGroup::NewItem(QMenu* popup, const AnsiString& id, const AnsiString& caption) {
  auto* item = new QAction(FromGbk(caption), popup);
  // The tool tip carries the ID: MyMenuItemClick reads it back for OnMenuClick, so changing it
  // changes the ID reported.
  item->setToolTip(FromGbk(id));
  connect(item, &QAction::triggered, this, [this, item] { MyMenuItemClick(item); });
  popup->addAction(item);
  // With a repeated ID the later item takes the look-up; the earlier one stays in its menu.
  items_[id] = item;
  return item;
}

void TImageButtonGroup::ShowMenu(const AnsiString& xml) {
  ClearMenu();
  try {
    XmlNode root = CreateDOM(xml).DocumentElement();
    if (!root) return;
    int i = 0;
    for (const XmlNode& menu : root.ChildElements("Menu")) {
      auto* button = new TImageButton(this);
      // With the default width of 75 the buttons start at 0, 80 and 160.
      int pos = (buttonWidth_ + 5) * i++;
      if (LayDirection == ldHorizontal) {
        button->setGeometry(pos, 0, buttonWidth_, height());
      } else {
        button->setGeometry(0, pos, width(), buttonWidth_);
      }
      // std::stoi throws on text without a leading number, which ends the build at this Menu and
      // skips the later ones.
      button->EnterImage = std::stoi(GetNodeValue(menu, "@EnterImgIdx", "-1"));
      button->LeaveImage = std::stoi(GetNodeValue(menu, "@LeaveImgIdx", "-1"));
      AnsiString caption = GetNodeValue(menu, "@Caption", "null");
      button->setText(FromGbk(caption));
      button->setFont(font());
      button->setEnabled(GetNodeValue(menu, "@Enable", "true") == "true");
      // Qt keeps a child added to an already visible parent hidden until it is shown.
      button->show();
      XmlNodeList entries = menu.ChildElements("MenuItem");
      if (entries.empty()) continue;
      auto* popup = new QMenu(button);
      button->PopupMenu = popup;
      popups_[caption] = popup;
      for (const XmlNode& entry : entries) {
        QAction* item = NewItem(popup, GetNodeValue(entry, "@ID", "unknown"), GetNodeValue(entry, "@Caption", "null"));
        int image = std::stoi(GetNodeValue(entry, "@ImageIndex", "-1"));
        // Counted from 0, unlike the button pictures; -1 or a number past the end leaves the item
        // without an icon.
        if (MenuItemImages && image >= 0 && image < static_cast<int>(MenuItemImages->size()))
          item->setIcon(QIcon((*MenuItemImages)[static_cast<size_t>(image)]));
        item->setEnabled(GetNodeValue(entry, "@Enable", "true") == "true");
        item->setVisible(GetNodeValue(entry, "@Visible", "true") == "true");
      }
    }
  } catch (...) {
    // what was built so far stays
  }
}

QAction* TImageButtonGroup::GetMenuItem(const AnsiString& id) const {
  auto it = items_.find(id);
  return it == items_.end() ? nullptr : it->second;
}

QMenu* TImageButtonGroup::GetPopupMenu(const AnsiString& caption) const {
  auto it = popups_.find(caption);
  return it == popups_.end() ? nullptr : it->second;
}

void TImageButtonGroup::AddMenuItem(QMenu* popup, const AnsiString& id, const AnsiString& caption) {
  if (popup) NewItem(popup, id, caption);
}

void TImageButtonGroup::DelMenuItem(QMenu* popup, const AnsiString& id) {
  auto it = items_.find(id);
  if (it == items_.end() || !it->second) return;
  if (popup) popup->removeAction(it->second);
  delete it->second;
  // The ID stays in the map with null, so GetMenuItem returns null for it and a second removal
  // returns early.
  it->second = nullptr;
}

void TImageButtonGroup::SetMenuItemXmlStatus(const AnsiString& id, bool enabled) {
  if (QAction* item = GetMenuItem(id)) item->setEnabled(enabled);
}

void TImageButtonGroup::myButtonClick(TImageButton* Sender) {
  if (OnButtonClick) Guard(window(), [&] { OnButtonClick(Sender, ToGbk(Sender->text())); });
}

void TImageButtonGroup::MyMenuItemClick(QAction* item) {
  if (OnMenuClick) Guard(window(), [&] { OnMenuClick(this, item, ToGbk(item->toolTip())); });
}

void TImageButtonGroup::MyMouseDown(TImageButton* Sender) {
  try {
    if (!Sender->PopupMenu) return;
    QPoint at = Sender->mapToGlobal(QPoint(0, Sender->height()));
    // Clearing all buttons first leaves only Sender looking pressed.
    for (TImageButton* b : Buttons()) b->setDown(false);
    Sender->setDown(true);
    Sender->Hover = true;
    Sender->update();
    Sender->PopupMenu->popup(at);
  } catch (...) {
  }
}

void TImageButtonGroup::ButtonMouseEnter(TImageButton* Sender) {
  Sender->Hover = true;
  Sender->update();
  if (OnButtonMouseEnter) Guard(window(), [&] { OnButtonMouseEnter(Sender); });
}
