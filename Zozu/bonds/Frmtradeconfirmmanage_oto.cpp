/*
 * Describes an inbox list once and answers its two buttons for the selected record. Confirming
 * passes the whole record to the answer window, which sends its own request; refusing sends a
 * short text from here. The button callbacks receive the base list type and reach the handlers
 * through a cast.
 */
#include "Frmtradeconfirmmanage_oto.h"

#include "BondConnect.h"
#include "BondLists.h"
#include "Frmtradeconfirm_oto.h"
#include "HttpClient.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "XmlDom.h"
#include "XmlGrid.h"

namespace {

// The cast is unchecked, so these callbacks may only be given a form of this class.
TTradeConfirmManage_OTOForm& Self(TListForm& f) { return static_cast<TTradeConfirmManage_OTOForm&>(f); }

}  // namespace

const InboxSpec& TTradeConfirmManage_OTOForm::Spec() {
  // Built on the first call and kept for the run, so the returned reference stays valid for each
  // window made from it.
  static const InboxSpec spec = [] {
    InboxSpec s;
    s.list.caption = "债市互联成交申报确认";
    s.list.width = 760;
    s.list.height = 360;
    s.list.meta =
        "<Meta><BONDID Align=\"center\" Width=\"75\">证券代码</BONDID>"
        "<BOND_NAME Align=\"center\" Width=\"75\">证券名称</BOND_NAME><DIR Align=\"center\" Width=\"75\">买卖方向</DIR>"
        "<VOLUME Type=\"number\" Align=\"right\" Width=\"75\">数量(手)</VOLUME>"
        "<PRICE Type=\"number\" Align=\"right\" Width=\"75\">价格(元)</PRICE>"
        "<SPEED Align=\"center\" Width=\"75\">结算速度</SPEED><TYPE Align=\"center\" Width=\"75\">结算方式</TYPE>"
        "<COMPANY Align=\"center\" Width=\"75\">对手方</COMPANY>"
        "<TRADERID Align=\"center\" Width=\"75\">对手方交易员</TRADERID>"
        "<ORDERNO Visible=\"false\">订单号</ORDERNO>"
        "<REQUESTNO PK=\"REQUESTNO\" Visible=\"false\">要约号</REQUESTNO></Meta>";
    s.list.buttonsOnTop = true;
    s.list.buttons = {{"TeThemeButton1", "确认(&N)", "", true, kChooseOneRecord,
                       [](TListForm& f, const AnsiString&) { Self(f).TeThemeButton1Click(nullptr); }},
                      {"TeThemeButton3", "拒绝(&D)", "", true, kChooseOneRecord,
                       [](TListForm& f, const AnsiString&) { Self(f).TeThemeButton3Click(nullptr); }}};
    s.kind = 'T';
    s.window = "TTradeConfirmManage_OTOForm";
    s.lamp = "OTOpic";
    return s;
  }();
  return spec;
}

TTradeConfirmManage_OTOForm::TTradeConfirmManage_OTOForm(QWidget* owner) : TInboxForm(Spec(), owner) {
  HideBaseButtons(*this);
  ShowOtoCells(Grid);
}

void TTradeConfirmManage_OTOForm::TeThemeButton1Click(QObject*) {
  OpenAnswer<TTradeConfirm_OTOForm>(TTradeConfirm_OTOForm::Key, "OK", SelectedRecord());
}

// Refuses the selected declaration after the question; the row goes when the server pushes
// its removal.
void TTradeConfirmManage_OTOForm::TeThemeButton3Click(QObject*) {
  // An answer other than OK leaves before the request is built, so nothing is sent.
  if (CurrentMessageService().Show(this, "是否要拒绝该条数据？", "提示！", MessageKind::OkCancel) != MessageOk) return;
  // Security 019547 with request 77 gives "019547~77"; unlike the confirmation, no seat or account
  // is included.
  const AnsiString text =
      GetRootAttribute(SelectedRecord(), "BONDID", "") + "~" + GetRootAttribute(SelectedRecord(), "REQUESTNO", "");
  // Switched to synchronous before sending, so the message at the end appears after the exchange
  // and not while it is still running.
  http->SetAsync(false);
  http->SetParameter("msg", text);
  http->SetParameter("cmd", "1130");
  http->SendQuiet(servlet::kQuote, text);
  ShowInfoOwned(this, "拒绝成功！");
}
