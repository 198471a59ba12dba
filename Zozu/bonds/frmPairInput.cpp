/*
 * Lets the middle party enter a combined declaration with one buying and one selling side. The
 * constructor loads the participants and fills both party lists; FormShow fills the securities.
 * Most choices follow from typing: the security sets name, price type and settlement mode, and a
 * trader code selects its participant. CheckFields must pass before DeclarationText is sent, and
 * after success the window closes and the list of declarations is fetched and shown.
 */
#include "frmPairInput.h"

#include <QFormLayout>
#include <QHBoxLayout>

#include <algorithm>

#include "BaseData.h"
#include "BondLists.h"
#include "Bondholder.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "HttpClient.h"
#include "KitCommon.h"
#include "Messages.h"
#include "Numbers.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "Validators.h"
#include "XmlGrid.h"
#include "frmPairManage.h"
#include "gbk.h"

namespace {

EntrySpec PairInputSpec() {
  EntrySpec s;
  s.caption = "合并申报-中间方";
  s.width = 610;
  s.height = 452;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = 1250;
  // Succeeded shows this text from the spec.
  s.success = "新增成功！";
  return s;
}

TbsSkinComboBox* PartyBox(QWidget* parent, const char* name) {
  auto* box = new TbsSkinComboBox(parent, name);
  box->SetStyle(csDropDownList);
  box->SetSorted(true);
  // Disabled from the start: the party boxes are set through the trader codes, and the settlement
  // mode box, built here too, is enabled by BONDIDChange when the security leaves a choice.
  box->setEnabled(false);
  return box;
}

// A price of the declaration: a number above zero with at most 3 decimals and 6 integer digits.
void CheckPrice(const AnsiString& text, const AnsiString& word) {
  CheckFloat(text, word + text + "不是正确的数值！");
  const float value = static_cast<float>(StrToFloat(text));
  const size_t dot = text.find('.');
  // The decimals are counted in the text, not in the number: in "102.355" the point is at position
  // 3 of 7 characters, which leaves 3 decimals and passes, while "102.3555" has 4 and fails.
  if (dot != AnsiString::npos)
    CheckInput(value > 0 && text.size() - dot - 1 <= 3, word + "大于零,并且小数点后最多为3位小数！");
  else
    CheckInput(value > 0, word + "必须大于零！");
  // The point's position is the count of characters before it; without a point the whole length
  // counts, so "1234567" fails.
  CheckInput((dot == AnsiString::npos ? text.size() : dot) <= 6, word + "最大支持6位整数和3位小数");
}

}  // namespace

TPairInput::TPairInput(QWidget* owner) : TEntryForm(PairInputSpec(), owner) {
  HttpQuery = new THttpClient(this);
  HttpCompanyQuery = new THttpClient(this);
  accountHttp = new THttpClient(this);
  QWidget* p = ImagePanel1;
  BONDID = AddField("证券代码", new TbsSkinComboBox(p, "BONDID"));
  // The security may be typed as well as chosen, so CheckFields compares the text with the listed
  // entries.
  BONDID->SetStyle(csDropDown);
  BONDID->SetSorted(true);
  BONDID->OnChange = [this](QObject* s) { BONDIDChange(s); };
  edtNBondName = AddField("证券简称", UpperEdit(p, "edtNBondName", 15, false));
  // Security names keep their own case; this edit would otherwise be set up for capitals.
  edtNBondName->SetCharCase(ecNormal);
  ACCOUNTID = AddField("证券账户", UpperEdit(p, "ACCOUNTID", 11));
  FIRMID = AddField("交易单元号", new TbsSkinEdit(p, "FIRMID"));
  FIRMID->SetMaxLength(5);
  ABSPRICE = AddField("价格类型", new TbsSkinEdit(p, "ABSPRICE"));
  ABSPRICE->SetMaxLength(30);
  ABSPRICE->setEnabled(false);
  QTY = AddField("成交数量(千元面额)", UpperEdit(p, "QTY", 10));
  BPRICE = AddField("本方买入价格(元)", new TbsSkinEdit(p, "BPRICE"));
  BPRICE->SetMaxLength(10);
  SPRICE = AddField("本方卖出价格(元)", new TbsSkinEdit(p, "SPRICE"));
  SPRICE->SetMaxLength(10);
  settleMode = AddField("结算方式", PartyBox(p, "settleMode"));
  // The parties, each in its group: the trader code typed, its participant shown.
  auto group = [&](const char* name, const char* caption, const char* side, TbsSkinComboBox*& party,
                   TbsSkinEdit*& trader, const char* partyName, const char* traderName) {
    auto* box = new TbsSkinGroupBox(p, name);
    box->SetCaption(caption);
    auto* form = new QFormLayout(box);
    party = PartyBox(box, partyName);
    trader = UpperEdit(box, traderName, 6);
    auto* partyLabel = new TLabel(box, "");
    partyLabel->SetCaption(AnsiString(side) + "债券交易参与人");
    auto* traderLabel = new TLabel(box, "");
    traderLabel->SetCaption(AnsiString(side) + "交易员");
    form->addRow(partyLabel, party);
    form->addRow(traderLabel, trader);
    AddField("", box, true);
  };
  group("bsSkinGroupBox1", "买入方", "买入方", BCOMPANY, BTRADER, "BCOMPANY", "BTRADER");
  group("bsSkinGroupBox2", "卖出方", "卖出方", SCOMPANY, STRADER, "SCOMPANY", "STRADER");
  // Wired after both groups are built, because the trader edits do not exist before.
  BTRADER->OnChange = [this](QObject* s) { BTRADERChange(s); };
  STRADER->OnChange = [this](QObject* s) { STRADERChange(s); };
  bsSkinButton1 = NewAccountNameButton(*this, [this] { bsSkinButton1Click(nullptr); });
  memo = NewAccountNameMemo(p, "memo");
  AddField("", memo);
  AddField("", bsSkinButton1);
  btn_commit->SetCaption("确定(&O)");
  btn_close->SetCaption("关闭(&C)");

  settleMode->Items.Clear();
  BaseData().InitCtrl(settleMode, "PAIR_SETTLEMODE");
  // No mode is selected until a security decides it, and CheckFields refuses a declaration without
  // one.
  settleMode->SetItemIndex(-1);
  // The participants must be loaded first, since the lists are filled from them.
  FParticipants.LoadParticipants(HttpCompanyQuery);
  FillParticipantLists();
}

void TPairInput::FormShow(QObject*) { FillBondList(); }

void TPairInput::FillBondList() {
  // A copy of the entries is kept for the check of the typed text, so it must be renewed together
  // with the box.
  FBondEntries = AuctionBondEntries();
  BONDID->Items.Clear();
  for (const AnsiString& entry : FBondEntries) BONDID->Items.Add(entry);
}

// Every participant on the selling side, all but "ALL" on the buying side; each item keeps
// its participant's ID.
void TPairInput::FillParticipantLists() {
  BCOMPANY->Items.Clear();
  SCOMPANY->Items.Clear();
  std::vector<AnsiString> ids = FParticipants.GetParticipantIds();
  std::sort(ids.begin(), ids.end());
  auto add = [](TbsSkinComboBox* box, const AnsiString& id, const AnsiString& name) {
    // The boxes are sorted, so the new item can land anywhere. It is found as the item of this
    // name that has no ID yet; with two participants of one name, the first already has its ID and
    // the second gets its own.
    box->Items.Add(name);
    for (int i = 0; i < box->count(); ++i)
      if (box->Items[i] == name && !box->itemData(i).isValid()) box->setItemData(i, FromGbk(id));
  };
  for (const AnsiString& id : ids) {
    const AnsiString name = FParticipants.GetParticipantName(id);
    if (Trim(id) != "ALL") add(BCOMPANY, id, name);
    add(SCOMPANY, id, name);
  }
  BCOMPANY->SetItemIndex(-1);
  SCOMPANY->SetItemIndex(-1);
}

void TPairInput::BONDIDChange(QObject*) {
  // The first six characters are the code, whether an entry was chosen or just the code typed.
  const AnsiString code = Trim(BONDID->Text()).substr(0, 6);
  edtNBondName->SetText(ListedSecurityField(code, 2));
  // With "Y" in field 17 the mode is fixed to the first row and locked; otherwise the second row
  // is preselected and may be changed. The rows are those of the sorted box, so the captions'
  // order decides which modes these are.
  const bool fixed = ListedSecurityField(code, 17) == "Y";
  settleMode->SetItemIndex(fixed ? 0 : 1);
  settleMode->setEnabled(!fixed);
  ABSPRICE->SetText(BaseData().GetCaption("ABS_PRICE_TYPE", ListedSecurityField(code, 12), ""));
}

// Characters 2 to 4 of the trader code name its participant: that side shows it, or nothing.
void TPairInput::ShowParty(TbsSkinEdit* trader, TbsSkinComboBox* party) {
  const AnsiString code = Trim(trader->Text());
  // For the trader code "A10123" this gives "101". The length test keeps substr from starting past
  // the end of an empty text.
  const AnsiString id = code.size() > 1 ? code.substr(1, 3) : AnsiString();
  // findData gives -1 for an unknown ID, which empties the box, and CheckFields then reports the
  // missing participant.
  party->SetItemIndex(id.empty() ? -1 : party->findData(FromGbk(id)));
}

void TPairInput::BTRADERChange(QObject*) { ShowParty(BTRADER, BCOMPANY); }
void TPairInput::STRADERChange(QObject*) { ShowParty(STRADER, SCOMPANY); }

void TPairInput::bsSkinButton1Click(QObject*) { LookUpAccountName(*this, accountHttp, ACCOUNTID->Text(), memo); }

void TPairInput::CheckFields() {
  const AnsiString qty = Trim(QTY->Text()), bprice = Trim(BPRICE->Text()), sprice = Trim(SPRICE->Text());
  // Presence is checked for the fields first, formats and ranges after. An unknown participant is
  // therefore reported before a badly formed trader code.
  CheckInput(BONDID->ItemIndex() >= 0, "请选择证券代码！");
  CheckNotEmpty(Trim(ACCOUNTID->Text()), "请输入证券账户！");
  CheckNotEmpty(Trim(FIRMID->Text()), "请输入交易单元号！");
  CheckNotEmpty(qty, "请输入成交数量！");
  CheckNotEmpty(bprice, "请输入买入价格！");
  CheckNotEmpty(sprice, "请输入卖出价格！");
  CheckInput(settleMode->ItemIndex() >= 0, "请选择结算方式！");
  CheckInput(!BCOMPANY->Text().empty(), "买入方债券交易参与人不能为空！");
  CheckInput(!SCOMPANY->Text().empty(), "卖出方债券交易参与人不能为空！");
  CheckTraderCode(BTRADER->Text(), {"请输入买入方交易员！", "买入方交易员必须为6位", "买入方交易员第一位必须为大写字母",
                                    "买入方交易员后5位必须是数字"});
  CheckTraderCode(STRADER->Text(), {"请输入卖出方交易员！", "卖出方交易员必须为6位", "卖出方交易员第一位必须为大写字母",
                                    "卖出方交易员后5位必须是数字"});
  // Beyond having a row selected, the text itself must equal an entry loaded by FillBondList.
  CheckInput(std::find(FBondEntries.begin(), FBondEntries.end(), Trim(BONDID->Text())) != FBondEntries.end(),
             "证券代码输入错误,请重新选择！");
  // The edit takes ten characters, so 1000000000, the first value past the upper bound, can be
  // typed and is stopped here.
  CheckIntegerRange(qty, 1, 999999999, "成交数量" + qty + "不是正确的数值！", "成交数量必须是在0-10亿之间！");
  CheckPrice(bprice, "买入价格");
  CheckPrice(sprice, "卖出价格");
  CheckAccountId(ACCOUNTID->Text(), {"请输入证券账户！", "证券账户长度必须为10位！", "证券账户第一位必须为大写字母",
                                     "证券账户后9位必须是数字！"});
}

AnsiString TPairInput::DeclarationText() const {
  // Without a selected mode the field is left empty and no caption is looked up.
  const AnsiString mode = settleMode->ItemIndex() < 0
                              ? AnsiString()
                              : BaseData().GetCodeOfCaption("PAIR_SETTLEMODE", Trim(settleMode->Text()), "");
  // The selling price comes before the buying price, the reverse of the window's order, and the
  // seventh field is a fixed "0". The server reads by position, so neither may be moved.
  return JoinFields({Trim(BONDID->Text()).substr(0, 6), Trim(ACCOUNTID->Text()), Trim(FIRMID->Text()),
                     Trim(QTY->Text()), Trim(SPRICE->Text()), Trim(BPRICE->Text()), "0", mode,
                     Trim(BTRADER->Text()), Trim(STRADER->Text())});
}

AnsiString TPairInput::Submit(const AnsiString&) {
  FResultXml = DeclarationText();
  return SendDeclaration(http, Spec().command, FResultXml);
}

void TPairInput::Succeeded(const AnsiString&) {
  ShowInfoOwned(this, Spec().success);
  close();
  // The list is brought up after this window has closed; its members are still used, so closing
  // must not destroy the window at once.
  RefreshListWindow();
}

void TPairInput::RefreshListWindow() {
  // The declaration has already been accepted here, so a failed reload is reported by itself and
  // does not count as a failed entry.
  try {
    auto* list = qobject_cast<TPairManage*>(
        OpenOrActivateWindow(TPairManage::Key, [] { return static_cast<QWidget*>(new TPairManage()); }, true, false));
    // The participant's ID follows the query number directly, with no "~" at the end: "101" gives
    // "3198101".
    HttpQuery->SetParameter("cmd", "3198" + GetParticipantIdOfUser());
    HttpQuery->SendQuiet(servlet::kQuery, "");
    // If the opened window is not the expected list, the reply is dropped.
    if (list) list->ShowReply(HttpQuery->GetResult(), true);
  } catch (const std::exception& e) {
    ShowException(e);
  }
}
