/*
 * Keeps the list of pushed bulletins in a window that is built hidden and stays in memory.
 * UpdateBulletins merges each pushed block into the grid and lights the lamp when rows were added;
 * showing the window puts the lamp out. Selecting or double-clicking a row stores its record and
 * number, which the pop-up commands then use, so a row must be selected before they run. Mouse
 * movement stores the row under the pointer, which decides whether the pop-up opens.
 */
#include "frmBulletinForm.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include "BaseData.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "StockString.h"
#include "InboxForm.h"
#include "Messages.h"
#include "Numbers.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "SysServices.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "XmlString.h"
#include "BulletinRequests.h"
#include "frmAttachmentDownloadForm.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

TBulletinForm* BulletinForm = nullptr;

namespace {
const ListSpec kBulletins{
    .caption = "公告信息",
    .width = 520,
    .height = 220,
    .grid = "Xml_bullitin",
    .meta = "<Meta>"
            "<PIC Read=\"true\" Align=\"center\" Width=\"20\"></PIC>"
            "<TYPE Width=\"80\">类型</TYPE>"
            "<TITLE Width=\"260\">标题</TITLE>"
            "<TIME Width=\"120\">时间</TIME>"
            "<ID PK=\"ID\" Visible=\"false\">id</ID>"
            "<STATE Visible=\"false\">state</STATE>"
            "</Meta>",
    .sort = true,
    .resident = true,
    .showOnLoad = false,
};
// These follow the order in the definition above: PIC is 1, TYPE 2, TITLE 3 and TIME 4. Moving a
// column there means changing them.
constexpr int kTitleColumn = 3;  // the sequence column counts as 0
constexpr int kTimeColumn = 4;

bool RoleIs(const char* role) { return Trim(InitData.UserRole()) == role; }

// Draws a disc 10 pixels wide in a 16 pixel square, which leaves a transparent margin of 3 on each
// side.
QPixmap Picture(QColor colour) {
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter painter(&p);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(colour);
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(3, 3, 10, 10);
  return p;
}
}  // namespace

TBulletinForm::TBulletinForm(QWidget* owner) : TListForm(kBulletins, owner), Xml_bullitin(Grid) {
  setObjectName(u"BulletinForm"_s);
  // The order matters: red is picture 0 and blue is 1, the PIC values that UpdateBulletins puts in
  // front of type C and of the other types.
  ImageList1 = {Picture(QColor(0xD0, 0x30, 0x30)), Picture(QColor(0x30, 0x60, 0xC0))};
  Xml_bullitin->SetImages(&ImageList1);
  Xml_bullitin->OnFormat = [this](TXMLGrid* Sender, const AnsiString& f, AnsiString& v) {
    Xml_bullitinFormat(Sender, f, v);
  };
  Xml_bullitin->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& record) {
    Guard(this, [&] { Xml_bullitinRowSelect(record); });
  };
  Xml_bullitin->OnDblClick = [this](TXMLGrid*, int, int, const AnsiString& record) {
    Guard(this, [&] { Xml_bullitinDblClick(record); });
  };
  Xml_bullitin->OnMouseMove = [this](TXMLGrid*, Qt::MouseButton, Qt::KeyboardModifiers, int, int row) {
    Xml_bullitinMouseMove(row);
  };

  pm_bullitindelete = new QMenu(this);
  pm_bullitindelete->setObjectName(u"pm_bullitindelete"_s);
  BoqInfo_eachdeal = pm_bullitindelete->addAction(u"删除"_s);
  BoqInfo_eachdeal->setObjectName(u"BoqInfo_eachdeal"_s);
  Boq_History = pm_bullitindelete->addAction(u"转历史"_s);
  Boq_History->setObjectName(u"Boq_History"_s);
  connect(BoqInfo_eachdeal, &QAction::triggered, this, [this] { Guard(this, [this] { BoqInfo_eachdealClick(); }); });
  connect(Boq_History, &QAction::triggered, this, [this] { Guard(this, [this] { HistoryClick(); }); });
  // Only the starting state; pm_bullitindeletePopup decides again each time the menu is asked for.
  BoqInfo_eachdeal->setVisible(RoleIs("M"));
  Boq_History->setVisible(RoleIs("M"));
  // The pop-up deletes the selected bulletin: a right click selects the row it opens over.
  Xml_bullitin->SetSelectsOnAnyButton(true);
  Xml_bullitin->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Xml_bullitin, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (pm_bullitindeletePopup()) pm_bullitindelete->popup(Xml_bullitin->mapToGlobal(at));
  });
  // The first window made becomes the global one, and the destructor clears the pointer only for
  // that window.
  if (BulletinForm == nullptr) BulletinForm = this;
  hide();
}

TBulletinForm::~TBulletinForm() {
  if (BulletinForm == this) BulletinForm = nullptr;
}

void TBulletinForm::UpdateBulletins(const AnsiString& block) {
  // The grid's record writer escapes the values for the attributes.
  AnsiString added;
  int addedCount = 0, records = 0;
  // A return inside this function skips one record and goes on with the next. New rows are
  // gathered in added and appended together after the loop.
  mox::ForEachRecord(block, kPushedBulletinWidth, [&](mox::StockString& fields) {
    ++records;
    const AnsiString& record = fields.Text();
    // No bulletin field holds a NUL: such a record is refused alone.
    if (record.find('\0') != AnsiString::npos) {
      WriteLogLine("bulletin record refused, it holds a NUL: " + record.substr(0, 200));
      return;
    }
    const AnsiString state = Trim(fields.Item(5));
    if (state != "P") {
      // Removals act at once, on the rows listed before the block.
      const AnsiString id = Trim(fields.Item(4));
      if (id.empty()) return;
      mox::XmlString key("<Record/>");
      key.AddAttribute("ID", id);
      Xml_bullitin->RemoveRecord(key.GetRecord());
      return;
    }
    const AnsiString type = fields.Item(1);
    if (RoleIs("I") && Trim(type) == "S") return;
    // The prefix supplies PIC, the one column the push lacks. C~Title~Time~8~P becomes
    // 0~C~Title~Time~8~P, six fields for the six defined columns.
    const AnsiString row = Xml_bullitin->FieldsToRecord((type == "C" ? "0~" : "1~") + Trim(record));
    if (row.empty() || row.find("<Record") == AnsiString::npos) return;
    added += row;
    ++addedCount;
  });
  if (!added.empty()) Xml_bullitin->AppendRecords("<Root>" + added + "</Root>", true);
  Xml_bullitin->SortByColumn(kTimeColumn, true);
  // A block that only removes rows leaves the lamp alone. The lamp function may be unset, so it is
  // tested before the call.
  if (!Xml_bullitin->IsEmpty() && records > 0 && addedCount > 0 && InboxLamp()) InboxLamp()(kBulletinLamp, true);
}

void TBulletinForm::FormShow(QObject* Sender) {
  TListForm::FormShow(Sender);
  if (InboxLamp()) InboxLamp()(kBulletinLamp, false);
}

void TBulletinForm::resizeEvent(QResizeEvent* e) {
  TListForm::resizeEvent(e);
  FormResize();
}

// The title takes what the window's client area leaves beside the other columns.
void TBulletinForm::FormResize() {
  const int w = width();
  // At a width of 520 the title gets 260, its defined width; at 320 or less it is fixed at 80. The
  // 260 set aside covers PIC, TYPE and TIME (20 + 80 + 120 = 220) and leaves 40 over.
  if (TXMLGridColumn* c = Xml_bullitin->Columns().GetItem(kTitleColumn)) c->SetWidth(w > 320 ? w - 260 : 80);
}

void TBulletinForm::Xml_bullitinRowSelect(const AnsiString& record) {
  selectedRecord_ = record;
  const AnsiString id = GetRootAttribute(record, "ID", "");
  // Commands and window keys use the ID less one: ID 8 is stored as 7. The test keeps an empty
  // text away from StrToInt.
  if (!id.empty()) selectedNumber_ = std::to_string(StrToInt(id) - 1);
}

void TBulletinForm::Xml_bullitinDblClick(const AnsiString& record) {
  selectedRecord_ = record;
  if (Xml_bullitin->IsEmpty()) return;
  selectedNumber_ = std::to_string(StrToInt(GetRootAttribute(record, "ID", "")) - 1);
  // The number is part of the window key, so each bulletin has its own window, and a second
  // double-click on ID 8 activates AttachmentDownload7 instead of opening another.
  OpenOrActivateWindow("AttachmentDownload" + selectedNumber_, CreateAttachmentDownloadForm, true, false);
}

void TBulletinForm::Xml_bullitinFormat(TXMLGrid*, const AnsiString& aFieldName, AnsiString& aVal) {
  if (aFieldName == "TYPE") aVal = BaseData().GetCaption("BULLETIN_TYPE", aVal, "");
}

void TBulletinForm::Xml_bullitinMouseMove(int row) { pointerRow_ = row; }

bool TBulletinForm::pm_bullitindeletePopup() {
  // The pointer row starts at 0, so the menu is refused until the mouse has been over a row
  // numbered 1 or higher.
  const bool offered = RoleIs("M") && !Xml_bullitin->IsEmpty() && pointerRow_ > 0;
  BoqInfo_eachdeal->setVisible(offered);
  Boq_History->setVisible(offered);
  return offered;
}

void TBulletinForm::SendBulletinCommand(const char* command) {
  // Command, number and the user's trader item make up the message: 4014 for number 7 and trader T
  // gives 40147~T~.
  const AnsiString msg = command + selectedNumber_ + "~" + InitData.TraderItem(1) + "~";
  SendBulletinRequest(http, msg, false, true);
}

void TBulletinForm::BoqInfo_eachdealClick() {
  if (!ConfirmYesNo(this, "是否删除选中公告?")) return;
  // A failed request leaves the row: the removal comes after it.
  SendBulletinCommand("4014");
  Xml_bullitin->RemoveRecord(selectedRecord_);
}

// Unlike a deletion, this only sends the request; the row stays in the list.
void TBulletinForm::HistoryClick() {
  if (!ConfirmYesNo(this, "是否公告转历史?")) return;
  SendBulletinCommand("4020");
}
