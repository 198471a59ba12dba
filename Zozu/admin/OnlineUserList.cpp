/*
 * Runs query 3076 and lists its users in a grid limited to certain trader types, with a pop-up
 * command on a row. The constructor builds everything from the OnlineUserSpec, FormShow decides
 * whether to query, and TeButton1Click queries and fills the grid. A right click stores the record
 * under the pointer in pointed_, and the pop-up's command hands that record to CommandClick, which
 * a derived window implements.
 */
#include "OnlineUserList.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

#include "BaseData.h"
#include "HttpClient.h"
#include "Messages.h"
#include "QueryKit.h"
#include "XmlGrid.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {

// The grid's key is SESSIONID; IP and SESSIONID are neither shown nor exported.
const char kMeta[] =
    "<Meta><USER_ID Width=\"80\">用户ID</USER_ID><USER_NAME Width=\"80\">用户名</USER_NAME>"
    "<IP Width=\"120\" Visible=\"false\">用户IP地址</IP><USER_STATE Width=\"80\">用户状态</USER_STATE>"
    "<LOGIN_TIME Width=\"120\" Visible=\"false\">登录时间</LOGIN_TIME>"
    "<TYPE_CODE Width=\"80\" Visible=\"false\">角色类型</TYPE_CODE><MEMBER_NAME Width=\"200\">机构名称</MEMBER_NAME>"
    "<SESSIONID PK=\"SESSIONID\" Visible=\"false\">称</SESSIONID></Meta>";

}  // namespace

// Each character of types is one type code. "XZ" gives a blank followed by TYPE_CODE = "X" |
// TYPE_CODE = "Z"; empty types give only the blank.
AnsiString TOnlineUserListForm::FilterOf(const AnsiString& types) {
  AnsiString filter = " ";
  for (size_t i = 0; i < types.size(); ++i) {
    if (i) filter += " | ";
    filter += "TYPE_CODE = \"" + types.substr(i, 1) + "\"";
  }
  return filter;
}

TOnlineUserListForm::TOnlineUserListForm(const OnlineUserSpec& spec, QWidget* owner)
    : TKitForm(owner, spec.caption, 520, 360), spec_(spec) {
  btn_commit->hide();
  btn_close->hide();
  qryTable = new TXMLGrid(ImagePanel1);
  qryTable->setObjectName("qryTable");
  qryTable->SetSort(true);
  qryTable->SetFixedRows(1);
  qryTable->LoadDefinition(kMeta);
  Body->addWidget(qryTable, 1);
  // Without the label RecordsCount stays null, which TeButton1Click tests before writing the
  // count.
  if (spec_.countLabel) {
    RecordsCount = new TLabel(ImagePanel1);
    RecordsCount->setObjectName("RecordsCount");
    RecordsCount->SetCaption("共查询到0条记录");
    Body->addWidget(RecordsCount);
  }
  TeButton1 = AddButton("TeButton1", spec_.queryButton, [this] { TeButton1Click(); });
  TeButton2 = AddButton("TeButton2", spec_.closeButton, [this] { close(); });
  TeButton1->setVisible(spec_.buttonsVisible);
  TeButton2->setVisible(spec_.buttonsVisible);

  kickPopupMenu = new QMenu(this);
  kickPopupMenu->setObjectName("kickPopupMenu");
  Command = kickPopupMenu->addAction(FromGbk(spec_.commandCaption));
  Command->setObjectName(FromGbk(spec_.command));
  intendchat = kickPopupMenu->addAction(u"转洽谈"_s);
  intendchat->setObjectName("intendchat");
  intendchat->setVisible(false);
  // The command gets pointed_ and not selected_, so it acts on the row that was right-clicked even
  // if another row is selected.
  connect(Command, &QAction::triggered, this, [this] { Guard(this, [this] { CommandClick(pointed_); }); });
  connect(kickPopupMenu, &QMenu::aboutToShow, this, [this] { kickPopupMenuPopup(); });
  qryTable->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(qryTable, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QPoint cell;
    // The record and MouseRow are set before the menu opens, because aboutToShow runs
    // kickPopupMenuPopup, which decides by MouseRow whether to offer the command.
    pointed_ = qryTable->RecordAtPoint(at, &cell);
    MouseRow = cell.y();
    kickPopupMenu->popup(qryTable->mapToGlobal(at));
  });

  qryTable->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& record) { selected_ = record; };
  // The grid gives the cell under the pointer.
  qryTable->OnMouseMove = [this](TXMLGrid*, Qt::MouseButton, Qt::KeyboardModifiers, int, int row) { MouseRow = row; };
  qryTable->OnFormat = [](TXMLGrid*, const AnsiString& field, AnsiString& value) {
    if (field == "TYPE_CODE") value = BaseData().GetCaption("ROLE", value, "");
    else if (field == "USER_STATE") value = value == "1" ? "在线" : "离线";
  };
  qryTable->SetFilter(FilterOf(spec_.types));
  qryTable->Refresh();
}

void TOnlineUserListForm::FormShow(QObject* Sender) {
  TbaseForm::FormShow(Sender);
  if (shown_ && !spec_.queryOnEveryShow) return;
  // Set before the query, so a first query that fails is not repeated by the next show unless the
  // spec asks for a query each time.
  shown_ = true;
  TeButton1Click();
}

void TOnlineUserListForm::TeButton1Click() {
  try {
    http->SetParameter("cmd", "3076");
    http->SendQuiet("zori/logic/query/QueryServlet.zq", "");
    const AnsiString reply = http->GetResult();
    // Emptied only once the reply has arrived, so a failed query leaves the earlier rows in place.
    if (spec_.clearFirst) qryTable->Clear();
    // A record of another number of fields than the eight columns gives no row.
    qryTable->AppendFieldRecords(reply, true);
    qryTable->SortByColumn(1, false);
    if (RecordsCount)
      RecordsCount->SetCaption("共查询到" + std::to_string(qryTable->ShownCount) + "条记录");
  } catch (const std::exception& e) {
    ShowError(ExceptionMessage(e));
  }
}

void TOnlineUserListForm::kickPopupMenuPopup() {
  intendchat->setVisible(false);
  // Row 0 is the title row and -1 lies outside the cells, so only rows from 1 on offer the
  // command.
  Command->setVisible(!qryTable->IsEmpty() && MouseRow > 0);
}
