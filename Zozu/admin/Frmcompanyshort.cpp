/*
 * Shows the own participant's short-selling quotas per bond, read with query 3025. The constructor
 * fetches the records once into records_ and fills the grid; the query button fills it again from
 * the same records. Moving the mouse over a quota cell enables the context menu, whose item looks
 * up the bond of the row where the menu was opened.
 */
#include "Frmcompanyshort.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

#include "HttpClient.h"
#include "AdminCommon.h"
#include "Messages.h"
#include "SecurityInfo.h"
#include "XmlDom.h"
#include "XmlGrid.h"

using namespace Qt::StringLiterals;

namespace {

const char kMeta[] =
    "<Meta><SEQUENCENO PK=\"SEQUENCENO\" Type=\"number\" Align=\"center\">序号</SEQUENCENO>"
    "<BONDID Align=\"center\">证券代码</BONDID><CURRENTSHORTS Align=\"center\">做空额度(手)</CURRENTSHORTS>"
    "<SHORTSUSED Align=\"center\">已用做空额度(手)</SHORTSUSED></Meta>";

ListSpec CompanyShortsSpec() {
  ListSpec s;
  s.caption = "债券交易参与人做空额度查询";
  s.width = 460;
  s.height = 300;
  s.meta = kMeta;
  s.showOnLoad = false;
  s.buttons = {{"BtnQueryAll", "查询(&Q)", "", false, "",
                [](TListForm& f, const AnsiString&) { static_cast<TfrmCompanyShorts&>(f).BtnQueryAllClick(); }}};
  return s;
}

}  // namespace

TfrmCompanyShorts::TfrmCompanyShorts(QWidget* owner) : TListForm(CompanyShortsSpec(), owner) {
  setObjectName("TfrmCompanyShorts");
  RecordsCount = new TLabel(ImagePanel1, "RecordsCount");
  RecordsCount->SetCaption("共查询到0条记录");
  Body->addWidget(RecordsCount);
  HttpStock = new THttpClient(this);
  HttpStock->TimeoutSec = 90;
  PopupMenu1 = new QMenu(this);
  I1 = PopupMenu1->addAction(u"证券信息(&I)"_s);
  I1->setObjectName("I1");
  connect(I1, &QAction::triggered, this, [this] { Guard(this, [this] { I1Click(); }); });
  connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // Remembers the row at opening time, since I1Click runs later, when the pointer is over the
    // menu.
    pointed_ = Grid->RecordAtPoint(at);
    PopupMenu1->popup(Grid->mapToGlobal(at));
  });
  // The grid gives the cell under the pointer.
  Grid->OnMouseMove = [this](TXMLGrid*, Qt::MouseButton, Qt::KeyboardModifiers, int col, int row) {
    XMLGrid1MouseMove(col, row);
  };
  // Must come after RecordsCount is created, because the query receives that label, and before the
  // fill, which reads records_.
  records_ = QueryShorts();
  BtnQueryAllClick();
}

std::vector<AnsiString> TfrmCompanyShorts::QueryShorts() {
  static const ReplyLayout layout = {Kept("BONDID"), Kept("CURRENTSHORTS"), Kept("SHORTSUSED"), SequenceNo()};
  return QueryOwnParticipant(http, 3025, layout, RecordsCount);
}

// Sends no request; the records stay those fetched at creation.
void TfrmCompanyShorts::BtnQueryAllClick() { FillGrid(Grid, records_); }

void TfrmCompanyShorts::XMLGrid1MouseMove(int col, int row) {
  // Columns 3 and 4 are the quota and its used part, after the number (1) and the code (2). Row 0
  // is excluded, and an empty cell gives no menu.
  const bool quota = (col == 3 || col == 4) && row > 0 && !Grid->GetCell(col, row).empty();
  SetSecurityPopup(Grid, quota);
}

bool TfrmCompanyShorts::PopupAttached() const { return SecurityPopupAttached(Grid); }

// Not guarded beyond the item's own guard: a failed request opens no window.
void TfrmCompanyShorts::I1Click() {
  ShowSecurityInfoVia(HttpStock, http, GetRootAttribute(pointed_, "BONDID", ""));
}

QWidget* CreateCompanyShortsForm() { return new TfrmCompanyShorts(); }
