/*
 * Supplies what the windows for open tri-party repo contracts share, from the contract grid to the
 * checks of an entry. One column list feeds both the grid's meta and the reply layout, so a field
 * added or moved there shifts both together. A manager asks for the contracts of one operation and
 * state; an entry then works on one contract record, ticks its baskets and picks its parties by
 * direction. CheckRate belongs before RepoInterest, which relies on strings that already are
 * numbers.
 */
#include "SFPostTrade.h"

#include <algorithm>

#include "BaseData.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "HttpParameter.h"
#include "gbk.h"
#include "Numbers.h"
#include "StockString.h"
#include "TextFields.h"
#include "Validators.h"

namespace {

// The contract record's fields in reply order (OLDMEMO only in the rollover's rows).
std::vector<PostTradeColumn> ContractColumns(bool oldMemo) {
  // The 28 fields listed here and OPERATE_TYPE leave 8 of the 37 to DealColumns. INFO is invisible
  // but keeps its place, since the reply layout is read off the same list.
  std::vector<PostTradeColumn> c = DealColumns("实际占款天数(天)", {
      {"HG_CHENGJIAO", "回购金额（元）"},
      {"SETTLE_AMOUNT", "到期结算金额（元）"},
      {"INTEREST", "回购利息（元）"},
      {"B_COMPANYID", "正回购方债券交易参与人代码"},
      {"B_COMPANY", "正回购方债券交易参与人简称"},
      {"B_TRADER", "正回购方交易员代码"},
      {"B_ACCOUNTID", "正回购方证券账户"},
      {"B_FIRMID", "正回购方交易单元"},
      {"B_NAME", "正回购方账户名称"},
      {"B_INVESTOR", "正回购方投资者名称"},
      {"B_PRODUCTOR", "正回购方产品委托人"},
      {"B_LIMIT", "正回购方杠杆运作限制"},
      {"S_COMPANYID", "逆回购方债券交易参与人代码"},
      {"S_COMPANY", "逆回购方债券交易参与人简称"},
      {"S_TRADER", "逆回购方交易员代码"},
      {"S_ACCOUNTID", "逆回购方证券账户"},
      {"S_FIRMID", "逆回购方交易单元"},
      {"S_NAME", "逆回购方账户名称"},
      {"S_INVESTOR", "逆回购方投资者名称"},
      {"S_PRODUCTOR", "逆回购方产品委托人"},
      {"S_LIMIT", "逆回购方杠杆运作限制"},
      {"USER_NAME", "质权人名称"},
      {"ZHGSETTLE", "违约后担保品是否由质权人处置"},
      {"CODE", "交收编号"},
      {"BASKET", "篮子编码"},
      {"ALLVALUE", "质押券合计担保价值"},
      {"INFO", "质押券代码+质押数量+专户账号+估值", false, false, false},
      {"MATURE_STATUS", "到期状态"},
  });
  if (oldMemo) c.push_back({"OLDMEMO", "原补充约定"});
  c.push_back({"OPERATE_TYPE", "已操作类型"});
  return c;
}

const std::vector<CodeCaption> kSFContractCaptions = {{"DIR", "BOND_DIR_HG"},
                                                      {"MATURE_STATUS", "HG_SETTLE_TYPE"},
                                                      {"OPERATE_TYPE", "HG_OPERATION_TYPE"},
                                                      {"ZHGSETTLE", "IS_BASE_STOCK"}};

}  // namespace

// 9 single widths, 26 of 110 up to the 35th and two of 90 make 37, one for each column without
// OLDMEMO. The rollover has 38 columns and needs its own list.
std::vector<int> SFContractWidths() {
  std::vector<int> widths = {90, 60, 60, 90, 90, 90, 90, 90, 100};
  widths.resize(35, 110);
  widths.insert(widths.end(), {90, 90});
  return widths;
}

AnsiString SFContractMeta(const std::vector<AnsiString>& hidden, bool oldMemo,
                          const std::map<AnsiString, AnsiString>& captions, const std::vector<int>& widths) {
  std::vector<PostTradeColumn> columns = WithWidths(ContractColumns(oldMemo), widths.empty() ? SFContractWidths() : widths);
  for (PostTradeColumn& c : columns) {
    if (std::find(hidden.begin(), hidden.end(), c.field) != hidden.end()) c.visible = false;
    if (auto it = captions.find(c.field); it != captions.end()) c.caption = it->second;
  }
  // KEY joins after the widths and the loop, so it takes no width and neither hidden nor captions
  // can touch it.
  columns.push_back({"KEY", "pk", false, false, false});
  return MetaOfColumns(columns, "KEY");
}

// Runs over the same ContractColumns as the grid: pass the oldMemo given to SFContractMeta, or the
// fields after MATURE_STATUS shift by one against the columns.
ReplyLayout SFContractLayout(bool oldMemo) {
  std::vector<ReplyField> fields;
  for (const PostTradeColumn& c : ContractColumns(oldMemo)) fields.push_back(Kept(c.field));
  fields.push_back(SequenceNo("KEY"));
  return ReplyLayout(std::move(fields));
}

ManageSpec SFPostTradeSpec(const AnsiString& caption, const AnsiString& contractLabel, const AnsiString& entryCaption,
                           const AnsiString& noSelection, const AnsiString& entryKey, TWindowCreator entryCreator) {
  // The general spec comes first and its list and query are then overwritten. Meta and layout are
  // both set without OLDMEMO, so a window that shows it has to replace the two together.
  ManageSpec m = PostTradeSpec(caption, contractLabel, entryCaption, noSelection, entryKey, std::move(entryCreator));
  m.list.meta = SFContractMeta({"OPERATE_TYPE"}, false);
  m.list.captions = kSFContractCaptions;
  m.contractQuery = 3147;
  m.contractLayout = SFContractLayout(false);
  return m;
}

TSFPostTradeManage::TSFPostTradeManage(const ManageSpec& spec, const AnsiString& operation, const AnsiString& state,
                                       bool trimmed, QWidget* owner)
    : TContractManageForm(spec, owner), operation_(operation), state_(state), trimmed_(trimmed) {}

// The participant is read at each request and sent twice, followed by an empty field. Participant
// "ABC", operation "X" and state "Y" give "1~200~ABC~ABC~~X~Y".
AnsiString TSFPostTradeManage::ContractRequest() {
  const AnsiString id = mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(1);
  const AnsiString participant = trimmed_ ? Trim(id) : id;
  return "1~200~" + participant + "~" + participant + "~~" + operation_ + "~" + state_;
}

TSFPostTradeEntry::TSFPostTradeEntry(const EntrySpec& spec, QWidget* owner)
    : TRecordEntryForm(spec, owner), Baskets(std::make_unique<TSFBasketBoxes>(ImagePanel1, SFBaskets())) {
  Baskets->SetEnabled(false);
  Body->insertWidget(Body->count() - 1, Baskets->Group);
}

// Needs the record in place, as it reads BASKET from it. The boxes are ticked before they are
// counted; until this runs the count is 0 and the codes are empty.
void TSFPostTradeEntry::LoadBaskets() {
  basketCodes_ = SFBasketList(Attr("BASKET"));
  Baskets->Tick(basketCodes_);
  Baskets->Ticked(&basketCount_);
}

// Guards OwnSide and OtherSide alike, so for another direction one falls back to "B_" and the
// other to "S_", and the two never show the same party.
static bool KnownSide(const TRecordEntryForm& entry) { return entry.Dir() == "B" || entry.Dir() == "S"; }

AnsiString OwnSide(const TRecordEntryForm& entry, const AnsiString& field) {
  return KnownSide(entry) ? entry.Own(field) : entry.Attr("B_" + field);
}

AnsiString OtherSide(const TRecordEntryForm& entry, const AnsiString& field) {
  return KnownSide(entry) ? entry.Counterparty(field) : entry.Attr("S_" + field);
}

AnsiString TSFPostTradeEntry::DirCaption() const {
  // The code table's default caption would stand for an unknown direction: none is shown.
  return Dir() == "B" || Dir() == "S" ? BaseData().GetCaption("BOND_DIR_HG", Dir(), "") : AnsiString();
}

// The number check comes first because the conversion needs a number. An empty zero text refuses 0
// with the general message, otherwise 0 raises zero itself. "24" passes the range, "25" is
// refused, "-1" gets the message of values below 0, and "1.2345" fails only at the digit rule.
void TSFPostTradeEntry::CheckRate(const AnsiString& rate, const AnsiString& what, const AnsiString& zero) {
  CheckFloat(rate, what + "不正确");
  const long double r = StrToFloat(rate);
  if (zero.empty()) {  // while the rate is worked with: no own message for 0
    if (r <= 0) throw AppException(what + "不正确, 必须大于0");
  } else if (r == 0) {
    throw AppException(zero);
  }
  if (r > 24) throw AppException(what + "不允许大于24%");
  if (r < 0) throw AppException(what + "不正确,必须大于0");
  CheckDigitRule(rate, 3, 3, what + "最大支持3位整数和3位小数");
}

// The rate is in percent and the year has a fixed 365 days: 3.65, 1000000 and 10 days give about
// 1000. Both inputs are rounded to double before the extended product, so changing types or factor
// order can alter the last digits. The result is not rounded to cents.
double TSFPostTradeEntry::RepoInterest(const AnsiString& rate, const AnsiString& amount, int days) {
  constexpr long double kDayFactor = 1.0L / 365;
  const long double r = static_cast<double>(StrToFloat(rate)), a = static_cast<double>(StrToFloat(amount));
  return static_cast<double>(0.01L * r * a * days * kDayFactor);
}

// Takes over the edit's OnChange, replacing a handler set before. Text is set only when trimming
// changed it, so a change event raised by SetText finds nothing more to trim and the recursion
// ends.
void SFTrimHint(TCustomEdit* edit) {
  edit->OnChange = [edit](QObject*) {
    const AnsiString t = Trim(edit->Text());
    if (t != edit->Text()) edit->SetText(t);
    edit->setToolTip(FromGbk(t));
  };
}

// Also overwrites the global ServerDate, so calling it changes the date for every other reader of
// that variable.
AnsiString SFEntryDate() {
  ServerDate = Trim(GetNthField(GetNthField(InitData.InitPart14(), "^", 1), "~", 1));
  return ServerDate;
}
