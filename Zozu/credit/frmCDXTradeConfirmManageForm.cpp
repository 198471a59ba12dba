/*
 * Describes an inbox list in one InboxSpec and leaves its running to the base class. Both list
 * buttons go through OpenConfirm, which hands the selected record to TCDXTradeConfirmForm with
 * mode "OK" or "REJECT". The two click methods only press those buttons, so a call from code takes
 * the same path as a user's click.
 */
#include "frmCDXTradeConfirmManageForm.h"

#include "CDXRecords.h"
#include "Messages.h"
#include "frmCDXTradeConfirmForm.h"

namespace {

// The cast holds only while f is a TInboxForm, so this helper belongs to button handlers of an
// inbox spec.
void OpenConfirm(TListForm& f, const char* mode) {
  if (!f.HasSelection()) return ShowInfoOwned(&f, kChooseOneRecord);
  static_cast<TInboxForm&>(f).OpenAnswer<TCDXTradeConfirmForm>(TCDXTradeConfirmForm::Key, mode, f.SelectedRecord());
}

}  // namespace

const InboxSpec& TCDXTradeConfirmManageForm::Spec() {
  static const InboxSpec spec = [] {
    InboxSpec s;
    s.list.caption = "CDX合约协商成交申报确认";
    s.list.width = 780;
    s.list.height = 360;
    s.list.meta = CDXMeta(CDXInboxColumns(), "REQUESTNO");
    s.list.buttonsOnTop = true;
    s.list.captions = {{"STDRATE", "CDX_STDRATE"},
                       {"SETTLE_MODE", "CDX_SETTLEWAY"},
                       {"INTERESTLEVEL", "CDX_INTEREST"},
                       {"FRONTWAY", "CDX_FRONTPAY"},
                       {"PAYWAY", "CDX_PAYMODE"}};
    s.list.buttons = {
        {"TeThemeButton1", "确认(&N)", "", false, "", [](TListForm& f, const AnsiString&) { OpenConfirm(f, "OK"); }},
        {"TeThemeButton3", "拒绝(&D)", "", false, "",
         [](TListForm& f, const AnsiString&) {
           // A record that cannot be opened for rejection is reported here, and the exception does
           // not leave the button's handler.
           try {
             OpenConfirm(f, "REJECT");
           } catch (const std::exception& e) {
             ShowException(e);
           }
         }}};
    s.kind = 'V';
    s.window = "TCDXTradeConfirmManageForm";
    s.lamp = "cdxTradePic";
    s.functionCode = "CDXZDCONFIRM";
    return s;
  }();
  return spec;
}

TCDXTradeConfirmManageForm::TCDXTradeConfirmManageForm(QWidget* owner) : TInboxForm(Spec(), owner) {}

void TCDXTradeConfirmManageForm::TeThemeButton1Click(QObject*) { Button("TeThemeButton1")->click(); }
void TCDXTradeConfirmManageForm::TeThemeButton3Click(QObject*) { Button("TeThemeButton3")->click(); }
