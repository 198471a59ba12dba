// TXMLMenu: a tool bar built from a menu definition: every Menu child of the document element
// becomes a captioned tool button with a drop-down menu of its MenuItem children, and a click
// on an entry reports the entry's ID through OnMenuClick. Attributes: Caption (default "null"),
// Enable (enabled only when exactly "true"; default "true"), ID of an entry (default
// "unknown"), kept as the entry's hint.
#pragma once

#include <QWidget>

#include <functional>

#include "AnsiString.h"

class QAction;
class QToolBar;
class QToolButton;

class TXMLMenu : public QWidget {
  Q_OBJECT
 public:
  using TMenuClickEvent = std::function<void(QObject* Sender, QAction* item, const AnsiString& menuid)>;

  explicit TXMLMenu(QWidget* owner = nullptr);

  // The definition text; assigning a non-empty text rebuilds the buttons, an empty one keeps
  // them.
  const AnsiString& MenuXML() const { return menuXml_; }
  void SetMenuXML(const AnsiString& xml);
  TMenuClickEvent OnMenuClick;

  // After the window has created the control: ShowMenu with MenuXML when it is not empty.
  void Loaded();
  // Rebuilds the buttons; a text that does not parse raises AppException (the bar is empty).
  void ShowMenu(const AnsiString& xml);
  void ClearMenu();
  void MyMenuItemClick(QAction* item);

  QToolBar* Bar() const { return bar_; }
  // The buttons, left to right.
  std::vector<QToolButton*> Buttons() const;

 private:
  QToolBar* bar_;
  AnsiString menuXml_;
};
