#include "frmPairManage.h"

#include "BaseData.h"
#include "BondLists.h"
#include "KitCommon.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmPairInput.h"

namespace {

TPairManage& Self(TListForm& f) { return static_cast<TPairManage&>(f); }

ListSpec PairManageSpec() {
  ListSpec s;
  s.caption = "合并申报管理-中间方";
  s.width = 814;
  s.height = 503;
  s.meta =
      "<Meta><ORDERNO Type=\"number\" PK=\"REQUESTNO\" Align=\"center\" Width=\"64\">申报编号</ORDERNO>"
      "<DATE Align=\"center\" Width=\"64\">申报时间</DATE><BONDID Align=\"center\" Width=\"64\">证券代码</BONDID>"
      "<NAME Align=\"center\" Width=\"64\">证券简称</NAME>"
      "<VOLUMN Type=\"number\" Align=\"center\" Width=\"64\">数量</VOLUMN>"
      "<BCOMPANY Align=\"center\" Width=\"64\">买入方</BCOMPANY>"
      "<BTRADER Align=\"center\" Width=\"90\">买入方交易员</BTRADER>"
      "<BPRICE Align=\"center\" Width=\"64\">买入方价格</BPRICE>"
      "<SCOMPANY Align=\"center\" Width=\"64\">卖出方</SCOMPANY>"
      "<STRADER Align=\"center\" Width=\"90\">卖出方交易员</STRADER>"
      "<SPRICE Align=\"center\" Width=\"64\">卖出方价格</SPRICE><MODE Align=\"center\" Width=\"64\">结算方式</MODE>"
      "<SPEED Visible=\"false\" Align=\"center\" Width=\"64\">结算速度</SPEED></Meta>";
  s.query.request.number = 3198;
  s.query.request.wait = false;  // without the wait window
  s.query.fieldRows = true;
  s.showOnLoad = false;
  s.buttonsOnTop = true;
  s.buttons = {
      {"btnNew", "新增(&N)", "", false, "", [](TListForm& f, const AnsiString&) { Self(f).btnNewClick(nullptr); }},
      {"btDel", "撤销(&D)", "", true, "请选择一条报价数据！",
       [](TListForm& f, const AnsiString&) { Self(f).btDelClick(nullptr); }},
      {"btQuery", "刷新&R)", "", false, "", [](TListForm& f, const AnsiString&) { Self(f).btQueryClick(nullptr); }},
  };
  return s;
}

}  // namespace

TPairManage::TPairManage(QWidget* owner) : TListForm(PairManageSpec(), owner) {
  Grid->OnFormat = [](TXMLGrid*, const AnsiString& field, AnsiString& value) {
    if (field == "MODE") value = BaseData().GetCaption("PAIR_SETTLEMODE", value, "");
    if (field == "SPEED") value = "T+" + value;
  };
  // A declaration's day and time of day show whole.
  WidenToValues(Grid, {{"DATE", kLongestMoment}});
  Guard(this, [this] { Refresh(); });
  // On opening the first row counts as selected; after that only a click chooses: a reload
  // keeps the chosen declaration while it is listed and chooses none once it is gone.
  SelectCurrentRow(*this);
}

AnsiString TPairManage::RequestText() { return GetParticipantIdOfUser(); }

void TPairManage::btnNewClick(QObject*) {
  OpenOrActivateWindow(TPairInput::Key, [] { return static_cast<QWidget*>(new TPairInput()); }, true, false);
}

// Cancels the selected declaration by its security and number: its row goes, then the list
// is asked again.
void TPairManage::btDelClick(QObject*) {
  const AnsiString msg =
      GetRootAttribute(SelectedRecord(), "BONDID", "") + "~" + GetRootAttribute(SelectedRecord(), "ORDERNO", "");
  if (WithdrawSelected(*this, 1251, msg)) RefreshData();
}

void TPairManage::ShowReply(const AnsiString& reply, bool allowDuplicates) {
  const bool chosen = HasSelection();
  Grid->Clear();
  if (!chosen) Grid->ChooseKey("");  // the rows shown choose no record by themselves
  if (!reply.empty()) Grid->AppendFieldRecords(reply, allowDuplicates);
}
