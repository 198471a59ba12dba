#include "frmFormSelfBoq.h"

#include "BaseData.h"
#include "Colors.h"
#include "XmlGrid.h"
#include "frmMain.h"

namespace {
// Resident; it sends nothing: every push replaces its rows.
const ListSpec kSelfBoq{
    .caption = "本方确定报价",
    .width = 312,
    .height = 206,
    .grid = "BoqGrid",
    .meta = "<Meta>"
            "<STOCK_CODE Group=\"true\" Align=\"center\" Width=\"80\">证券代码</STOCK_CODE>"
            "<BUY_DEAL_QUANTITY Type=\"number\" Align=\"center\" Width=\"80\">买入量</BUY_DEAL_QUANTITY>"
            "<BUY_DEAL_PRICE Type=\"number\" Align=\"center\" Width=\"80\">买入价</BUY_DEAL_PRICE>"
            "<SELL_DEAL_PRICE Type=\"number\" Align=\"center\" Width=\"80\">卖出价</SELL_DEAL_PRICE>"
            "<SELL_DEAL_QUANTITY Type=\"number\" Align=\"center\" Width=\"80\">卖出量</SELL_DEAL_QUANTITY>"
            "<QUOTE_NO PK=\"QUOTE_NO\" Visible=\"false\">报价编号(买)</QUOTE_NO>"
            "<BOQ_ABSTGPLACE Align=\"center\">结算场所</BOQ_ABSTGPLACE>"
            "</Meta>",
    .sort = false,
    .resident = true,
    .showOnLoad = false,
};
constexpr int kQuoteNoColumn = 6;  // the row-indicator column counts as 0
}  // namespace

TFormSelfBoq::TFormSelfBoq(QWidget* owner) : TListForm(kSelfBoq, owner), BoqGrid(Grid) {
  BoqGrid->SetDefaultRowHeight(16);
  BoqGrid->SetGroupField("STOCK_CODE");
  BoqGrid->SetExpand(true);
  BoqGrid->SetAlarmTriggers({"Price > 60 | Quantity < 3000"});
  TOptionsSet& o = BoqGrid->OptionsSet();
  o.RowDataBack = 0xEBFFFB;  // red 251, green 255, blue 235
  o.SetBack(0xEBFFFB);
  o.RowSelectedBack = 0xFCE0AD;  // 173, 224, 252
  o.RowSelectedFore = clBlue;
  o.SetTitleBack(0xE2E0E0);  // 224, 224, 226
  BoqGrid->LoadDefinition(kSelfBoq.meta);  // again, with the group field set
  BoqGrid->OnFormat = [this](TXMLGrid* Sender, const AnsiString& aFieldName, AnsiString& aVal) {
    BoqGridFormat(Sender, aFieldName, aVal);
  };
  hide();
}

void TFormSelfBoq::SelfBoqMsg(const AnsiString& text) {
  // Each "^" piece with one value per column becomes a record; of several records with one
  // quote number the first stays.
  BoqGrid->Clear();
  BoqGrid->AppendFieldRecords(text, false);
  BoqGrid->SortByColumn(kQuoteNoColumn, true);
}

void TFormSelfBoq::BoqGridFormat(TXMLGrid*, const AnsiString& aFieldName, AnsiString& aVal) {
  if (aFieldName == "BOQ_ABSTGPLACE") aVal = BaseData().GetCaption("ABS_PLACE", aVal, "");
}
