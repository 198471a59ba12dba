/*
 * Describes the inbox of tri-party declarations waiting for the firm's answer. The window has no
 * logic of its own: one InboxSpec gives TInboxForm the columns, the code translations and two
 * buttons, which open the same answer form in the mode "OK" or "REJECT" with the chosen record.
 * That form reads attributes named like the columns, so renaming one here means changing its
 * LoadRecord too.
 */
#include "Frmsftradeconfirmmanage_sf.h"

#include "Controls.h"
#include "Frmsftradedeclareconfirm.h"

// Built once, on the first call, and shared by every caller afterwards. Being static, it can be
// called for the base-class argument before the window itself exists.
const InboxSpec& TTradeConfirmManage_SFForm::Spec() {
  static const InboxSpec spec = [] {
    InboxSpec s;
    s.list.caption = "三方回购协商成交确认";
    s.list.width = 766;
    s.list.height = 466;
    // COMBINATION and REQUESTNO are hidden but needed: the answer form builds its collateral rows
    // from the first and sends back the second, which is also the row key.
    s.list.meta =
        "<Meta><DIR Width=\"90\" Align=\"center\">回购方向</DIR>"
        "<RATIO Type=\"number\" Width=\"90\" Align=\"right\">回购利率(%)</RATIO>"
        "<DATELIMIT Type=\"number\" Width=\"90\" Align=\"right\">回购期限(天)</DATELIMIT>"
        "<ZHG_TRADERNAME Width=\"90\" Align=\"center\">对手方交易员</ZHG_TRADERNAME>"
        "<ZHG_SUPPNAME Width=\"80\" Align=\"center\">对手方债券交易参与人</ZHG_SUPPNAME>"
        "<HG_FIRSTDATE Type=\"date\" Width=\"90\" Align=\"center\">首次结算日</HG_FIRSTDATE>"
        "<HG_ENDDATE Type=\"date\" Width=\"90\" Align=\"center\">回购到期日</HG_ENDDATE>"
        "<HG_BEGINDATE Type=\"date\" Width=\"90\" Align=\"center\">到期结算日</HG_BEGINDATE>"
        "<TAKE_DATE Width=\"110\" Align=\"center\">实际占款天数(天)</TAKE_DATE>"
        "<ZHGSETTLE Width=\"170\" Align=\"center\">违约后担保品是否由质权人处置</ZHGSETTLE>"
        "<MONEY Width=\"110\" Align=\"center\">回购金额(元)</MONEY>"
        "<MATURITY Width=\"110\" Align=\"center\">到期结算金额(元)</MATURITY>"
        "<INTEREST Width=\"110\" Align=\"center\">应计利息(元)</INTEREST>"
        "<NAME Width=\"110\" Align=\"center\">账户名称</NAME>"
        "<INVESRER Width=\"110\" Align=\"center\">对手方投资者名称</INVESRER>"
        "<PRODUCTER Width=\"110\" Align=\"center\">对手方产品委托人</PRODUCTER>"
        "<LIMIT Width=\"110\" Align=\"center\">对手方杠杆运作限制</LIMIT>"
        "<BKT_COUNT Width=\"110\" Align=\"center\">篮子记录数</BKT_COUNT>"
        "<BASKET Width=\"110\" Align=\"center\">篮子编码</BASKET>"
        "<HG_RECORD_NUM Type=\"number\" Width=\"90\" Align=\"right\">质押券记录数</HG_RECORD_NUM>"
        "<COMBINATION Visible=\"false\">"
        "质押券代码+质押券简称(元)+质押券数量(千元面额)+质押券全价估值(元)+质押券担保价值(元)</COMBINATION>"
        "<CLAUSE Width=\"110\" Align=\"center\">补充约定</CLAUSE>"
        "<HG_ORDERNO Type=\"number\" Width=\"80\" Align=\"right\">订单编号</HG_ORDERNO>"
        "<REQUESTNO Type=\"number\" PK=\"REQUESTNO\" Width=\"80\" Align=\"right\" Visible=\"false\">要约号</REQUESTNO>"
        "</Meta>";
    s.list.buttonsOnTop = true;
    s.list.keepsLeftRecord = true;  // the last clicked record, even after a push removed it
    // These translations serve the list. The answer form compares DIR with "B" and looks up
    // ZHGSETTLE itself, so it needs the codes and not the captions.
    s.list.captions = {{"DIR", "BOND_DIR_HG"}, {"ZHGSETTLE", "IS_BASE_STOCK"}};
    s.list.buttons = {
        {"TeThemeButton1", "确认(&N)", "", true, kChooseOneRecord,
         [](TListForm& f, const AnsiString& record) {
           // The cast is unchecked; it holds because the constructor below hands this spec to a
           // TInboxForm.
           auto* w = static_cast<TInboxForm&>(f).OpenAnswer<TSFTradeDeclareConfirmForm>(
               TSFTradeDeclareConfirmForm::ConfirmKey, "OK", record);
           // OpenAnswer may give no window, hence the test. Disabling the unit only bars the user:
           // ACCOUNTIDChange still fills it and RequestText still sends it.
           if (w) w->FIRMID->setEnabled(false);
         }},
        {"TeThemeButton3", "拒绝(&D)", "", true, kChooseOneRecord,
         [](TListForm& f, const AnsiString& record) {
           auto* w = static_cast<TInboxForm&>(f).OpenAnswer<TSFTradeDeclareConfirmForm>(
               TSFTradeDeclareConfirmForm::RejectKey, "REJECT", record);
           if (w) {
             w->FIRMID->setEnabled(false);
             // A rejection sends only the request number, so the pledgee is of no use in this
             // mode.
             w->edtUserName->setEnabled(false);
           }
         }},
    };
    s.kind = 'B';
    s.window = "TTradeConfirmManage_SFForm";
    s.lamp = "sfpic";
    s.functionCode = "SFCJSBGLCONFIRM";
    return s;
  }();
  return spec;
}

TTradeConfirmManage_SFForm::TTradeConfirmManage_SFForm(QWidget* owner) : TInboxForm(Spec(), owner) {}
