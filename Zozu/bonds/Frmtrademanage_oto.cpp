/*
 * Shows the declarations in a list and routes its four buttons: two open the entry window, one
 * cancels the selected row and one loads the list again. The specification names the buttons and
 * their callbacks, which cast back to this class. The entry window in turn opens this list after a
 * successful save, so each of the two classes knows the other.
 */
#include "Frmtrademanage_oto.h"

#include "BondConnect.h"
#include "BondLists.h"
#include "Frmtradedeclaer_oto.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "XmlDom.h"
#include "XmlGrid.h"

namespace {

// Unchecked cast, valid only because the specification below is used by this class's constructor
// alone.
TTradeManage_OTOForm& Self(TListForm& f) { return static_cast<TTradeManage_OTOForm&>(f); }

const char kNoSelection[] = "请选择一条申报数据！";

ListSpec TradeManageSpec() {
  ListSpec s;
  s.caption = "债市互联成交申报";
  s.width = 760;
  s.height = 360;
  s.meta =
      "<Meta><BONDID Align=\"center\" Width=\"75\">证券代码</BONDID>"
      "<BOND_NAME Align=\"center\" Width=\"75\">证券名称</BOND_NAME><DIR Align=\"center\" Width=\"75\">买卖方向</DIR>"
      "<VOLUME Type=\"number\" Align=\"right\" Width=\"75\">数量(手)</VOLUME>"
      "<PRICE Type=\"number\" Align=\"right\" Width=\"75\">价格(元)</PRICE>"
      "<SPEED Align=\"center\" Width=\"75\">结算速度</SPEED><TYPE Align=\"center\" Width=\"75\">结算方式</TYPE>"
      "<COMPANY Align=\"center\" Width=\"75\">对手方</COMPANY>"
      "<TRADERID Align=\"center\" Width=\"75\">对手方交易员</TRADERID>"
      "<ACCOUNTID Visible=\"false\">账户</ACCOUNTID><FIRMID Visible=\"false\">席位</FIRMID>"
      "<ORDERNO PK=\"ORDERNO\" Visible=\"false\">订单号</ORDERNO></Meta>";
  s.query.request.number = 3096;
  s.query.request.wait = false;  // without the wait window
  s.query.fieldRows = true;      // values escaped: "&" and "<" show as sent
  s.showOnLoad = false;
  s.keepsLeftRecord = true;  // a second 撤销 repeats the declaration just cancelled
  s.buttonsOnTop = true;
  // 修改 and 撤销 act on a selected row and so carry the message for a missing selection; 新增 and 刷新
  // work without one.
  s.buttons = {
      {"TeThemeButton1", "新增(&N)", "", false, "",
       [](TListForm& f, const AnsiString&) { Self(f).TeThemeButton1Click(nullptr); }},
      {"TeThemeButton2", "修改(&M)", "", true, kNoSelection,
       [](TListForm& f, const AnsiString&) { Self(f).TeThemeButton2Click(nullptr); }},
      {"TeThemeButton3", "撤销(&D)", "", true, kNoSelection,
       [](TListForm& f, const AnsiString&) { Self(f).TeThemeButton3Click(nullptr); }},
      {"TeButton1", "刷新(&R)", "", false, "", [](TListForm& f, const AnsiString&) { Self(f).TeButton1Click(nullptr); }},
  };
  return s;
}

// Windows are found by key, so a new declaration and a modification can be open side by side
// although both are of one class. The result is null if the window under the key is of another
// class.
TTradeDeclear_OTOForm* OpenEntry(const AnsiString& key) {
  return qobject_cast<TTradeDeclear_OTOForm*>(
      OpenOrActivateWindow(key, [] { return static_cast<QWidget*>(new TTradeDeclear_OTOForm()); }, true, false));
}

}  // namespace

TTradeManage_OTOForm::TTradeManage_OTOForm(QWidget* owner) : TListForm(TradeManageSpec(), owner) {
  HideBaseButtons(*this);
  ShowOtoCells(Grid);
  // 修改 only while the list holds rows.
  Grid->OnDataChange = [this](TXMLGrid*) { Button("TeThemeButton2")->setEnabled(!Grid->IsEmpty()); };
  // Disabled until the grid reports data, so a failed first load leaves it disabled.
  Button("TeThemeButton2")->setEnabled(false);
  // Runs after the data handler is set; otherwise the rows of this first load would not enable 修改.
  Guard(this, [this] { Refresh(); });
  SelectCurrentRow(*this);
}

void TTradeManage_OTOForm::TeThemeButton1Click(QObject*) { OpenEntry(TTradeDeclear_OTOForm::NewKey); }

void TTradeManage_OTOForm::TeThemeButton2Click(QObject*) {
  // The mode is set by loading the record, not by the key. If the modifying window is already
  // open, the selected row replaces what was entered there.
  if (TTradeDeclear_OTOForm* entry = OpenEntry(TTradeDeclear_OTOForm::ModifyKey)) entry->LoadRecord(SelectedRecord());
}

// Cancels the selected declaration by its security and order number; its row goes at once,
// the list is not loaded again.
void TTradeManage_OTOForm::TeThemeButton3Click(QObject*) {
  // Security 019547 with order 5001 gives "019547~5001".
  WithdrawSelected(*this, 1132,
                   GetRootAttribute(SelectedRecord(), "BONDID", "") + "~" + GetRootAttribute(SelectedRecord(), "ORDERNO", ""));
}
