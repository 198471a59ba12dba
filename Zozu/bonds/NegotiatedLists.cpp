/*
 * Drives two lists with one class: a kind record holds what differs, such as captions, command
 * numbers, columns and the entry window, and the subclasses only supply that record. The kind is
 * first turned into the base form's specification and then kept in kind_ for the button handlers.
 * Cell texts are translated while the grid draws them. After a successful entry
 * ReloadNegotiatedList brings up the list that belongs to the kind and queries it.
 */
#include "NegotiatedLists.h"

#include "BaseData.h"
#include "BondLists.h"
#include "KitCommon.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmIntentionQuoteInput.h"
#include "frmPrivatePlaceBondInput.h"

namespace {

// The cast is unchecked: the callbacks below must only be given a TNegotiatedList.
TNegotiatedList& Self(TListForm& f) { return static_cast<TNegotiatedList&>(f); }

// The columns both lists share after their own ones.
const char kSettlementMeta[] =
    "<ABSBONDID Align=\"center\" Width=\"64\">中债代码</ABSBONDID>"
    "<ABSBONDNAME Align=\"center\" Width=\"64\">中债简称</ABSBONDNAME>"
    "<ABSTGPLACE Align=\"center\" Width=\"64\">结算场所</ABSTGPLACE>"
    "<ABSSPEED Align=\"center\" Width=\"64\">结算速度</ABSSPEED>"
    "<ABSPRICE Align=\"center\" Width=\"64\">价格类型</ABSPRICE>"
    "<ABSSETTLEDATE Type=\"date\" Align=\"center\" Width=\"90\">结算日期</ABSSETTLEDATE>";

// Carries over the parts the base form needs. The withdrawal command and the entry window are not
// among them; the handlers read those from kind_.
ListSpec ListSpecOf(const NegotiatedListKind& k) {
  ListSpec s;
  s.caption = k.caption;
  s.width = 900;
  s.height = 400;
  s.meta = k.meta;
  s.query.request.number = k.query;
  s.query.request.wait = false;  // without the wait window
  s.query.fieldRows = true;
  s.query.duplicates = k.duplicates;
  s.showOnLoad = false;
  s.buttonsOnTop = true;
  s.buttons = {
      {"btnNew", "新增(&N)", "", false, "", [](TListForm& f, const AnsiString&) { Self(f).btnNewClick(nullptr); }},
      {"btDel", "撤销(&D)", "", true, k.noSelection,
       [](TListForm& f, const AnsiString&) { Self(f).btDelClick(nullptr); }},
      {"btQuery", "刷新&R)", "", false, "", [](TListForm& f, const AnsiString&) { Self(f).btQueryClick(nullptr); }},
  };
  return s;
}

}  // namespace

// The base is built before the members, so the specification has to come from the parameter; kind_
// does not hold anything yet at that point.
TNegotiatedList::TNegotiatedList(const NegotiatedListKind& kind, QWidget* owner)
    : TListForm(ListSpecOf(kind), owner), kind_(kind) {
  HideBaseButtons(*this);
  // Speed and date by the settlement place of the row being shown.
  Grid->OnFormat = [](TXMLGrid* grid, const AnsiString& field, AnsiString& value) {
    // Read from the row, because value belongs to the cell being formatted, which may be a
    // different column.
    const AnsiString place_ = Trim(grid->GetFieldValue("ABSTGPLACE"));
    if (field == "DIR" && (value == "B" || value == "S")) value = value == "B" ? "买入" : "卖出";
    // Only the displayed text changes here. The speed and date cells depend on the place code, so
    // they compare the code and not this caption.
    if (field == "ABSTGPLACE") value = BaseData().GetCaption("ABS_PLACE", Trim(value), "");
    if (field == "ABSPRICE") value = BaseData().GetCaption("ABS_PRICE_TYPE", Trim(value), "");
    // Speed "1" at place "2" shows as "T+1"; at place "1", or without a speed, the cell is blank
    // instead of a bare "T+".
    if (field == "ABSSPEED") value = place_ == "1" || Trim(value).empty() ? AnsiString() : "T+" + Trim(value);
    if (field == "ABSSETTLEDATE" && place_ == "1") value.clear();
    if (field == "SETTLEMODE") value = BaseData().GetCaption("PAIR_SETTLEMODE", Trim(value), "");
    // Only "Y" shows as 匿名; an empty or unknown value shows as 显名.
    if (field == "ISNICKED") value = Trim(value) == "Y" ? "匿名" : "显名";
  };
  // Comes last, so the rows of this first query are already formatted by the handler above. A
  // subclass overriding RequestText would not be reached from here, since its part of the object
  // is not built yet.
  if (kind_.queryOnCreate) Guard(this, [this] { Refresh(); });
}

// The participant ID is the whole request text, so both kinds differ in the query number alone.
AnsiString TNegotiatedList::RequestText() { return GetParticipantIdOfUser(); }

// The creator serves for the case that no window is open under the entry's key; an open one is
// brought forward.
void TNegotiatedList::btnNewClick(QObject*) { OpenOrActivateWindow(kind_.entryKey, kind_.entry, true, false); }

// Withdraws the selected item by its security and order number: its row goes, then the list
// is asked again.
void TNegotiatedList::btDelClick(QObject*) {
  // Put together while the record is still selected, since a successful withdrawal removes the
  // row. Security 019547 with order 5001 gives "019547~5001".
  const AnsiString msg =
      GetRootAttribute(SelectedRecord(), "BONDID", "") + "~" + GetRootAttribute(SelectedRecord(), "ORDERNO", "");
  // When the withdrawal does not go through, the list is not asked again and stays as it is.
  if (WithdrawRecord(*this, Grid, SelectedRecord(), kind_.withdraw, msg)) RefreshData();
}

// Fills the record for the deal quotes. The duplicates flag keeps its default of false, so unlike
// the intention list this one does not ask for repeated order numbers to be shown.
NegotiatedListKind TPrivatePlaceBondManage::Spec() {
  NegotiatedListKind k;
  k.key = Key;
  k.caption = "协商成交报价";
  k.entryKey = TPrivatePlaceBondInput::Key;
  k.noSelection = "请选择一条报价数据！";
  k.query = 3112;
  k.withdraw = 1136;
  k.queryOnCreate = true;
  k.entry = [] { return static_cast<QWidget*>(new TPrivatePlaceBondInput()); };
  // The shared settlement columns are a fragment without a root, so the text before them has to
  // open Meta and the text after them has to close it. The first literal is wrapped in AnsiString
  // because two plain literals cannot be joined with a plus.
  k.meta = AnsiString(
               "<Meta><DATE Type=\"date\" Align=\"center\" Width=\"64\">报价日期</DATE>"
               "<TIME Align=\"center\" Width=\"64\">报价时间</TIME>"
               "<REQUESTNO Type=\"number\" Align=\"center\" Width=\"64\">约定号</REQUESTNO>"
               "<PRODUCTID Type=\"number\" Align=\"center\" Width=\"64\">产品代码</PRODUCTID>"
               "<BONDID Align=\"center\" Width=\"64\">证券代码</BONDID>"
               "<VOLUMN Type=\"number\" Align=\"center\" Width=\"64\">成交数量</VOLUMN>"
               "<PRICE Type=\"number\" Align=\"center\" Width=\"64\">成交价格</PRICE>"
               "<ACCOUNTID Align=\"left\" Width=\"64\">账户</ACCOUNTID>"
               "<FIRMID Align=\"center\" Width=\"64\">交易单元号</FIRMID>"
               "<DIR Align=\"center\" Width=\"64\">买卖方向</DIR>"
               "<OTHERTRADE Align=\"center\" Width=\"64\">对手方</OTHERTRADE>"
               "<ORDERNO PK=\"ORDERNO\" Type=\"number\" Align=\"center\" Width=\"64\">订单号</ORDERNO>") +
           kSettlementMeta + "<SETTLEMODE Align=\"center\" Width=\"90\">结算方式</SETTLEMODE></Meta>";
  return k;
}

TPrivatePlaceBondManage::TPrivatePlaceBondManage(QWidget* owner) : TNegotiatedList(Spec(), owner) {}

// Fills the record for the intention declarations. The queryOnCreate flag stays false, so building
// the window sends no query; the rows come with 刷新 or through ReloadNegotiatedList.
NegotiatedListKind TIntentionQuoteManage::Spec() {
  NegotiatedListKind k;
  k.key = Key;
  k.caption = "意向申报";
  k.entryKey = TIntentionQuoteInput::Key;
  k.noSelection = "请选择一条申报数据！";
  k.query = 3115;
  k.withdraw = 1138;
  k.duplicates = true;
  k.entry = [] { return static_cast<QWidget*>(new TIntentionQuoteInput()); };
  // The grid handler finds columns by these names: ISNICKED is formatted for this list only,
  // SETTLEMODE for the other one only.
  k.meta = AnsiString(
               "<Meta><BONDID Align=\"center\" Width=\"64\">证券代码</BONDID>"
               "<BONDNAME Align=\"center\" Width=\"90\">证券简称</BONDNAME>"
               "<DIR Align=\"center\" Width=\"64\">买卖方向</DIR>"
               "<PRICE Type=\"number\" Align=\"center\" Width=\"100\">意向申报价格</PRICE>"
               "<VOLUMN Type=\"number\" Align=\"center\" Width=\"100\">意向申报数量</VOLUMN>"
               "<ORDERNO PK=\"ORDERNO\" Type=\"number\" Align=\"center\" Width=\"64\">订单号</ORDERNO>"
               "<ACCOUNT Align=\"center\" Width=\"64\">账户</ACCOUNT>"
               "<FIRM Align=\"center\" Width=\"64\">交易单元号</FIRM>"
               "<ISNICKED Align=\"center\" Width=\"64\">是否匿名</ISNICKED>"
               "<RECEIVER Align=\"center\" Width=\"64\">报价范围</RECEIVER>") +
           kSettlementMeta + "</Meta>";
  return k;
}

TIntentionQuoteManage::TIntentionQuoteManage(QWidget* owner) : TNegotiatedList(Spec(), owner) {}

// The key alone decides which class is created: "PPB" gives the deal quotes, and another key gives
// the intention list. A third kind would need its own branch here.
void ReloadNegotiatedList(const NegotiatedListKind& kind) {
  const TWindowCreator creator = kind.key == TPrivatePlaceBondManage::Key
                                     ? TWindowCreator([] { return static_cast<QWidget*>(new TPrivatePlaceBondManage()); })
                                     : TWindowCreator([] { return static_cast<QWidget*>(new TIntentionQuoteManage()); });
  // Queried explicitly, because a list that was already open is only activated and would still
  // show its old rows.
  if (auto* list = qobject_cast<TNegotiatedList*>(OpenOrActivateWindow(kind.key, creator, true, false)))
    list->RefreshData();
}
