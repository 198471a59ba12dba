/*
 * Builds the chat room window and publishes it through the global ChatArea pointer while it
 * exists. The window lays out its controls but wires only closing itself; InitRegions hands the
 * lists, buttons and timer to the chat manager, which is given from outside and not deleted here.
 * InitRegions therefore needs a constructed window and a live manager.
 */
#include "ChatArea.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ChatManager.h"
#include "Exceptions.h"
#include "Ownership.h"
#include "XmlDom.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

TChatArea* ChatArea = nullptr;

// Gives new chat windows an owner even when the chat area does not exist, by falling back to the
// general choice.
QWidget* ChatWindowsOwner() { return ChatArea ? static_cast<QWidget*>(ChatArea) : OwnerOfNewWindow(); }

TChatArea::TChatArea(QWidget* owner) : QWidget(owner, Qt::Window | Qt::Dialog) {
  setObjectName(u"ChatArea"_s);
  setWindowTitle(u"洽谈"_s);
  resize(480, 320);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout();
  auto button = [this, row](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    row->addWidget(b);
    return b;
  };
  btn_New = button("btn_New", u"新建(&N)"_s);
  btn_Locate = button("btn_Locate", u"定位聊天室(&L)"_s);
  btn_Delete = button("btn_Delete", u"删除(&D)"_s);
  // Hidden at the start, yet still handed to the manager in InitRegions, as are the two lists
  // hidden below.
  btn_Delete->hide();
  row->addStretch(1);
  TeButton1 = button("TeButton1", u"关闭(&C)"_s);
  connect(TeButton1, &QPushButton::clicked, this, &QWidget::close);
  layout->addLayout(row);
  lv_room = new QTreeWidget(this);
  lv_room->setObjectName(u"lv_room"_s);
  lv_room->setRootIsDecorated(false);
  lv_room->setSelectionBehavior(QAbstractItemView::SelectRows);
  lv_room->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lv_room->setToolTip(u"双击进入聊天室"_s);
  lv_room->setHeaderLabels({u"洽谈室名称"_s, u"室主"_s, u"人数"_s, u"需要申请"_s, u"可进入"_s, u""_s, u""_s, u""_s});
  // These columns, captioned with empty texts, carry room data in the row without showing it.
  for (int c : {kRoomId, kRoomRegion, kRoomMax}) lv_room->setColumnHidden(c, true);
  lv_room->setColumnWidth(kRoomName, 100);
  lv_room->setColumnWidth(kRoomCreator, 70);
  lv_room->setColumnWidth(kRoomConsent, 100);
  lv_room->setColumnWidth(kRoomMayEnter, 100);
  layout->addWidget(lv_room, 1);
  lv_region = new QTreeWidget(this);
  lv_region->setObjectName(u"lv_region"_s);
  lv_region->setSortingEnabled(true);
  lv_region->hide();
  lv_person = new QTreeWidget(this);
  lv_person->setObjectName(u"lv_person"_s);
  lv_person->setHeaderLabels({u"用户ID"_s, u"交易商"_s});
  lv_person->hide();
  Timer1 = new QTimer(this);
  // Set last, so the global never points to a window whose controls are still missing.
  ChatArea = this;
}

TChatArea::~TChatArea() {
  // The test matters when a second window was made meanwhile: destroying the older one must not
  // clear the pointer to the newer.
  if (ChatArea == this) ChatArea = nullptr;
}

void TChatArea::keyPressEvent(QKeyEvent* e) {
  // A plain QWidget does not close on Escape as a QDialog does, so it is handled here; other keys
  // go on to the base class.
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

void TChatArea::InitRegions(const AnsiString& initPart, TChatManager* manager) {
  XmlNode doc = CreateDOM(initPart);
  XmlNode region = doc.SelectSingleNode("//REGION");
  // Without a REGION node RegionText keeps what it held, and the controls are bound with that
  // text.
  if (region) RegionText = GetNodeXml(region);
  Manager = manager;
  manager->BindControls(RegionText, lv_region, lv_room, lv_person, btn_Delete, btn_New, btn_Locate, Timer1);
}
