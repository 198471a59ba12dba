/*
 * Lists the own participant's custody-transfer declarations and offers a new entry, a withdrawal
 * and a refresh through buttons set up in the list's spec. Pointer moves and context-menu requests
 * both go through XMLGrid1MouseMove, which decides whether the pointer is on a security name and
 * keeps the answer in offered_ and mouseCol_. The menu's action then works on pointed_, the record
 * remembered when the menu was asked for, and not on the selected record.
 */
#include "frmTrusteeshipManageForm.h"

#include <QAction>
#include <QMenu>

#include "BondLists.h"
#include "HttpClient.h"
#include "KitCommon.h"
#include "Messages.h"
#include "SecurityInfo.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmTrusteeshipForm.h"

using namespace Qt::StringLiterals;

namespace {

// The column of the security name, the one that offers the security information.
constexpr int kNameColumn = 4;

ListSpec TrusteeshipListSpec() {
  ListSpec s;
  s.caption = "转托管";
  s.width = 860;
  s.height = 420;
  s.buttonsOnTop = true;
  s.showOnLoad = false;
  // BOND_NAME is the fourth element, and kNameColumn counts the columns from 1. Moving or
  // inserting a column before it means changing that constant too.
  s.meta =
      "<Meta><DATE Type=\"date\" Align=\"center\">申报日期</DATE><PRODUCTID Type=\"number\" Align=\"center\">产品代码</PRODUCTID>"
      "<BONDID Align=\"center\">证券代码</BONDID><BOND_NAME Align=\"center\">证券简称</BOND_NAME>"
      "<VOLUMN Type=\"number\" Width=\"80\" Align=\"center\">托管数量(千元面额)</VOLUMN>"
      "<ACCOUNTID>证券账户</ACCOUNTID><FIRMID Align=\"center\">交易单元号</FIRMID>"
      "<ORDERNO PK=\"ORDERNO\" Type=\"number\" Align=\"center\">托管编号</ORDERNO>"
      "<MEMO Width=\"90\" Align=\"center\">银行间托管账号</MEMO><TREADERID Align=\"center\">交易员代码</TREADERID></Meta>";
  s.query.request.number = 3079;
  s.query.request.wait = false;
  s.query.fieldRows = true;
  // The downcast holds because this spec is handed to TTrusteeshipManageForm's constructor alone.
  // The button handlers capture self by value, since they outlive this function.
  auto self = [](TListForm& f) -> TTrusteeshipManageForm& { return static_cast<TTrusteeshipManageForm&>(f); };
  s.buttons = {
      {"btnNew", "新增(&N)", "", false, "", [self](TListForm& f, const AnsiString&) { self(f).btnNewClick(); }},
      {"btDel", "撤销(&D)", "", false, "", [self](TListForm& f, const AnsiString&) { self(f).btDelClick(); }},
      {"btQuery", "刷新&R)", "", false, "", [self](TListForm& f, const AnsiString&) { self(f).btQueryClick(); }},
  };
  return s;
}

}  // namespace

TTrusteeshipManageForm::TTrusteeshipManageForm(QWidget* owner) : TListForm(TrusteeshipListSpec(), owner) {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(u"PopupMenu1"_s);
  BondInfo = PopupMenu1->addAction(u"证券信息"_s);
  BondInfo->setObjectName(u"BondInfo"_s);
  connect(BondInfo, &QAction::triggered, this, [this] { Guard(this, [this] { BondInfoClick(); }); });
  Grid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // A default QPoint is (0, 0), which is neither the name column nor a data row, so a cell left
    // unset offers no menu.
    QPoint cell;
    // Kept for BondInfoClick, which runs later, when the pointer has already moved to the menu
    // item.
    pointed_ = Grid->RecordAtPoint(at, &cell);
    XMLGrid1MouseMove(cell.x(), cell.y());
    if (offered_) PopupMenu1->popup(Grid->mapToGlobal(at));
  });
  // The grid gives the cell under the pointer.
  Grid->OnMouseMove = [this](TXMLGrid*, Qt::MouseButton, Qt::KeyboardModifiers, int col, int row) {
    XMLGrid1MouseMove(col, row);
  };
  // The first query runs at the end of this constructor, when the RequestText override can be
  // reached; a virtual call from the constructor of TListForm would not get to it.
  btQueryClick();
}

// The participant's id is the whole argument of the query, which limits the list to the own
// declarations.
AnsiString TTrusteeshipManageForm::RequestText() { return GetParticipantIdOfUser(); }

void TTrusteeshipManageForm::btQueryClick() { Refresh(); }

void TTrusteeshipManageForm::btDelClick() {
  if (!HasSelection()) {
    ShowInfoOwned(this, "请选择一条数据！");
    return;
  }
  const AnsiString& record = SelectedRecord();
  // The withdrawal names the declaration by security code and order number, for example
  // "010101~25".
  WithdrawSelected(*this, 1080,
                   GetRootAttribute(record, "BONDID", "") + "~" + GetRootAttribute(record, "ORDERNO", ""));
}

void TTrusteeshipManageForm::btnNewClick() {
  OpenOrActivateWindow(TTrusteeshipForm::Key, [] { return static_cast<QWidget*>(new TTrusteeshipForm()); });
}

void TTrusteeshipManageForm::XMLGrid1MouseMove(int col, int row) {
  mouseCol_ = col;
  // Row 0 is the header, so data starts at row 1. The cell is read only after column and row have
  // passed: (4, 0) is refused without a look at the grid, (4, 2) is offered if its name is not
  // empty.
  offered_ = col == kNameColumn && row >= 1 && !Grid->GetCell(col, row).empty();
  Grid->SetActCur(offered_ ? Qt::WhatsThisCursor : Qt::ArrowCursor);
}

void TTrusteeshipManageForm::BondInfoClick() {
  if (mouseCol_ != kNameColumn) return;
  ShowSecurityInfo(http, GetRootAttribute(pointed_, "BONDID", ""));
}
