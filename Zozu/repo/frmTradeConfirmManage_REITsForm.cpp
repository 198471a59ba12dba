/*
 * Describes one inbox as data and leaves the running of it to the base class. Spec builds the
 * column layout, the buttons and the notification settings, and the constructor passes them to
 * TInboxForm. The only behaviour added here is in the two button handlers, which open the same
 * confirm form and differ just in the mode string.
 */
#include "frmTradeConfirmManage_REITsForm.h"

#include "Frmtradedeclearreitsconfirm.h"

// The lambda runs once, on the first call; later calls return the same object, so a reference to
// it stays valid while the program runs.
const InboxSpec& TTradeConfirmManage_REITsForm::Spec() {
  static const InboxSpec spec = [] {
    InboxSpec s;
    s.list.caption = "REITs协议回购成交申报确认";
    s.list.width = 766;
    s.list.height = 466;
    s.list.meta =
        "<Meta><DIR Width=\"90\">回购方向</DIR><RATIO Type=\"number\" Width=\"90\">回购利率(%)</RATIO>"
        "<DATELIMIT Type=\"number\" Width=\"90\">回购期限(天)</DATELIMIT><ZHG_TRADERNAME Width=\"90\">对手方交易员</ZHG_TRADERNAME>"
        "<ZHG_SUPPNAME Width=\"80\">对手方</ZHG_SUPPNAME><HG_FIRSTDATE Type=\"date\" Width=\"90\">首次结算日</HG_FIRSTDATE>"
        "<HG_ENDDATE Type=\"date\" Width=\"90\">回购到期日</HG_ENDDATE><HG_BEGINDATE Type=\"date\" Width=\"90\">到期结算日</HG_BEGINDATE>"
        "<HG_ACTUAL_DATE Type=\"number\" Width=\"90\">实际占款天数</HG_ACTUAL_DATE>"
        "<HG_RECORD_NUM Type=\"number\" Width=\"90\">质押券数</HG_RECORD_NUM><COMBINATION Visible=\"false\"> </COMBINATION>"
        "<CLAUSE Width=\"110\">补充条款</CLAUSE><NAME Width=\"110\">账户名称</NAME>"
        "<TIME_LIMIT Visible=\"false\">限售期</TIME_LIMIT><HG_ORDERNO Type=\"number\" Width=\"80\">订单编号</HG_ORDERNO>"
        "<REQUESTNO Type=\"number\" Width=\"80\" PK=\"REQUESTNO\">要约号</REQUESTNO></Meta>";
    s.list.buttonsOnTop = true;
    s.list.keepsLeftRecord = true;  // the selected record is not cleared when rows are removed
    s.list.captions = {{"DIR", "BOND_DIR_HG"}};
    // Binds the mode now and receives the form and record at click time. The static downcast holds
    // because this spec is handed to a TInboxForm constructor, and the captured pointer stays
    // valid because both modes are string literals.
    auto answer = [](const char* mode) {
      return [mode](TListForm& f, const AnsiString& record) {
        static_cast<TInboxForm&>(f).OpenAnswer<TTradeDeclearREITsConfirmForm>(TTradeDeclearREITsConfirmForm::Key, mode,
                                                                                record);
      };
    };
    s.list.buttons = {{"TeThemeButton1", "确认(&N)", "", true, kChooseOneRecord, answer("OK")},
                      {"TeThemeButton3", "拒绝(&D)", "", true, kChooseOneRecord, answer("REJECT")}};
    s.kind = 'U';
    s.window = "TTradeConfirmManage_REITsForm";
    s.lamp = "rspic";
    s.functionCode = "CJSBGLCONFIRMRS";
    return s;
  }();
  return spec;
}

TTradeConfirmManage_REITsForm::TTradeConfirmManage_REITsForm(QWidget* owner) : TInboxForm(Spec(), owner) {}
