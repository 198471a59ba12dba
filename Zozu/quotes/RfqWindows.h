// What the two RFQ windows (sent and received) share around their grid: the pop-up menu with
// its one item "证券信息" offered over a security code, the window's own client, the one-second
// countdown timer and the grid's selection, display and hover hooks.
#pragma once

#include <QMenu>
#include <QTimer>
#include <QWidget>

#include "HttpClient.h"
#include "Messages.h"
#include "XmlGrid.h"

// The settlement columns that close both RFQ grids' definitions.
inline constexpr char kRfqSettlementColumns[] =
    "<ABSBONDID Align=\"center\">中债代码</ABSBONDID>"
    "<ABSBONDNAME Align=\"center\">中债简称</ABSBONDNAME>"
    "<ABSTGPLACE Align=\"center\">结算场所</ABSTGPLACE>"
    "<ABSSPEED Align=\"center\">结算速度</ABSSPEED>"
    "<ABSPRICE Align=\"center\">价格类型</ABSPRICE>"
    "<ABSSETTLEDATE Type=\"date\" Align=\"center\" Width=\"90\">结算日期</ABSSETTLEDATE>"
    "<SBVOLUME Align=\"center\" Type=\"number\">申报数量</SBVOLUME>"
    "<SETTLEMODE Align=\"center\" Width=\"90\">结算方式</SETTLEMODE>"
    "</Meta>";

class QHBoxLayout;
class QVBoxLayout;

// The frame of the two RFQ windows: a stay-on-top window with a row of buttons over its grid,
// the grid's pop-up, client, timer and selection, the hovered cell and the place of the row
// being formatted; Escape closes it.
class TRfqListForm : public QWidget {
 public:
  QMenu* PopupMenu1;
  QAction* BondInfo;
  QTimer* Timer1;
  THttpClient* http;

  AnsiString SelectedRecord;
  int HoverCol = 0;
  int HoverRow = 0;
  AnsiString LastPlaceCode;

  virtual void FormShow() = 0;

  // The cell display of the RFQ grids (sent and received): direction, time, status, place and,
  // by the row's place (lastPlaceCode), speed and date, price type and settlement mode.
  static void FormatRfqCell(const AnsiString& aFieldName, AnsiString& aVal, AnsiString& lastPlaceCode);
  // Whether the cell (x, y) of grid is a filled security code in column codeColumn.
  static bool OverSecurityCode(TXMLGrid* grid, int codeColumn, int x, int y);

 protected:
  TRfqListForm(QWidget* owner, const QString& name, const QString& title);
  // Puts the widgets into the button row, left-aligned.
  void AddToTop(std::initializer_list<QWidget*> widgets);
  // The hover, the pop-up and the security information over grid, whose codes stand in
  // codeColumn.
  void HoverOver(TXMLGrid* grid, int codeColumn, int x, int y);
  void OfferBondInfo(TXMLGrid* grid, int codeColumn);
  void ShowBondInfo(int codeColumn);

  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

  QVBoxLayout* layout;
  QHBoxLayout* top;
};

template <class Form>
void WireRfqGrid(Form* f, TXMLGrid* grid, void (Form::*format)(const AnsiString&, AnsiString&),
                 void (Form::*move)(int, int)) {
  f->PopupMenu1 = new QMenu(f);
  f->BondInfo = f->PopupMenu1->addAction(QStringLiteral("证券信息"));
  f->BondInfo->setObjectName(QStringLiteral("BondInfo"));
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(grid, &QWidget::customContextMenuRequested, f, [f, grid](const QPoint& at) {
    f->PopupMenu1Popup();
    if (f->BondInfo->isVisible()) f->PopupMenu1->popup(grid->mapToGlobal(at));
  });
  QObject::connect(f->BondInfo, &QAction::triggered, f, [f] { f->BondInfoClick(); });
  f->http = new THttpClient(f);
  f->Timer1 = new QTimer(f);
  f->Timer1->setInterval(1000);
  QObject::connect(f->Timer1, &QTimer::timeout, f, [f] { Guard(f, [f] { f->Timer1Timer(); }); });
  f->Timer1->start();
  grid->OnRowSelect = [f](TXMLGrid*, int, int, const AnsiString& record) { f->SelectedRecord = record; };
  // A cell is shown by its own row's place, in whatever order the grid asks for its cells.
  grid->OnFormat = [f, format](TXMLGrid* g, const AnsiString& n, AnsiString& v) {
    f->LastPlaceCode = g->GetFieldValue("ABSTGPLACE");
    (f->*format)(n, v);
  };
  grid->OnMouseMove = [f, move](TXMLGrid*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    (f->*move)(x, y);
  };
}
