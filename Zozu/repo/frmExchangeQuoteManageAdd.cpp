/*
 * Lets the trader declare a new bond in exchange for the collateral of one contract. The
 * constructor builds the panels, wires the events and loads the bond list; Fill then copies the
 * contract into the lower panel and into three members kept for the message. Leaving the bond list
 * or the quantity runs CalculateAmounts, which sets the face total and the ratio the trader cannot
 * type. Check must pass before Message is built, because Message indexes the bond list without
 * testing the selection.
 */
#include "frmExchangeQuoteManageAdd.h"

#include <QGridLayout>
#include <algorithm>

#include "BaseData.h"
#include "CloseRows.h"
#include "CodeBox.h"
#include "CommitFocus.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "FloatFormat.h"
#include "Numbers.h"
#include "PostTradeManage.h"
#include "RepoAmounts.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "TradeDeclearPledges.h"
#include "Validators.h"
#include "frmExchangeQuoteManage.h"

namespace {

EntrySpec ExchangeAddSpec() {
  EntrySpec s;
  s.caption = "协议回购换券申报";
  s.width = 490;
  s.height = 658;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = 1155;
  s.success = "换券申报成功！";
  s.openerKey = TExchangeQuoteManage::Key;
  return s;
}

// Counted in GBK bytes by Check. A Chinese character takes two bytes there, so 85 of them fill the
// limit.
constexpr int kMemoBytes = 170;

// The code of a bond entry ("code  name").
AnsiString EntryCode(const AnsiString& entry) { return Trim(entry.substr(0, 6)); }

}  // namespace

TExchangeQuoteManageAdd::TExchangeQuoteManageAdd(QWidget* owner) : TRecordEntryForm(ExchangeAddSpec(), owner) {
  CommitLeavesField(this);
  // Two panels, one above the other: the new collateral the trader enters, then the contract.
  auto panel = [this](const char* name, const char* caption) {
    auto* box = new TbsSkinGroupBox(ImagePanel1, name);
    box->SetCaption(caption);
    // Each insertion moves the stretch down by one, so the second panel lands below the first.
    // Creating them in the other order would swap them on the screen.
    Body->insertWidget(Body->count() - 1, box);  // above the closing stretch
    return box;
  };
  pnContentUp = panel("pnContentUp", "新券申报信息");
  pnContentBelow = panel("pnContentBelow", "原券申报信息");
  auto* upFields = new QGridLayout(pnContentUp);
  auto* belowFields = new QGridLayout(pnContentBelow);
  for (QGridLayout* g : {upFields, belowFields}) CloseRows(g);  // all rows within the window
  int upCell = 0, belowCell = 0;
  // Places a control in the next cell of the upper grid and returns it with its own type, so
  // creation, placing and assignment fit on one line. Each panel has its own cell counter, and the
  // order of the calls is the order on the screen.
  auto up = [&](const char* label, auto* control, bool wide = false) {
    PlaceField(upFields, 2, upCell, label, control, wide);
    return control;
  };
  auto below = [&](const char* label, auto* control, bool wide = false) {
    PlaceField(belowFields, 2, belowCell, label, control, wide);
    return control;
  };
  QWidget* p = pnContentUp;
  edtOppTrader = up("对手方交易员代码*", new TbsSkinEdit(p, "edtOppTrader"));
  // Matches the rule in Check: one capital letter and five digits, six characters in all.
  edtOppTrader->SetMaxLength(6);
  edtOppTrader->SetCharCase(ecUpperCase);
  edtOppTradeName = up("对手方交易员名称", Shown(new TbsSkinEdit(p, "edtOppTradeName")));
  BONDID = up("新质押券代码*", new TbsSkinComboBox(p, "BONDID"));
  BONDID->SetStyle(csDropDown);
  edtNBondName = up("新质押券简称", Shown(new TbsSkinEdit(p, "edtNBondName")));
  edtNDeclareDate = up("换券申报日期", Shown(new TbsSkinDateEdit(p, "edtNDeclareDate")));
  edtNPledgeAmount = up("新质押数量*", new TbsSkinEdit(p, "edtNPledgeAmount"));
  edtNPledgeAmount->SetMaxLength(10);
  edtNConvertRatio = up("新折算比例(%)", Shown(new TbsSkinEdit(p, "edtNConvertRatio")));
  edtNTotalAmount = up("新质押券面值总额(元)", Shown(new TbsSkinCurrencyEdit(p, "edtNTotalAmount")));
  edtNTotalAmount->SetDisplayFormat(",0;-,0");
  edtFirmID = up("交易单元号*", new TbsSkinEdit(p, "edtFirmID"));
  edtFirmID->SetMaxLength(5);
  edtFirmID->SetCharCase(ecUpperCase);
  addMemo = up("补充条款", new TbsSkinMemo(p, "addMemo"), true);
  addMemo->SetMaxLength(kMemoBytes);
  addMemo->setMaximumHeight(60);
  p = pnContentBelow;
  edtOBondID = below("原质押券代码", Shown(new TbsSkinEdit(p, "edtOBondID")));
  edtOBondName = below("原质押券简称", Shown(new TbsSkinEdit(p, "edtOBondName")));
  edtDir = below("回购方向", Shown(new TbsSkinEdit(p, "edtDir")));
  edtODealDate = below("原成交日期", Shown(new TbsSkinDateEdit(p, "edtODealDate")));
  dtMaturateDate = below("回购到期日", Shown(new TbsSkinDateEdit(p, "dtMaturateDate")));
  edtQty = below("原质押券数量", Shown(new TbsSkinEdit(p, "edtQty")));
  edtRatio = below("原实际折算比例(%)", Shown(new TbsSkinEdit(p, "edtRatio")));
  edtHgTerm = below("回购期限(天)", Shown(new TbsSkinEdit(p, "edtHgTerm")));
  edtRate = below("回购利率(%)", Shown(new TbsSkinEdit(p, "edtRate")));
  edtTakeDate = below("实际占款天数(天)", Shown(new TbsSkinEdit(p, "edtTakeDate")));
  edtBondAmount = below("原质押券面值总额(元)", Shown(new TbsSkinCurrencyEdit(p, "edtBondAmount")));
  edtBondAmount->SetDisplayFormat(",0;-,0");
  edtMaturityAmount = below("到期结算金额(元)", Shown(new TbsSkinCurrencyEdit(p, "edtMaturityAmount")));
  edtODealNum = below("原成交编号", Shown(new TbsSkinEdit(p, "edtODealNum")));
  edtODealAmount = below("原成交金额(元)", Shown(new TbsSkinCurrencyEdit(p, "edtODealAmount")));
  edtBAccountID = below("正回购证券账户", Shown(new TbsSkinEdit(p, "edtBAccountID")));
  // The participants' long labels each on a row of its own: the labels beside them stay whole.
  edtBCompanyID = below("正回购债券交易参与人代码", Shown(new TbsSkinEdit(p, "edtBCompanyID")), true);
  edtBCompanyName = below("正回购债券交易参与人简称", Shown(new TbsSkinEdit(p, "edtBCompanyName")), true);
  edtBTraderID = below("正回购交易员代码", Shown(new TbsSkinEdit(p, "edtBTraderID")));
  edtBTraderName = below("正回购交易员名称", Shown(new TbsSkinEdit(p, "edtBTraderName")));
  edtBFirmID = below("正回购交易单元", Shown(new TbsSkinEdit(p, "edtBFirmID")));
  edtSCompanyID = below("逆回购债券交易参与人代码", Shown(new TbsSkinEdit(p, "edtSCompanyID")), true);
  edtSCompanyName = below("逆回购债券交易参与人简称", Shown(new TbsSkinEdit(p, "edtSCompanyName")), true);
  edtSTraderID = below("逆回购交易员代码", Shown(new TbsSkinEdit(p, "edtSTraderID")));
  edtSTraderName = below("逆回购交易员名称", Shown(new TbsSkinEdit(p, "edtSTraderName")));
  // Fill writes only the codes of the counterparty's and the repo side's traders, not their names,
  // so those two name edits depend on this wiring.
  ShowTraderNames(edtOppTrader, edtOppTradeName);
  ShowTraderNames(edtBTraderID, edtBTraderName);
  ShowTraderNames(edtSTraderID, edtSTraderName);
  BONDID->OnChange = [this](QObject*) {
    if (TakeTypedCode(BONDID)) return;  // the entry's own change did the rest
    const AnsiString t = Trim(BONDID->Text());
    // A text shorter than a full six-character code opens the list to choose from. The visibility
    // test keeps it from dropping down when the text changes while the control is not shown.
    if (t.size() < 6 && BONDID->isVisible()) DropDownCodeList(BONDID);
    // An entry starts with its code, so the first six characters serve for a chosen entry and for
    // a bare typed code alike.
    edtNBondName->SetText(ListedSecurityField(t.substr(0, 6), 2));
  };
  // Fill sets only the code of the old bond; its short name arrives through this handler.
  edtOBondID->OnChange = [this](QObject*) { edtOBondName->SetText(ListedSecurityField(edtOBondID->Text(), 2)); };
  BONDID->OnExit = [this](QObject*) { Guard(this, [this] { CalculateAmounts(); }); };
  // Calculated on leaving the field and not at each keystroke, so a half-typed quantity raises no
  // message.
  edtNPledgeAmount->OnExit = [this](QObject*) { Guard(this, [this] { CalculateAmounts(); }); };
  FillBondList();
}

void TExchangeQuoteManageAdd::FillBondList() {
  bondEntries_.clear();
  BONDID->Items.Clear();
  for (const AnsiString& entry : ListedSecurityEntries({"05", "10", "11", "12", "23"})) {
    BONDID->Items.Add(entry);
    // Holds the same texts as the list. Check compares the typed text with these to make sure that
    // it is a listed bond.
    bondEntries_.push_back(entry);
  }
  // Nothing is chosen at first; both CalculateAmounts and Check take a negative index as no bond.
  BONDID->SetItemIndex(-1);
}

void TExchangeQuoteManageAdd::Fill() {
  // The deal date and the settlement amount are kept as the record gives them, because Message
  // sends them from here and not from the edits that display them.
  dealDate_ = Attr("EXEC_DATE");
  settleAmount_ = Attr("SETTLE_AMOUNT");
  // The own account and the counterparty's trader by direction; another direction leaves both
  // empty (never the account of a contract loaded before).
  ownAccount_ = Own("ACCOUNTID");
  edtOppTrader->SetText(Counterparty("TRADER"));
  edtFirmID->SetText(Attr("B_FIRMID"));  // the repo side's unit, whichever side this firm is
  edtOBondID->SetText(Attr("BOND_ID"));
  // The edit holds the caption, not the code; Message turns it back with SideOfCaption, so the
  // caption has to remain one that function knows.
  edtDir->SetText(BaseData().GetCaption("BOND_DIR_HG", Dir(), ""));
  edtQty->SetText(Attr("BOND_NUM"));
  edtRatio->SetText(Attr("ACTUAL_RATIO"));
  edtHgTerm->SetText(Attr("HG_TERM"));
  edtRate->SetText(Attr("HG_RATE"));
  edtTakeDate->SetText(Attr("TAKE_DATE"));
  edtBondAmount->SetText(Attr("BOND_AMOUNT"));
  edtMaturityAmount->SetText(settleAmount_);
  edtODealNum->SetText(Attr("EXEC_NO"));
  // This amount is also the dividend of the new ratio. If it is empty, CalculateAmounts leaves the
  // ratio empty and Check refuses the declaration.
  edtODealAmount->SetText(Attr("HG_CHENGJIAO"));
  edtBAccountID->SetText(Attr("B_ACCOUNTID"));
  edtBCompanyID->SetText(Attr("B_COMPANYID"));
  edtBCompanyName->SetText(Attr("B_COMPANY"));
  edtBTraderID->SetText(Attr("B_TRADER"));
  edtBFirmID->SetText(Attr("B_FIRMID"));
  edtSCompanyID->SetText(Attr("S_COMPANYID"));
  edtSCompanyName->SetText(Attr("S_COMPANY"));
  edtSTraderID->SetText(Attr("S_TRADER"));
  edtSTraderName->SetText(ListedTraderName(Attr("S_TRADER")));
  edtODealDate->SetDate(ContractDate(dealDate_));
  dtMaturateDate->SetDate(ContractDate(Attr("MATURITY_DATE")));
  edtNDeclareDate->SetDate(RepoTradingDate());
}

void TExchangeQuoteManageAdd::CalculateAmounts() {
  try {
    const bool chosen = BONDID->ItemIndex() >= 0;
    // Without a chosen bond the quantity counts as empty, whatever was typed, so the face total
    // and then the ratio are emptied without a message.
    const AnsiString q = chosen ? Trim(edtNPledgeAmount->Text()) : AnsiString();
    const AnsiString c = chosen ? EntryCode(BONDID->Items[BONDID->ItemIndex()]) : AnsiString();
    const AnsiString unit = ListedSecurityField(c, 8);
    // A security without a unit counts as 0 here, which avoids converting an empty text.
    const long double u = unit.empty() ? 0 : StrToFloat(unit);
    if (q.empty()) {
      edtNTotalAmount->SetText("");
    } else {
      CheckInteger(q, "质押数量" + q + "不是正确的数值！");
      const AnsiString face = FaceTotalText(static_cast<long double>(StrToInt(q)), u, ListedSecurityField(c, 3));
      if (StrToFloat(face) <= 0) throw AppException("新质押券面值总额超出系统支持范围");
      // The length of the text is tested, not the value: 999999999999 has 12 characters and
      // passes, 1000000000000 has 13 and is refused.
      if (face.size() >= 13) throw AppException("新质押数量输入过大，导致算出的券面总额超出最大支持范围");
      edtNTotalAmount->SetText(face);
    }
    // Read back from the edit, so the emptied and the newly calculated total take the same path. A
    // deal amount of 900,000 against a face total of 1,000,000 is a ratio of 90 percent.
    const AnsiString f = Trim(edtNTotalAmount->Text()), o = Trim(edtODealAmount->Text());
    edtNConvertRatio->SetText(f.empty() || o.empty() ? AnsiString()
                                                     : RatioFromAmountText(StrToFloat(o), StrToFloat(f)));
  } catch (const std::exception& e) {
    // Both results go together, so no ratio stays behind from an earlier quantity. The empty ratio
    // also makes Check refuse until a calculation succeeds.
    edtNTotalAmount->SetText("");
    edtNConvertRatio->SetText("");
    ShowException(e);
  }
}

void TExchangeQuoteManageAdd::Check() {
  // Comes first because Message uses this index to fetch the entry.
  if (BONDID->ItemIndex() < 0) throw AppException("请输入新质押券代码！");
  const AnsiString q = Trim(edtNPledgeAmount->Text()), face = Trim(edtNTotalAmount->Text()),
                   ratio = Trim(edtNConvertRatio->Text());
  if (q.empty()) throw AppException("请输入新质押数量");
  if (ratio.empty()) throw AppException("请输入新折算比例");
  CheckTraderCode(edtOppTrader->Text(), {"请输入对手方交易员代码", "对手方交易员代码必须为6位",
                                         "对手方交易员代码第一位必须为大写字母", "对手方交易员代码后5位必须是数字"});
  if (Trim(edtFirmID->Text()).empty()) throw AppException("交易单元号不能为空！");
  const AnsiString text = Trim(BONDID->Text());
  // The list also accepts typed text, so a selected index alone does not show that the text is
  // still a listed entry; it has to equal one in full, code and name.
  if (std::find(bondEntries_.begin(), bondEntries_.end(), text) == bondEntries_.end())
    throw AppException("新质押券代码输入错误,请重新选择！");
  CheckInteger(q, "新质押数量" + q + "不是正确的数值！");
  const long long quantity = StrToInt(q);
  // Accepts 1 to 999,999,999. The edit takes ten characters, so 1000000000 can be typed and is
  // stopped here.
  if (quantity <= 0 || quantity >= 1000000000) throw AppException("新质押数量必须是在0-10亿之间！");
  // An empty face total is let through at this point, while a zero or an overlong one is not.
  if (!face.empty()) {
    if (StrToFloat(face) == 0) throw AppException("新质押券面值总额可以为空但不能为0");
    if (face.size() >= 13) throw AppException("新质押券面值总额或为空或最大支持12位整数");
  }
  CheckFloat(ratio, "新折算比例不正确");
  const long double r = StrToFloat(ratio);
  if (r == 0) throw AppException("新折算比例可以为空但不能为0");
  if (r < 0) throw AppException("新折算比例不正确");
  // Exactly 100 passes and 100.01 does not. The digit rule after it limits the decimals, so 87.5
  // is accepted and 87.125 refused.
  if (r > 100) throw AppException("新折算比例不允许大于100%");
  CheckDigitRule(ratio, 3, 2, "新折算比例最大支持3位整数和2位小数");
  // The text is measured in bytes, so the count of characters alone does not decide: 100 Chinese
  // characters already make 200 bytes.
  CheckGbkBytes(Trim(addMemo->Text()), kMemoBytes, "输入的补充条款不能超过170个字节！");
}

AnsiString TExchangeQuoteManageAdd::Message() {
  // The fields are known by position alone, fifteen in all with the last two empty, so none may be
  // dropped or moved. The first is the six-character code of the selected entry, without its name.
  return JoinFields({EntryCode(BONDID->Items[BONDID->ItemIndex()]), CompactDate(dealDate_),
                     Trim(edtODealNum->Text()), settleAmount_, Trim(edtOppTrader->Text()),
                     SideOfCaption(edtDir->Text()), ownAccount_, Trim(edtFirmID->Text()), OneLine(addMemo->Text()),
                     Trim(edtNPledgeAmount->Text()), Trim(edtNConvertRatio->Text()), Trim(edtNTotalAmount->Text()),
                     Trim(edtODealAmount->Text()), "", ""});
}
