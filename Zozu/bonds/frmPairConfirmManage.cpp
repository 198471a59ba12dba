/*
 * Describes and runs the inbox of combined declarations waiting for confirmation. Spec holds the
 * columns, the button and the notification settings in one shared object, from which the
 * constructor builds the window. The button passes the selected record to the confirm window,
 * which reads its attributes by the column names given here.
 */
#include "frmPairConfirmManage.h"

#include "BaseData.h"
#include "BondLists.h"
#include "XmlGrid.h"
#include "frmPairConfirm.h"

const InboxSpec& TPairConfirmManage::Spec() {
  // Built once on the first call and then shared, so the returned reference stays valid and
  // callers must not expect a fresh copy.
  static const InboxSpec spec = [] {
    InboxSpec s;
    s.list.caption = "合并申报确认管理";
    s.list.width = 766;
    s.list.height = 466;
    // REQUESTNO is the key column. TPairConfirm::LoadRecord reads BONDID, NAME, BCOMPANY, BTRADER,
    // BPRICE, VOLUMN, DIR, MODE and REQUESTNO by these names, so renaming a column here means
    // changing it there too.
    s.list.meta =
        "<Meta><BONDID Align=\"center\" Width=\"64\">证券代码</BONDID><NAME Align=\"center\" Width=\"64\">证券简称</NAME>"
        "<BCOMPANY Align=\"center\" Width=\"64\">中间方</BCOMPANY>"
        "<BTRADER Align=\"center\" Width=\"90\">中间方交易员</BTRADER>"
        "<BPRICE Align=\"center\" Width=\"64\">价格</BPRICE>"
        "<VOLUMN Type=\"number\" Align=\"center\" Width=\"64\">数量</VOLUMN>"
        "<DIR Align=\"center\" Width=\"60\">方向</DIR>"
        "<DATE Visible=\"false\" Align=\"center\" Width=\"64\">申报时间</DATE>"
        "<MODE Align=\"center\" Width=\"64\">结算方式</MODE>"
        "<SPEED Visible=\"false\" Align=\"center\" Width=\"64\">结算速度</SPEED>"
        "<RECNO Align=\"center\" Width=\"64\">订单编号</RECNO>"
        "<REQUESTNO PK=\"REQUESTNO\" Align=\"right\" Width=\"80\" Type=\"number\">要约号</REQUESTNO></Meta>";
    s.list.buttonsOnTop = true;
    s.list.buttons = {{"TeThemeButton1", "确认(&N)", "", true, kChooseOneRecord,
                       [](TListForm& f, const AnsiString&) {
                         // The unchecked cast holds as long as this description serves
                         // TPairConfirmManage windows only.
                         static_cast<TPairConfirmManage&>(f).TeThemeButton1Click(nullptr);
                       }}};
    s.kind = 'O';
    s.window = "TPairConfirmManage";
    s.lamp = "pairPic";
    s.functionCode = "PAIRCONFIRM";
    return s;
  }();
  return spec;
}

TPairConfirmManage::TPairConfirmManage(QWidget* owner) : TInboxForm(Spec(), owner) {
  HideBaseButtons(*this);
  // The confirm window expects codes for DIR and MODE in the record it is given, so captions
  // belong in this display step and not in the data.
  Grid->OnFormat = [](TXMLGrid*, const AnsiString& field, AnsiString& value) {
    if (field == "DIR") value = BaseData().GetCaption("QUOTE_DIRECTION", value, "");
    if (field == "MODE") value = BaseData().GetCaption("PAIR_SETTLEMODE", value, "");
    if (field == "SPEED") value = "T+" + value;
  };
}

// Opens the confirm window for the selected declaration (found by its offer number).
void TPairConfirmManage::TeThemeButton1Click(QObject*) {
  OpenAnswer<TPairConfirm>(TPairConfirm::Key, "OK", SelectedRecord());
}
