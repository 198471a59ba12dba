/*
 * Adds withdrawal and a security-information pop-up to a list of own records. Mouse moves and
 * right clicks both store the cell in HoverCol and HoverRow, and BondInfoOffered judges that pair
 * for the cursor and the menu alike. A right click also stores the record, which BondInfoClick
 * uses later.
 */
#include "OwnQuoteList.h"

#include <QAction>
#include <QMenu>

#include <string>

#include "HttpClient.h"
#include "KitCommon.h"
#include "Messages.h"
#include "SecurityInfo.h"
#include "ServletPaths.h"
#include "SettlementBlock.h"
#include "XmlDom.h"
#include "XmlGrid.h"

using namespace Qt::StringLiterals;

TOwnQuoteList::TOwnQuoteList(const ListSpec& spec, int infoColumn, int withdraw, QWidget* owner)
    : TListForm(spec, owner), infoColumn_(infoColumn), withdraw_(withdraw) {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(u"PopupMenu1"_s);
  BondInfo = PopupMenu1->addAction(u"证券信息"_s);
  BondInfo->setObjectName(u"BondInfo"_s);
  connect(BondInfo, &QAction::triggered, this, [this] { BondInfoClick(); });
  connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
  Grid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QPoint cell;
    // Record and cell are taken from the same point before the menu opens, because PopupMenu1Popup
    // decides from them whether the entry is visible.
    PointedRecord = Grid->RecordAtPoint(at, &cell);
    XMLGrid1MouseMove(cell.x(), cell.y());
    PopupMenu1->popup(Grid->mapToGlobal(at));
  });
  // The grid gives the cell under the pointer.
  Grid->OnMouseMove = [this](TXMLGrid*, Qt::MouseButton, Qt::KeyboardModifiers, int col, int row) {
    XMLGrid1MouseMove(col, row);
  };
}

AnsiString TOwnQuoteList::RequestText() { return GetParticipantIdOfUser(); }

bool TOwnQuoteList::BondInfoOffered() const {
  // Row 0 is not a data row, and the tests before GetCell keep the initial -1 values away from it.
  return HoverCol == infoColumn_ && HoverRow > 0 && !Grid->GetCell(HoverCol, HoverRow).empty();
}

void TOwnQuoteList::XMLGrid1MouseMove(int col, int row) {
  HoverCol = col;
  HoverRow = row;
  Grid->SetActCur(BondInfoOffered() ? Qt::WhatsThisCursor : Qt::ArrowCursor);
}

void TOwnQuoteList::PopupMenu1Popup() { BondInfo->setVisible(BondInfoOffered()); }

void TOwnQuoteList::BondInfoClick() {
  // A failure leaves the handler and is shown by the general handling; no window opens then.
  Guard(this, [this] {
    if (HoverCol != infoColumn_) return;
    ShowSecurityInfo(http, GetRootAttribute(PointedRecord, "BONDID", ""));
  });
}

void TOwnQuoteList::WithdrawSelected() {
  if (!HasSelection()) return ShowInfoOwned(this, "请选择一条报价数据！");
  const AnsiString record = SelectedRecord();
  // Built before the question is asked, so what is sent belongs to the record chosen then, for
  // example "123456~88".
  const AnsiString msg = GetRootAttribute(record, "BONDID", "") + "~" + GetRootAttribute(record, "ORDERNO", "");
  if (!AskOk(this, "是否要撤销该条数据？")) return;
  http->SetAsync(false);
  http->SetParameter("msg", msg);
  http->SetParameter("cmd", std::to_string(withdraw_));
  http->SendQuiet(servlet::kQuote, msg);
  (void)http->GetResult();
  // Removed only after the server has answered; if the request raises, the record and its
  // selection stay.
  Grid->RemoveRecord(record);
  ForgetSelection();
  ShowInfoOwned(this, "撤销成功！");
}
