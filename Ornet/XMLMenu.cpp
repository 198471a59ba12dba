/*
 * Turns a menu text into tool buttons with drop-down menus and routes clicks on their entries to
 * one callback. SetMenuXML and Loaded both end in ShowMenu, which clears the bar and builds it
 * anew; each entry carries its ID as its tool tip, where MyMenuItemClick reads it back.
 */
#include "XMLMenu.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Messages.h"
#include "XmlDom.h"
#include "gbk.h"

TXMLMenu::TXMLMenu(QWidget* owner) : QWidget(owner), bar_(new QToolBar(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(bar_);
  bar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar_->setMovable(false);
  bar_->setFloatable(false);
  bar_->setStyleSheet(QStringLiteral("QToolBar { border: none; }"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);  // along the top of its parent
}

void TXMLMenu::SetMenuXML(const AnsiString& xml) {
  // Stored before the build, so MenuXML returns the new text even when ShowMenu raises on it.
  menuXml_ = xml;
  if (!xml.empty()) ShowMenu(xml);
}

void TXMLMenu::Loaded() {
  if (!menuXml_.empty()) ShowMenu(menuXml_);
}

void TXMLMenu::ClearMenu() {
  for (QAction* a : bar_->actions()) {
    bar_->removeAction(a);
    // Deleting the action that addWidget made also deletes its button, and with it the popup menu
    // and the entries, which are children in turn.
    delete a;
  }
}

std::vector<QToolButton*> TXMLMenu::Buttons() const {
  std::vector<QToolButton*> list;
  for (QAction* a : bar_->actions())
    if (auto* b = qobject_cast<QToolButton*>(bar_->widgetForAction(a))) list.push_back(b);
  return list;
}

void TXMLMenu::ShowMenu(const AnsiString& xml) {
  ClearMenu();
  XmlNode root = CreateDOM(xml).DocumentElement();
  if (!root) return;
  for (const XmlNode& menu : root.ChildElements("Menu")) {
    auto* button = new QToolButton;
    button->setText(FromGbk(GetNodeValue(menu, "@Caption", "null")));
    button->setEnabled(GetNodeValue(menu, "@Enable", "true") == "true");
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // a click anywhere on the button opens its menu
    button->setPopupMode(QToolButton::InstantPopup);
    auto* popup = new QMenu(button);
    button->setMenu(popup);
    for (const XmlNode& item : menu.ChildElements("MenuItem")) {
      QAction* entry = popup->addAction(FromGbk(GetNodeValue(item, "@Caption", "null")));
      entry->setEnabled(GetNodeValue(item, "@Enable", "true") == "true");
      entry->setToolTip(FromGbk(GetNodeValue(item, "@ID", "unknown")));
      // The captured entry is the sender itself, so it is alive whenever the lambda runs.
      connect(entry, &QAction::triggered, this, [this, entry] { MyMenuItemClick(entry); });
    }
    bar_->addWidget(button);
  }
}

void TXMLMenu::MyMenuItemClick(QAction* item) {
  // Without this test a click with no handler set would call an empty std::function, which throws.
  if (!OnMenuClick || !item) return;
  Guard(window(), [&] { OnMenuClick(this, item, ToGbk(item->toolTip())); });
}
