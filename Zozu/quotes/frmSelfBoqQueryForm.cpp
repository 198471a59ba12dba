/*
 * Describes the two-way quote list as data in SelfBoqSpec and lets the base class build the window
 * from it; the constructor then adds the trader filter, the headings and the grid handlers. A
 * refresh loads the rows, and selecting one stores its row number for a later modification. New
 * and modified quotes go through the hooks in BoqManageEntry, so this code reaches the entry
 * window only by hooks and child names. Withdrawal is left to the base's WithdrawSelected.
 */
#include "frmSelfBoqQueryForm.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "BaseData.h"
#include "Controls.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "SettlementBlock.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

// One set of hooks shared by the whole program. Each member starts empty, which is why every use
// below tests it before the call.
QuoteEntryHooks BoqManageEntry;

namespace {

// The column of the security code, the one that offers the security information.
constexpr int kCodeColumn = 2;

ListSpec SelfBoqSpec() {
  ListSpec s;
  s.caption = "双向报价";
  s.width = 900;
  s.height = 380;
  // BONDID has to stay the second column, as kCodeColumn counts from 1. Hidden columns are not
  // spare: NICKED, ISMARKET, ALLIN, COMPANY, SELFFIRMID and SELFACCOUNTID are read when a quote is
  // handed over for modifying, and TRADERID is what the trader filter compares.
  s.meta =
      "<Meta><OBJECT>播送对象</OBJECT><BONDID>证券代码</BONDID>"
      "<BOQ_BUY_VOL Type=\"number\">买入数量</BOQ_BUY_VOL><BOQ_BUY_PRICE Type=\"number\">买入价格</BOQ_BUY_PRICE>"
      "<BOQ_SELL_PRICE Type=\"number\">卖出价格</BOQ_SELL_PRICE><BOQ_SELL_VOL Type=\"number\">卖出数量</BOQ_SELL_VOL>"
      "<IFQ_BUY_VOL Type=\"number\">买入数量</IFQ_BUY_VOL><IFQ_BUY_PRICE Type=\"number\">买入价格</IFQ_BUY_PRICE>"
      "<IFQ_SELL_PRICE Type=\"number\">卖出价格</IFQ_SELL_PRICE><IFQ_SELL_VOL Type=\"number\">卖出数量</IFQ_SELL_VOL>"
      "<SELFACCOUNTID Visible=\"false\">账户</SELFACCOUNTID><SELFFIRMID Visible=\"false\">交易单元号</SELFFIRMID>"
      "<NICKED Visible=\"false\">是否匿名</NICKED><ICE Type=\"number\" Visible=\"false\">冰山订单</ICE>"
      "<ORDERNO PK=\"ORDERNO\" Visible=\"false\">订单号</ORDERNO>"
      "<BOQ_BUY_ORDERNO Visible=\"false\">确定买入订单号</BOQ_BUY_ORDERNO>"
      "<BOQ_SELL_ORDERNO Visible=\"false\">确定卖出订单号</BOQ_SELL_ORDERNO>"
      "<IFQ_BUY_ORDERNO Visible=\"false\">待定买入订单号</IFQ_BUY_ORDERNO>"
      "<IFQ_SELL_ORDERNO Visible=\"false\">待定卖出订单号</IFQ_SELL_ORDERNO>"
      "<TRADERID Visible=\"false\">交易员代码</TRADERID><ISMARKET Visible=\"false\">是否做市报价</ISMARKET>"
      "<ABSBONDID>中债代码</ABSBONDID><ABSBONDNAME>中债简称</ABSBONDNAME><ABSTGPLACE>结算场所</ABSTGPLACE>"
      "<ABSSPEED>结算速度</ABSSPEED><ABSPRICE>价格类型</ABSPRICE><ABSSETTLEDATE Type=\"date\" Width=\"90\">结算日期</ABSSETTLEDATE>"
      "<ALLIN Visible=\"false\">全额成交</ALLIN><COMPANY Visible=\"false\">部分参与人</COMPANY>"
      "<SETTLEMODE Width=\"90\">结算方式</SETTLEMODE></Meta>";
  s.query.request.number = 3000;
  s.query.request.wait = false;  // without the wait window
  s.query.fieldRows = true;
  s.showOnLoad = false;  // loaded at creation and on demand; activating does not reload
  s.buttonsOnTop = true;
  // The cast is unchecked. It holds because this spec is local to the file and is passed on only
  // by TSelfBoqQueryForm's constructor; using it for another list form would break the button
  // handlers.
  auto self = [](TListForm& f) -> TSelfBoqQueryForm& { return static_cast<TSelfBoqQueryForm&>(f); };
  s.buttons = {
      {"TeThemeButton1", "新增(&N)", "", false, "",
       [self](TListForm& f, const AnsiString&) { self(f).TeThemeButton1Click(nullptr); }},
      {"TeThemeButton2", "修改(&M)", "", false, "",
       [self](TListForm& f, const AnsiString&) { self(f).TeThemeButton2Click(nullptr); }},
      {"TeThemeButton3", "撤销(&D)", "", false, "",
       [self](TListForm& f, const AnsiString&) { self(f).TeThemeButton3Click(nullptr); }},
      {"TeButton1", "刷新(&R)", "", false, "",
       [self](TListForm& f, const AnsiString&) { self(f).TeButton1Click(nullptr); }},
  };
  return s;
}

// Finds a control of the entry window by its object name and type, null when there is none.
// SetChecked and SetEdit then do nothing, so a renamed control is left unfilled without an error.
template <class T>
T* Child(QWidget* window, const char* name) {
  return window->findChild<T*>(QString::fromLatin1(name));
}
void SetChecked(QWidget* w, const char* name, bool on) {
  if (auto* box = Child<TbsSkinCheckRadioBox>(w, name)) box->SetChecked(on);
}
void SetEdit(QWidget* w, const char* name, const AnsiString& text) {
  if (auto* edit = Child<TCustomEdit>(w, name)) edit->SetText(text);
}

}  // namespace

TSelfBoqQueryForm::TSelfBoqQueryForm(QWidget* owner) : TOwnQuoteList(SelfBoqSpec(), kCodeColumn, 1001, owner) {
  auto* quoter = new TLabel(ImagePanel1, "bsSkinStdLabel1");
  quoter->SetCaption("报价方");
  TYPE = new TbsSkinComboBox(ImagePanel1, "TYPE");
  TYPE->Items.Add("本债券交易参与人");
  TYPE->Items.Add("本交易员");
  // Positions 0 and 1 put the filter in front of whatever the button row already holds.
  Buttons->insertWidget(0, quoter);
  Buttons->insertWidget(1, TYPE);
  // The title and the labels of the column groups above the list.
  TitleLabel = new TLabel(ImagePanel1, "TitleLabel");
  TitleLabel->SetCaption("确定报价区");
  auto* groups = new QHBoxLayout();
  for (const char* text : {"播送对象及证券", "确定报价区", "待定报价区", "中债登信息区"}) {
    auto* l = new TLabel(ImagePanel1);
    l->SetCaption(text);
    groups->addWidget(l);
  }
  Body->insertWidget(0, TitleLabel);
  Body->insertLayout(1, groups);
  Grid->OnFormat = [this](TXMLGrid* g, const AnsiString& field, AnsiString& value) {
    RowPlaceCode = g->GetFieldValue("ABSTGPLACE");  // the place of the row whose cell this is
    XMLGrid1Format(field, value);
  };
  Grid->OnDataChange = [this](TXMLGrid*) { XMLGrid1DataChange(); };
  TYPE->OnChange = [this](QObject*) { TYPEChange(); };
  // Has to come last: FormCreate loads the list and uses TYPE, and the grid handlers must be in
  // place before rows arrive.
  FormCreate();
}

void TSelfBoqQueryForm::FormCreate() {
  Button("TeThemeButton2")->setEnabled(!Grid->IsEmpty());
  TeButton1Click(nullptr);
  // Entry 0 is the whole participant, which TYPEChange maps to no filter.
  TYPE->SetItemIndex(0);
}

void TSelfBoqQueryForm::TeButton1Click(QObject*) {
  Refresh();
  XMLGrid1DataChange();
}

// The record itself stays with the base; only the row number is kept here, for setModifyRow.
void TSelfBoqQueryForm::RowSelected(const AnsiString&) { SelectedRow = Grid->SelectedRow; }

void TSelfBoqQueryForm::XMLGrid1DataChange() { Button("TeThemeButton2")->setEnabled(!Grid->IsEmpty()); }

void TSelfBoqQueryForm::TeThemeButton1Click(QObject*) {
  if (BoqManageEntry.create) OpenOrActivateWindow("新增报价", BoqManageEntry.create);
}

// Copies the selected quote into the entry window. The record is read before the window opens, and
// each step after that takes its values from this copy. The bond list is loaded before the record
// is set, and the single fields are filled before enterModifyMode runs.
void TSelfBoqQueryForm::TeThemeButton2Click(QObject*) {
  if (!HasSelection()) return ShowInfoOwned(this, "请选择一条报价数据！");
  if (!BoqManageEntry.create) return;
  const AnsiString record = SelectedRecord();
  auto field = [&](const char* name) { return GetRootAttribute(record, name, ""); };
  QWidget* w = OpenOrActivateWindow("修改报价", BoqManageEntry.create);
  if (!w) return;
  w->setWindowTitle(u"修改报价"_s);
  if (BoqManageEntry.loadBondList) BoqManageEntry.loadBondList(w);
  if (auto* form = qobject_cast<TbaseForm*>(w)) form->SetRecordXml(record, true);
  if (BoqManageEntry.setModifyRow) BoqManageEntry.setModifyRow(w, SelectedRow);
  SetChecked(w, "IsNicked", field("NICKED") == "Y");
  SetChecked(w, "IsMarket", field("ISMARKET") == "Y");
  auto* objects = Child<TCustomComboBox>(w, "OBJECTNAME");
  // ALL stands for every participant and picks entry 0. Other content picks entry 1 and is passed
  // on as the list of chosen counterparties.
  if (field("COMPANY") == "ALL") {
    if (objects) objects->SetItemIndex(0);
  } else {
    if (objects) objects->SetItemIndex(1);
    if (BoqManageEntry.setCounterparties) BoqManageEntry.setCounterparties(w, field("COMPANY"));
  }
  SetChecked(w, "Isallin", field("ALLIN") == "K");
  SetEdit(w, "FIRMID", Trim(field("SELFFIRMID")));
  SetEdit(w, "SELFACCOUNTID", Trim(field("SELFACCOUNTID")));
  SetEdit(w, "selfBondid", Trim(field("BONDID")));
  SetEdit(w, "selfSpeed", Trim(field("ABSSPEED")));
  SetEdit(w, "selfSpace", Trim(BaseData().GetCaption("ABS_PLACE", field("ABSTGPLACE"), "")));
  if (BoqManageEntry.enterModifyMode) BoqManageEntry.enterModifyMode(w);
  // Only a mode whose caption is RTGS selects an entry; for another mode the box keeps the choice
  // it had. It is locked in both cases, so the settlement mode cannot be changed here.
  if (auto* mode = Child<TCustomComboBox>(w, "settleMode")) {
    if (BaseData().GetCaption("PAIR_SETTLEMODE", field("SETTLEMODE"), "") == "RTGS") mode->SetItemIndex(0);
    mode->setEnabled(false);
  }
}

void TSelfBoqQueryForm::TeThemeButton3Click(QObject*) {
  Guard(this, [this] { WithdrawSelected(); });
  // A withdrawal can change the list, so the modify button is set again from what the grid now
  // holds.
  XMLGrid1DataChange();
}

void TSelfBoqQueryForm::TYPEChange() {
  const AnsiString trader = InitData.TraderItem(1);
  // With entry 1 and trader T01 the filter reads TRADERID="T01"; another index gives an empty
  // filter. This works on the grid alone and does not call the form's own Refresh, so no query
  // starts here.
  Grid->SetFilter(TYPE->ItemIndex() == 1 ? "TRADERID=\"" + trader + "\"" : AnsiString());
  Grid->Refresh();
}

// Relies on RowPlaceCode, which OnFormat sets just before; a call from elsewhere would use the
// place of the row formatted last.
void TSelfBoqQueryForm::XMLGrid1Format(const AnsiString& aFieldName, AnsiString& aVal) {
  ShowSettlementCell(aFieldName, aVal, RowPlaceCode);
}

QWidget* CreateSelfBoqQueryForm() { return new TSelfBoqQueryForm(); }
