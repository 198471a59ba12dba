/*
 * Fills a window from one inbox record and builds the confirmation from what the controls then
 * show. The constructor creates the controls and loads the accounts; LoadRecord has to follow it,
 * since it supplies the security and the request number that RequestText sends. The seat is
 * derived from the chosen account through a table shared by all windows of the class.
 */
#include "Frmtradeconfirm_oto.h"

#include "BaseData.h"
#include "BondConnect.h"
#include "BondLists.h"
#include "Exceptions.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "Validators.h"
#include "XmlDom.h"

namespace {

AnswerSpec ConfirmSpec() {
  AnswerSpec s;
  s.form.caption = "债市互联成交申报确认";
  s.form.width = 520;
  s.form.height = 250;
  s.form.columns = 2;
  s.form.path = servlet::kQuote;
  s.accept = 1129;
  s.okButton = "确定(&O)";
  s.okCaption = "债市互联成交申报确认";
  return s;
}

// A drop-down list shows only text that is one of its items, so LoadRecord adds the record's value
// as an item before selecting it.
TbsSkinComboBox* Shown(QWidget* parent, const char* name) {
  auto* box = new TbsSkinComboBox(parent, name);
  box->SetStyle(csDropDownList);
  box->setEnabled(false);
  return box;
}

}  // namespace

std::map<AnsiString, AnsiString>& TTradeConfirm_OTOForm::AccountSeats() {
  static std::map<AnsiString, AnsiString> seats;
  return seats;
}

TTradeConfirm_OTOForm::TTradeConfirm_OTOForm(QWidget* owner) : TAnswerForm(ConfirmSpec(), owner) {
  QWidget* p = ImagePanel1;
  ACCOUNTID = AddOwnInput("账户", new TbsSkinComboBox(p, "ACCOUNTID"));
  ACCOUNTID->SetStyle(csDropDownList);
  ACCOUNTID->SetSorted(true);
  ACCOUNTID->OnChange = [this](QObject* s) { ACCOUNTIDChange(s); };
  FIRMID = AddField("席位", UpperEdit(p, "FIRMID", 8, false));
  COMPANY = AddField("对手方", Shown(p, "COMPANY"));
  TRADERID = AddField("对手方交易员", UpperEdit(p, "TRADERID", 6, false));
  BONDID = AddField("证券代码", Shown(p, "BONDID"));
  DIR = AddField("买卖方向", NewDirectionBox(p));
  DIR->setEnabled(false);
  VOLUME = AddField("数量(手)", UpperEdit(p, "VOLUME", 8, false));
  PRICE = AddField("价格(元)", UpperEdit(p, "PRICE", 10, false));
  SPEED = AddField("结算速度 T+", UpperEdit(p, "SPEED", 1, false));
  TYPE = AddField("结算方式", Shown(p, "TYPE"));
  STOCK_SUM = UpperEdit(p, "STOCK_SUM", 0, false);
  STOCK_SUM->hide();
  btn_commit->SetCaption("确定(&O)");
  btn_close->SetCaption("关闭(&C)");
  FillOtoAccounts(ACCOUNTID, AccountSeats());
  // Called by hand after the accounts and the seat table are filled, so the seat matches the
  // initial account before the user touches the list.
  ACCOUNTIDChange(ACCOUNTID);
  // The settlement methods have to be in the list before LoadRecord can select one by its code.
  TYPE->SetItemIndex(BaseData().InitCtrl(TYPE, "BALANCE_TYPE"));
}

void TTradeConfirm_OTOForm::ACCOUNTIDChange(QObject*) { FIRMID->SetText(SeatOf(ACCOUNTID, AccountSeats())); }

// The inbox row's fields; the account and seat keep what they hold.
void TTradeConfirm_OTOForm::LoadRecord(const AnsiString& record) {
  XmlNode r = CreateDOM(record).DocumentElement();
  // Checked before the first control is written, so a record without a root leaves the window as
  // it was.
  if (r.IsNull()) throw AppException("XmlToCtrls: root is null!");
  auto attr = [&](const char* name) { return Trim(r.GetAttribute(name)); };
  FRequestNo = attr("REQUESTNO");
  VOLUME->SetText(attr("VOLUME"));
  PRICE->SetText(attr("PRICE"));
  SPEED->SetText(attr("SPEED"));
  TRADERID->SetText(attr("TRADERID"));
  for (auto [box, field] : {std::pair{COMPANY, "COMPANY"}, std::pair{BONDID, "BONDID"}}) {
    // Clearing first keeps a single item when a second record is loaded into the same window.
    box->Items.Clear();
    box->Items.Add(attr(field));
    box->SetItemIndex(0);
  }
  SelectDirection(DIR, attr("DIR"));
  SelectMethod(TYPE, attr("TYPE"));
  ACCOUNTID->setFocus();
}

void TTradeConfirm_OTOForm::Check() { CheckInput(ACCOUNTID->ItemIndex() >= 0, "请选择账户！"); }

// The argument is ignored: one text serves the request. Security 019547, seat 12345, account A1
// and request 77 give "019547~12345~A1~77~" and then the direction code.
AnsiString TTradeConfirm_OTOForm::RequestText(bool) {
  return Trim(BONDID->Text()) + "~" + Trim(FIRMID->Text()) + "~" + Trim(ACCOUNTID->Text()) + "~" + FRequestNo + "~" +
         DirectionCode(DIR);
}

// The inbox row stays until the server pushes its removal.
void TTradeConfirm_OTOForm::Succeeded(const AnsiString&) {
  ShowInfoOwned(this, Answers().accepted);
  close();
}
