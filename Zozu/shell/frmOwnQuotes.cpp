/*
 * Shows a side's own firm quotes in a grid grouped by security code, inside a window that stays on
 * top. The constructor prepares the grid and leaves the window hidden. Each call of SelfBoqMsg
 * replaces the whole content and sorts it, and the grid's OnFormat hook passes values to
 * BoqGridFormat, which turns settlement place codes into captions.
 */
#include "frmOwnQuotes.h"

#include <QVBoxLayout>

#include "Colors.h"
#include "XmlGrid.h"
#include "frmMain.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {
const char kBoqMeta[] =
    "<Meta>"
    "<STOCK_CODE Group=\"true\" Align=\"center\" Width=\"80\">证券代码</STOCK_CODE>"
    "<BUY_DEAL_QUANTITY Type=\"number\" Align=\"center\" Width=\"80\">买入量</BUY_DEAL_QUANTITY>"
    "<BUY_DEAL_PRICE Type=\"number\" Align=\"center\" Width=\"80\">买入价</BUY_DEAL_PRICE>"
    "<SELL_DEAL_PRICE Type=\"number\" Align=\"center\" Width=\"80\">卖出价</SELL_DEAL_PRICE>"
    "<SELL_DEAL_QUANTITY Type=\"number\" Align=\"center\" Width=\"80\">卖出量</SELL_DEAL_QUANTITY>"
    "<QUOTE_NO PK=\"QUOTE_NO\" Visible=\"false\">报价编号(买)</QUOTE_NO>"
    "<BOQ_ABSTGPLACE Align=\"center\">结算场所</BOQ_ABSTGPLACE>"
    "</Meta>";
// Must follow the order of kBoqMeta: STOCK_CODE is column 1, the four deal columns are 2 to 5, and
// the hidden QUOTE_NO is 6. Adding or moving a column before it changes this number.
constexpr int kQuoteNoColumn = 6;  // the row-indicator column counts as 0
}  // namespace

TFormSelfBoq::TFormSelfBoq(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint |
                         Qt::WindowStaysOnTopHint) {
  setObjectName(u"FormSelfBoq"_s);
  setWindowTitle(u"本方确定报价"_s);
  resize(312, 206);
  BoqGrid = new TXMLGrid(this);
  BoqGrid->setObjectName(u"BoqGrid"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(BoqGrid);
  BoqGrid->SetFixedRows(1);
  BoqGrid->SetDefaultRowHeight(16);
  BoqGrid->SetGroupField("STOCK_CODE");
  BoqGrid->SetExpand(true);
  BoqGrid->SetAlarmTriggers({"Price > 60 | Quantity < 3000"});
  TOptionsSet& o = BoqGrid->OptionsSet();
  // Colours are written blue, green, red from the high byte down, so the low byte FB is the red
  // 251.
  o.RowDataBack = 0xEBFFFB;  // red 251, green 255, blue 235
  o.SetBack(0xEBFFFB);
  o.RowSelectedBack = 0xFCE0AD;  // 173, 224, 252
  o.RowSelectedFore = clBlue;
  o.SetTitleBack(0xE2E0E0);  // 224, 224, 226
  BoqGrid->LoadDefinition(kBoqMeta);
  BoqGrid->OnFormat = [this](TXMLGrid* Sender, const AnsiString& aFieldName, AnsiString& aVal) {
    BoqGridFormat(Sender, aFieldName, aVal);
  };
  hide();
}

void TFormSelfBoq::SelfBoqMsg(const AnsiString& text) {
  // Each "^" piece with one value per column becomes a record (values escaped); of several
  // records with one quote number the first stays.
  BoqGrid->Clear();
  BoqGrid->AppendFieldRecords(text, false);
  BoqGrid->SortByColumn(kQuoteNoColumn, true);
}

// The value is changed in place; fields other than the settlement place pass through untouched.
void TFormSelfBoq::BoqGridFormat(TXMLGrid*, const AnsiString& aFieldName, AnsiString& aVal) {
  if (aFieldName == "BOQ_ABSTGPLACE") aVal = BaseData().GetCaption("ABS_PLACE", aVal, "");
}
