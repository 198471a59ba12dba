/*
 * Loads the limit rows in one request that carries none of the user's conditions, and narrows them
 * afterwards in the grid. The constructor lays out the condition box and the list; FormShow fills
 * the product choice before the base form's FormShow runs, then remembers the trader shown. Fetch
 * turns the reply into grid records, and Loaded makes the box's current entries the grid's filter.
 */
#include "frmTraderLimitQueryForm.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "AdminCommon.h"
#include "Conditions.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "StockString.h"
#include "KitCommon.h"
#include "Messages.h"
#include "RecordText.h"
#include "TextFields.h"
#include "XmlGrid.h"

namespace {

// The cast holds because only the constructor of TTraderLimitQueryForm uses the spec below. The
// buttons get the form as an argument, since the spec is built before the form exists.
void Do(TListForm& f, void (TTraderLimitQueryForm::*action)()) { (static_cast<TTraderLimitQueryForm&>(f).*action)(); }

ListSpec TraderLimitQuerySpec() {
  ListSpec s;
  s.caption = "交易员限额查询";
  s.width = 700;
  s.height = 360;
  s.grid = "TraderAccountQueryGrid";
  s.meta = TraderLimitMeta("NAME");
  // The constructor puts Grid into a group box of its own, so the base must not place it.
  s.placeGrid = false;
  s.buttons = {
      {"btn_Query", "查  询(&Q)", "", false, "",
       [](TListForm& f, const AnsiString&) { Do(f, &TTraderLimitQueryForm::btn_QueryClick); }},
      {"btn_Clear", "重  置(&R)", "", false, "",
       [](TListForm& f, const AnsiString&) { Do(f, &TTraderLimitQueryForm::btn_ClearClick); }},
      {"TeButton1", "关  闭(&C)", "", false, "", [](TListForm& f, const AnsiString&) { f.close(); }},
  };
  return s;
}

}  // namespace

TTraderLimitQueryForm::TTraderLimitQueryForm(QWidget* owner) : TListForm(TraderLimitQuerySpec(), owner) {
  setObjectName("TTraderLimitQueryForm");
  TeGroupBox1 = new TbsSkinGroupBox(ImagePanel1, "TeGroupBox1");
  TeGroupBox1->SetCaption("查询条件");
  auto* row = new QHBoxLayout(TeGroupBox1);
  TRADERID = new TbsSkinEdit(TeGroupBox1, "TRADERID");
  PRODUCTNAME = new TbsSkinComboBox(TeGroupBox1, "PRODUCTNAME");
  auto label = [&](const char* text) {
    auto* l = new TLabel(TeGroupBox1);
    l->SetCaption(text);
    row->addWidget(l);
  };
  label("交易员代码");
  row->addWidget(TRADERID);
  label("交易产品");
  row->addWidget(PRODUCTNAME, 1);
  Body->addWidget(TeGroupBox1);
  auto* list = new TbsSkinGroupBox(ImagePanel1, "TeGroupBox2");
  list->SetCaption("信息列表");
  (new QVBoxLayout(list))->addWidget(Grid);
  Body->addWidget(list, 1);
}

void TTraderLimitQueryForm::FormShow(QObject* Sender) {
  Grid->Clear();
  try {
    PRODUCTNAME->Items.Clear();
    mox::ForEachRecord(InitData.ProductList(), TInitData::kProductListWidth, [this](mox::StockString& product) {
      if (product.Text().empty()) return;
      const AnsiString code = Trim(product.Item(1));
      // The code was trimmed above, so "04 " is left out as well.
      if (code == "04" || code == "05") return;
      PRODUCTNAME->Items.Add(Trim(product.Item(2)));
    });
  } catch (const std::exception& e) {
    ShowException(e);
  }
  TListForm::FormShow(Sender);
  // Must follow the base call, so that a trader filled in there is the one btn_ClearClick
  // restores.
  FShownTraderId = TRADERID->Text();
}

// Records of another number of fields than the ten columns give no row.
std::vector<AnsiString> TTraderLimitQueryForm::Fetch() {
  http->SetParameter("cmd", "3027" + Trim(GetParticipantIdOfUser()));
  http->SendQuiet(kQueryServlet, "");
  std::vector<AnsiString> records;
  rec::ForEachLine(http->GetResult(), kTraderLimitWidth, [&](std::string_view line) {
    AnsiString r = Grid->FieldsToRecord(AnsiString(line));
    if (!r.empty()) records.push_back(std::move(r));
  });
  return records;
}

void TTraderLimitQueryForm::Loaded() {
  // The names given to the two controls in the constructor; they must change together.
  FFieldNames = {"TRADERID", "PRODUCTNAME"};
  SetGridFilter(Grid, GroupBoxToRecord(TeGroupBox1), FFieldNames);
  Grid->Refresh();
}

void TTraderLimitQueryForm::btn_QueryClick() {
  Refresh();
  // Covers both an empty reply and rows that are all hidden by the filter, where ShownCount is 0.
  if (Grid->IsEmpty() || Grid->ShownCount == 0) ShowInfoOwned(this, "没有对交易员" + TRADERID->Text() + "设置限额!");
}

void TTraderLimitQueryForm::btn_ClearClick() {
  TRADERID->SetText(FShownTraderId);
  PRODUCTNAME->SetItemIndex(-1);
  PRODUCTNAME->SetText("");
}

QWidget* CreateTraderLimitQueryForm() { return new TTraderLimitQueryForm(); }
