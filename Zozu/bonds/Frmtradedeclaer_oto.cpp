/*
 * Runs one entry window in two modes, a new declaration or a change of an existing one, with
 * FModify choosing the command and whether the order number is sent. Values come from the user, a
 * quote or a list row, but travel through the controls in each case, so Check and DeclarationText
 * read one source. The hidden cmp edit holds the counterparty's ID: the company list writes it,
 * and Check compares it with the ID inside the trader code.
 */
#include "Frmtradedeclaer_oto.h"

#include <algorithm>

#include "BaseData.h"
#include "BondConnect.h"
#include "BondLists.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "KitCommon.h"
#include "Messages.h"
#include "Numbers.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "StockString.h"
#include "TextFields.h"
#include "Validators.h"
#include "XmlDom.h"
#include "Frmtrademanage_oto.h"
#include "gbk.h"

namespace {

EntrySpec DeclareSpec() {
  EntrySpec s;
  // The window starts as a new declaration; LoadRecord changes the caption, and Submit picks the
  // command again by mode.
  s.caption = TTradeDeclear_OTOForm::NewKey;
  s.width = 520;
  s.height = 250;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = 1128;
  return s;
}

// The settlement method list must stay unsorted, because DeclarationText sends its position as the
// code. The other lists are read by text or item data, so sorting them does no harm.
TbsSkinComboBox* PickOnly(QWidget* parent, const char* name, bool sorted) {
  auto* box = new TbsSkinComboBox(parent, name);
  box->SetStyle(csDropDownList);
  box->SetSorted(sorted);
  return box;
}

AnsiString Attr(const AnsiString& record, const char* name) { return Trim(GetRootAttribute(record, name, "")); }

}  // namespace

std::map<AnsiString, AnsiString>& TTradeDeclear_OTOForm::AccountSeats() {
  static std::map<AnsiString, AnsiString> seats;
  return seats;
}

TTradeDeclear_OTOForm::TTradeDeclear_OTOForm(QWidget* owner) : TEntryForm(DeclareSpec(), owner) {
  HttpCompanyQuery = new THttpClient(this);
  QWidget* p = ImagePanel1;
  ACCOUNTID = AddField("账户", PickOnly(p, "ACCOUNTID", true));
  ACCOUNTID->OnChange = [this](QObject* s) { ACCOUNTIDChange(s); };
  FIRMID = AddField("席位", UpperEdit(p, "FIRMID", 8, false));
  COMPANY = AddField("对手方", PickOnly(p, "COMPANY", true));
  COMPANY->OnChange = [this](QObject* s) { COMPANYChange(s); };
  TRADERID = AddField("对手方交易员", UpperEdit(p, "TRADERID", 6));
  BONDID = AddField("证券代码", PickOnly(p, "BONDID", true));
  DIR = AddField("买卖方向", NewDirectionBox(p));
  VOLUME = AddField("数量(手)", UpperEdit(p, "VOLUME", 8));
  PRICE = AddField("价格(元)", UpperEdit(p, "PRICE", 10));
  SPEED = AddField("结算速度 T+", UpperEdit(p, "SPEED", 1));
  // A new entry starts with 1, one of the two speeds Check accepts.
  SPEED->SetText("1");
  TYPE = AddField("结算方式", PickOnly(p, "TYPE", false));
  STOCK_SUM = UpperEdit(p, "STOCK_SUM", 0, false);
  STOCK_SUM->hide();
  cmp = new TbsSkinEdit(p, "cmp");
  cmp->hide();
  btn_commit->SetCaption("确定(&N)");
  btn_close->SetCaption("关闭(&C)");

  FillOtoAccounts(ACCOUNTID, AccountSeats());
  ACCOUNTIDChange(ACCOUNTID);
  ForEachListedSecurity([&](mox::StockString& r) {
    const AnsiString status = Trim(r.Item(5)), product = Trim(r.Item(3));
    // Both conditions must hold: status N with product 01 is offered, status N with product 02 is
    // not. A security left out here also cannot be filled in from a quote or a list row.
    if ((status == "N" || status == "S") && (product == "01" || product == "03")) BONDID->Items.Add(Trim(r.Item(1)));
  });
  // No security is preselected, and Check refuses an entry while none is picked.
  BONDID->SetItemIndex(-1);
  FParticipants.LoadParticipants(HttpCompanyQuery);
  const AnsiString own = Trim(GetParticipantIdOfUser());
  std::vector<AnsiString> ids = FParticipants.GetParticipantIds();
  std::sort(ids.begin(), ids.end());
  for (const AnsiString& raw : ids) {
    const AnsiString id = Trim(raw);
    // The own participant and the "ALL" entry are no counterparties. The comparison uses the
    // trimmed ID, while the name is looked up with the ID as it was delivered.
    if (id == "ALL" || id == own) continue;
    // ID 123 with the name X becomes "[123]X". The list is sorted, so the new entry may land
    // anywhere and is searched by its text before its ID is attached.
    COMPANY->Items.Add("[" + id + "]" + FParticipants.GetParticipantName(raw));
    // The entry keeps its participant's ID: two participants of one name stay apart.
    COMPANY->setItemData(COMPANY->Items.IndexOf("[" + id + "]" + FParticipants.GetParticipantName(raw)), FromGbk(id));
  }
  if (COMPANY->Items.Count() > 0) COMPANY->SetItemIndex(0);
  // Brings cmp in line with the initial selection; with an empty list it becomes empty.
  COMPANYChange(COMPANY);
  TYPE->SetItemIndex(BaseData().InitCtrl(TYPE, "BALANCE_TYPE"));
}

// The ID comes from the entry's data and not from its caption, so the caption's layout can change
// without affecting the check.
void TTradeDeclear_OTOForm::COMPANYChange(QObject*) {
  cmp->SetText(COMPANY->ItemIndex() < 0 ? AnsiString() : ToGbk(COMPANY->itemData(COMPANY->ItemIndex()).toString()));
}

void TTradeDeclear_OTOForm::ACCOUNTIDChange(QObject*) { FIRMID->SetText(SeatOf(ACCOUNTID, AccountSeats())); }

// The counterparty of the trader code's characters 2 to 4; none leaves cmp as it was.
void TTradeDeclear_OTOForm::SelectParty(const AnsiString& trader) {
  // Trader "A12345" gives "123". A code shorter than two characters gives no ID and goes straight
  // to the branch without a match.
  const AnsiString id = trader.size() > 1 ? trader.substr(1, 3) : AnsiString();
  const int index = id.empty() ? -1 : COMPANY->findData(FromGbk(id));
  if (index >= 0) {
    COMPANY->SetItemIndex(index);
    COMPANYChange(COMPANY);
  } else {
    // Deselecting may run COMPANYChange, which would empty cmp, so the value is saved and put
    // back. With cmp "456" and an unlisted trader "A12345", the list goes blank, cmp stays "456"
    // and Check refuses the pair until a party is chosen.
    const AnsiString kept = cmp->Text();
    COMPANY->SetItemIndex(-1);
    cmp->SetText(kept);
  }
}

void TTradeDeclear_OTOForm::SetQuoteRecord(const AnsiString& record) {
  // Disabled first, so an exception halfway through the fill leaves the window unable to send a
  // mixture of old and new values.
  btn_commit->setEnabled(false);
  TRADERID->SetText(Attr(record, "TRADERID"));
  // Reads the trader code from the edit, so it has to follow the line that sets it.
  SelectParty(Trim(TRADERID->Text()));
  const int bond = BONDID->Items.IndexOf(Attr(record, "OTO_BOND"));
  BONDID->SetItemIndex(bond);
  const AnsiString dir = Attr(record, "OTO_DIRECT");
  // The declaration takes the other side of the quote: a quote to buy, "B", selects "S". Other
  // values are passed on as an empty code.
  SelectDirection(DIR, dir == "B" ? "S" : dir == "S" ? "B" : "");
  VOLUME->SetText(Attr(record, "OTO_NUM"));
  PRICE->SetText(Attr(record, "OTO_PRICE"));
  SPEED->SetText(Attr(record, "OTO_LIQUIDATE_SPEED"));
  // A method of "0" is passed over, and the list keeps its present selection.
  if (Attr(record, "OTO_LIQUIDATE_METHOD") != "0") SelectMethod(TYPE, Attr(record, "OTO_LIQUIDATE_METHOD"));
  btn_commit->setEnabled(bond >= 0);
}

void TTradeDeclear_OTOForm::LoadRecord(const AnsiString& record) {
  btn_commit->setEnabled(false);
  // From here on Submit sends the modifying command with the order number stored below; no method
  // of this class sets the flag back.
  FModify = true;
  SetCaption(ModifyKey);
  FOrderNo = Attr(record, "ORDERNO");
  VOLUME->SetText(Attr(record, "VOLUME"));
  PRICE->SetText(Attr(record, "PRICE"));
  SPEED->SetText(Attr(record, "SPEED"));
  TRADERID->SetText(Attr(record, "TRADERID"));
  SelectParty(Trim(TRADERID->Text()));
  const int account = ACCOUNTID->Items.IndexOf(Attr(record, "ACCOUNTID"));
  ACCOUNTID->SetItemIndex(account);
  // Set after the account, so the seat stored in the row replaces one that the account's change
  // handler may have filled in.
  FIRMID->SetText(Attr(record, "FIRMID"));
  const int bond = BONDID->Items.IndexOf(Attr(record, "BONDID"));
  BONDID->SetItemIndex(bond);
  SelectDirection(DIR, Attr(record, "DIR"));
  SelectMethod(TYPE, Attr(record, "TYPE"));
  ACCOUNTID->setFocus();
  btn_commit->setEnabled(account >= 0 && bond >= 0);
}

void TTradeDeclear_OTOForm::Check() {
  CheckInput(ACCOUNTID->ItemIndex() >= 0, "请选择账户！");
  // Has to pass before the next check, which cuts characters 2 to 4 out of the code and would fail
  // on an empty text.
  CheckTraderCode(TRADERID->Text(), {"请输入对手方交易员", "对手方交易员必须为6位", "对手方交易员第一位必须为大写字母",
                                     "对手方交易员后5位必须是数字"});
  // Trader "A12345" needs "123" in cmp, so changing only the company or only the trader is caught
  // here.
  CheckInput(Trim(TRADERID->Text()).substr(1, 3) == cmp->Text(), "对手方交易员应该与选择的对手方债券交易参与人代码相符");
  CheckInput(BONDID->ItemIndex() >= 0, "请选择证券代码");
  CheckInput(DIR->ItemIndex() >= 0, "请选择买卖方向");
  const AnsiString volume = Trim(VOLUME->Text()), price = Trim(PRICE->Text()), speed = Trim(SPEED->Text());
  // The format is tested before the conversion, so text that is no number gets this field's own
  // message.
  CheckInteger(volume, "数量不正确");
  CheckInput(StrToInt(volume) > 0, "数量不正确");
  // Counts characters, not value: "000000100" has nine and is refused.
  CheckInput(volume.size() <= 8, "数量最大支持8位整数");
  CheckNotEmpty(price, "请输入价格");
  CheckFloat(price, "价格不正确");
  CheckInput(StrToFloat(price) > 0, "价格不正确");
  // 123456.789 just fits; 1234567 has too many whole digits and 1.2345 too many decimals.
  CheckDigitRule(price, 6, 3, "价格最大支持6位整数和3位小数");
  CheckInteger(speed, "结算速度不正确");
  CheckInput(StrToInt(speed) == 0 || StrToInt(speed) == 1, "结算速度不正确");
  CheckInput(TYPE->ItemIndex() >= 0, "请选择结算方式！");
}

AnsiString TTradeDeclear_OTOForm::DeclarationText() const {
  // The order is positional. A new declaration leaves the order number empty but keeps its place,
  // and the first settlement method is sent as 1. An example is
  // "019547~B~1~A12345~12345~A1~100.5~10~~1~".
  const std::vector<AnsiString> fields = {Trim(BONDID->Text()), DirectionCode(DIR), Trim(SPEED->Text()),
                                          Trim(TRADERID->Text()), Trim(FIRMID->Text()), Trim(ACCOUNTID->Text()),
                                          Trim(PRICE->Text()), Trim(VOLUME->Text()), FModify ? FOrderNo : AnsiString(),
                                          std::to_string(TYPE->ItemIndex() + 1)};
  return TildeEndedFields(fields);
}

AnsiString TTradeDeclear_OTOForm::Submit(const AnsiString&) {
  FResultXml = DeclarationText();
  return SendDeclaration(http, FModify ? 1131 : 1128, FResultXml);
}

// The success box and closing; an empty reply brings up the list, loaded again.
void TTradeDeclear_OTOForm::Succeeded(const AnsiString& reply) {
  // This window is closed by the call, so the lines after it use none of its members.
  if (!CloseSaved(this, FModify, reply)) return;
  QWidget* w = OpenOrActivateWindow(TTradeManage_OTOForm::Key,
                                    [] { return static_cast<QWidget*>(new TTradeManage_OTOForm()); }, true, false);
  // A list that was already open is only activated above, so it is asked to load here.
  if (auto* list = qobject_cast<TTradeManage_OTOForm*>(w)) list->TeButton1Click(nullptr);
}
