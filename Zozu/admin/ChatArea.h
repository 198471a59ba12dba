// The chat area ("洽谈"): the resident list of the chat rooms with the commands to create and to
// find one; the chat manager binds its list, buttons and timer after login.
#pragma once

#include <QWidget>

#include "AnsiString.h"

class QPushButton;
class QTimer;
class QTreeWidget;
class TChatManager;

class TChatArea : public QWidget {
  Q_OBJECT
 public:
  explicit TChatArea(QWidget* owner = nullptr);
  ~TChatArea() override;

  QTreeWidget* lv_room = nullptr;
  QTreeWidget* lv_region = nullptr;
  QTreeWidget* lv_person = nullptr;
  QPushButton* btn_New = nullptr;
  QPushButton* btn_Locate = nullptr;
  QPushButton* btn_Delete = nullptr;
  QPushButton* TeButton1 = nullptr;
  QTimer* Timer1 = nullptr;
  AnsiString RegionText;
  TChatManager* Manager = nullptr;

  // The REGION node of the initial data's chat part and the manager; raises when the text is
  // no XML or holds no REGION node.
  void InitRegions(const AnsiString& initPart, TChatManager* manager);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};

// The one chat area, null before it is made and after it is freed.
extern TChatArea* ChatArea;

// The owner of the chat windows (the rooms, the talks, the requests and their answers): the chat
// area, which lives as long as the terminal and only hides, so that they stay open above the desk
// whatever becomes of the window they were opened from; the desk's owner of new windows when there
// is no chat area.
QWidget* ChatWindowsOwner();
