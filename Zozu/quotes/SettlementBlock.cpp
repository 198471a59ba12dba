/*
 * Keeps the settlement fields of a quote window in step with its security and place, and supplies
 * the lookups, checks and sums that go with them. ApplySecurity reads the security's terms and
 * selects a place; the list's change then runs PlaceChanged, which sets PlaceCode, switches the
 * visible fields and, in Entry style, picks a speed; that change runs SpeedChanged, which sets the
 * date. Selections that must not start this chain are made with the list's signals blocked. The
 * lists have to be filled before a security is applied, since its selections go by entry.
 */
#include "SettlementBlock.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include <map>

#include "BaseData.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "HttpParameter.h"
#include "StockString.h"
#include "Messages.h"
#include "TextFields.h"
#include "Validators.h"
#include "WindowFields.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {

// The security list read once per text of part 10.
const std::map<AnsiString, SecurityTerms>& SecurityList() {
  static AnsiString source;
  static std::map<AnsiString, SecurityTerms> list;
  static bool read = false;
  const AnsiString& bonds = InitData.BondList();
  // The whole list text is compared, so new initial data leads to a reread; the flag tells an
  // empty list already read from one not read yet. A reread clears the map, so a reference to one
  // of its entries must not be kept across calls.
  if (read && bonds == source) return list;
  source = bonds;
  read = true;
  list.clear();
  mox::ForEachRecord(bonds, TInitData::kBondListWidth, [&](mox::StockString& rec) {
    if (rec.Text().empty()) return;
    auto field = [&rec](int k) { return Trim(rec.Item(k)); };
    SecurityTerms t;
    t.code = rec.Item(1);
    t.shortName = field(2);
    t.product = field(3);
    t.status = field(5);
    t.depositoryCode = field(9);
    t.depositoryName = field(10);
    t.placeCode = field(11);
    t.priceType = field(12);
    // Kept untrimmed because SettlementTypeCaption appends "1" to the raw text: "Y" becomes "Y1",
    // but "Y" with a blank behind it becomes "Y 1". SecurityTermsOf trims its own copy, so that
    // ApplySecurity can compare it with "Y".
    t.settlementType = rec.Item(17);
    list.emplace(t.code, t);  // the first record of a code counts
  });
  return list;
}

}  // namespace

bool AsciiDigits(const AnsiString& t) {
  if (t.empty()) return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

SecurityTerms SecurityTermsOf(const AnsiString& code) {
  const auto& list = SecurityList();
  auto it = list.find(code);
  if (it == list.end()) {
    SecurityTerms none;
    none.code = code;
    return none;
  }
  SecurityTerms t = it->second;
  t.settlementType = Trim(t.settlementType);
  return t;
}

AnsiString ProductCodeOf(const AnsiString& code) { return SecurityTermsOf(code).product; }

bool IsUnitProduct(const AnsiString& product) { return product == "15" || product == "24"; }

bool IsQuotableSecurity(const AnsiString& status, const AnsiString& product) {
  if (status != "N" && status != "S") return false;
  for (const char* p : {"05", "10", "11", "12", "23"})
    if (product == p) return false;
  return true;
}

std::vector<QuotableSecurity> QuotableSecurities() {
  std::vector<QuotableSecurity> out;
  mox::ForEachRecord(InitData.BondList(), TInitData::kBondListWidth, [&](mox::StockString& rec) {
    if (IsQuotableSecurity(Trim(rec.Item(5)), Trim(rec.Item(3)))) out.push_back({Trim(rec.Item(1)), Trim(rec.Item(2))});
  });
  return out;
}

AnsiString SettlementTypeCaption(const AnsiString& settlementType) {
  AnsiString code = settlementType;
  if (Trim(code) == "Y") code += "1";
  return BaseData().GetCaption("TRADE_SETTLEMENT_TYPE", code, "");
}

void ShowSettlementCell(const AnsiString& field, AnsiString& value, AnsiString& placeCode) {
  if (field == "ABSTGPLACE") {
    // The code is saved before the caption overwrites it, because the speed and date branches test
    // the code. With place "2" a speed of "1" shows as "T+1"; with place "1" it shows as blank.
    placeCode = value;
    value = BaseData().GetCaption("ABS_PLACE", value, "");
  } else if (field == "ABSPRICE") {
    value = BaseData().GetCaption("ABS_PRICE_TYPE", value, "");
  } else if (field == "ABSSPEED") {
    if (placeCode == "1") value.clear();
    else if (!Trim(value).empty()) value = "T+" + value;
  } else if (field == "ABSSETTLEDATE") {
    if (placeCode == "1") value.clear();
  } else if (field == "SETTLEMODE") {
    value = BaseData().GetCaption("PAIR_SETTLEMODE", value, "");
  }
}

QDate ReadDateText(const AnsiString& text) {
  AnsiString t = Trim(text);
  const size_t blank = t.find(' ');
  if (blank != AnsiString::npos) t = t.substr(0, blank);
  const QString s = QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size()));
  // The first format that gives a valid date wins: "2024/1/5 09:30" is cut to "2024/1/5", fails
  // the two-digit forms and is read by the last one.
  for (const QString& format : {u"yyyy-MM-dd"_s, u"yyyy/MM/dd"_s, u"yyyyMMdd"_s, u"yyyy-M-d"_s, u"yyyy/M/d"_s}) {
    const QDate d = QDate::fromString(s, format);
    if (d.isValid()) return d;
  }
  return {};
}

QDate SettleDateOfSpeed(const AnsiString& speed) {
  const AnsiString first = GetNthField(InitData.InitPart14(), "^", 1);
  // Field 0 stands for no known speed. With a first record of "2024-01-05~2024-01-08", speed "1"
  // takes field 2 and gives 8 January, while an empty speed gives an invalid date.
  int field = 0;
  if (Trim(speed) == "0") field = 1;
  if (Trim(speed) == "1") field = 2;
  if (field == 0) return {};
  const AnsiString date = GetNthField(first, "~", field);
  return date.empty() ? QDate() : ReadDateText(date);
}

void CheckLetterAccount(const AnsiString& account, const AnsiString& emptyMessage) {
  const AnsiString t = Trim(account);
  CheckInput(!t.empty(), emptyMessage);
  // The length is settled before the characters are looked at, so t[0] and the nine that follow
  // exist. "A123456789" passes.
  CheckInput(t.size() == 10, "证券账户长度必须为10位！");
  CheckInput(t[0] >= 'A' && t[0] <= 'Z', "证券账户第一位必须是大写字母！");
  CheckInput(AsciiDigits(t.substr(1, 9)), "证券账户后9位必须是数字！");
}

void CheckPlaceAccount(const AnsiString& account, const AnsiString& placeCode) {
  const AnsiString t = Trim(account);
  CheckInput(!t.empty(), "请输入证券账户！");
  // Only code "2" takes the numeric form; any other code, an empty one included, falls through to
  // the letter account.
  if (placeCode == "2") {
    CheckInput(t.size() == 11, "证券账户长度必须为11位！");
    CheckInput(AsciiDigits(t.substr(0, 9)), "证券账户必须全是数字！");
    return;
  }
  CheckLetterAccount(t, "请输入证券账户！");
}

void CheckDealUnit(const AnsiString& unit) {
  const AnsiString t = Trim(unit);
  CheckInput(!t.empty(), "请输入交易单元号！");
  CheckInput(t.size() == 5, "交易单元号长度必须为5位！");
  CheckInput(AsciiDigits(t), "交易单元号必须是数字！");
}

bool AskOk(QWidget* owner, const AnsiString& text) {
  return CurrentMessageService().Show(owner, text, "提示！", MessageKind::OkCancel) == MessageOk;
}

AnsiString ReferenceFullPrice(const AnsiString& price, const AnsiString& interest, const AnsiString& priceTypeCaption) {
  // Without interest the text goes back exactly as typed, with no number conversion. With price
  // "100.5" and interest "1.25" the sum is 101.75; under the caption "全价" the interest is left out
  // and the result is 100.5.
  if (interest.empty()) return price;
  if (priceTypeCaption == "全价") return FloatToStr(StrToFloat(price));
  return FloatToStr(StrToFloat(price) + StrToFloat(interest));
}

AnsiString ReferenceAmount(const AnsiString& fullPrice, long double quantity, const AnsiString& product) {
  // A full price of 101.75 and a quantity of 2000 give 203.5, or 20.35 for a unit product.
  const long double factor = IsUnitProduct(product) ? 0.0001L : 0.001L;
  return FloatToStr(StrToFloat(fullPrice) * quantity * factor);
}

// ---- The block.

TSettlementBlock* TSettlementBlock::NewEntryBlock(QWidget* parent, TCustomEdit* firmId, QWidget* firmIdLabel) {
  TOptions o;
  o.style = Entry;
  o.speedName = "ABSSPEED";
  auto* block = new TSettlementBlock(parent, firmId, firmIdLabel, o);
  block->ABSSETTLEDATE->SetDate(QDate(1900, 1, 1));
  return block;
}

TSettlementBlock::TSettlementBlock(QWidget* parent, TCustomEdit* firmId, QWidget* firmIdLabel, const TOptions& options)
    : QObject(parent), options_(options), firmId_(firmId), firmIdLabel_(firmIdLabel) {
  auto label = [parent](const char16_t* text) { return CaptionLabel(parent, text); };
  auto edit = [parent](const char* name, int maxLength) {
    auto* e = new TbsSkinEdit(parent, name);
    e->SetMaxLength(maxLength);
    // These edits start disabled: the block fills them from the security, and the user does not
    // type in them.
    e->setEnabled(false);
    return e;
  };
  placeLabel = label(u"结算场所");
  ABSTGPLACE = new TbsSkinComboBox(parent, "ABSTGPLACE");
  ABSTGPLACE->SetStyle(csDropDownList);
  if (options_.sortedPlaces) ABSTGPLACE->SetSorted(true);
  modeLabel = label(u"结算方式");
  if (options_.style == Entry) {
    settleModeList = new TbsSkinComboBox(parent, "settleMode");
    settleModeList->SetStyle(csDropDownList);
    settleModeList->SetSorted(true);
    settleModeList->setEnabled(false);
    settleMode = settleModeList;
  } else {
    settleModeEdit = edit("settleMode", 30);
    // settleMode points at whichever control the style made, so ShowPlaceFields can switch it
    // without asking for the style.
    settleMode = settleModeEdit;
  }
  bondNameLabel = label(u"中债简称");
  ABSBONDNAME = edit("ABSBONDNAME", 22);
  bondIdLabel = label(u"中债代码");
  ABSBONDID = edit("ABSBONDID", 30);
  speedLabel = label(u"结算速度");
  tPlusLabel = label(u"T+");
  ABSSPEED = new TbsSkinComboBox(parent, options_.speedName);
  ABSSPEED->SetStyle(csDropDownList);
  ABSSPEED->Items.Add("0");
  ABSSPEED->Items.Add("1");
  ABSSPEED->setEnabled(options_.style == Entry);
  dateLabel = label(u"结算日期");
  ABSSETTLEDATE = new TbsSkinDateEdit(parent, "ABSSETTLEDATE");
  ABSSETTLEDATE->setEnabled(false);
  priceLabel = label(u"价格类型");
  ABSPRICE = edit("ABSPRICE", 30);
  // The handlers are attached last: PlaceChanged switches labels and fields that must all exist by
  // then, and filling the speed list above must not run SpeedChanged.
  ABSTGPLACE->OnChange = [this](QObject*) { PlaceChanged(); };
  ABSSPEED->OnChange = [this](QObject*) { SpeedChanged(); };
}

void TSettlementBlock::FillPlaces() {
  ABSTGPLACE->Items.Clear();
  const int dflt = BaseData().InitCtrl(ABSTGPLACE, "ABS_PLACE");
  ABSTGPLACE->SetItemIndex(dflt);
  if (ABSTGPLACE->count() == 0) return;
  // Taking an entry off runs no step; taking off the shown one leaves none shown.
  const int shown = ABSTGPLACE->currentIndex();
  // Removing entry 0 moves the others up by one, so a shown index of 2 becomes 1 and the same
  // place stays shown. Blocking the signals keeps this shift from running the place step again.
  const bool blocked = ABSTGPLACE->blockSignals(true);
  ABSTGPLACE->removeItem(0);
  ABSTGPLACE->setCurrentIndex(shown <= 0 ? -1 : shown - 1);
  ABSTGPLACE->blockSignals(blocked);
}

void TSettlementBlock::FillModes() {
  // Deal style has no mode list, so the call does nothing there.
  if (!settleModeList) return;
  settleModeList->Items.Clear();
  BaseData().InitCtrl(settleModeList, "PAIR_SETTLEMODE");
  const bool blocked = settleModeList->blockSignals(true);
  settleModeList->setCurrentIndex(-1);
  settleModeList->blockSignals(blocked);
}

void TSettlementBlock::ApplySecurity(const AnsiString& key) {
  const SecurityTerms t = SecurityTermsOf(key);
  ABSBONDID->SetText(t.depositoryCode);
  ABSBONDNAME->SetText(t.depositoryName);
  if (options_.style == Deal) {
    // The raw type is taken from the list instead of the trimmed one in t, since the caption
    // lookup works on untrimmed text. The count test is needed because at() throws for an unknown
    // key.
    settleModeEdit->SetText(SettlementTypeCaption(SecurityList().count(key) ? SecurityList().at(key).settlementType : ""));
    ABSPRICE->SetText(BaseData().GetCaption("ABS_PRICE_TYPE", t.priceType, ""));
    const bool units = IsUnitProduct(t.product);
    priceLabel->setVisible(!units);
    ABSPRICE->setVisible(!units);
  } else {
    ABSPRICE->SetText(BaseData().GetCaption("ABS_PRICE_TYPE", t.priceType, ""));
    // The mode goes by position in the sorted list, so a change to the "PAIR_SETTLEMODE" captions
    // can change what entries 0 and 1 mean. Type "Y" takes entry 0 and locks the list; other types
    // take entry 1, which stays free except for products "15", "22" and "24".
    if (t.settlementType == "Y") {
      settleModeList->SetItemIndex(0);
      settleModeList->setEnabled(false);
    } else {
      settleModeList->SetItemIndex(1);
      settleModeList->setEnabled(!(t.product == "15" || t.product == "22" || t.product == "24"));
    }
  }
  // Places "1" and "2" are fixed by the security, so the list is locked once the place is
  // selected. Any other code but "3", such as the empty one of an unknown security, leaves the
  // place and its lock as they were.
  const AnsiString& place = t.placeCode;
  if (place == "1" || place == "2") {
    SelectPlaceCode(place);
    ABSTGPLACE->setEnabled(false);
  } else if (place == "3") {
    if (options_.style == Entry) {
      if (ABSTGPLACE->count() > 0) ABSTGPLACE->SetItemIndex(0);
      ABSTGPLACE->setEnabled(!ModifyMode);
    } else {
      ABSTGPLACE->setEnabled(false);
    }
  }
}

bool TSettlementBlock::SelectPlaceCode(const AnsiString& code) {
  return SelectPlaceCaption(BaseData().GetCaption("ABS_PLACE", code, ""));
}

bool TSettlementBlock::SelectPlaceCaption(const AnsiString& caption) {
  const int i = caption.empty() ? -1 : ABSTGPLACE->Items.IndexOf(caption);
  if (i >= 0) {
    ABSTGPLACE->SetItemIndex(i);
    return true;
  }
  // Clearing the selection runs no step.
  const bool blocked = ABSTGPLACE->blockSignals(true);
  // As no step runs, PlaceCode and the visible fields stay as the last place left them;
  // PlaceChosen tells whether a place is shown now.
  ABSTGPLACE->SetItemIndex(-1);
  ABSTGPLACE->blockSignals(blocked);
  return false;
}

bool TSettlementBlock::SelectSpeed(const AnsiString& speed) {
  const int i = ABSSPEED->Items.IndexOf(speed);
  if (i < 0) return false;
  ABSSPEED->SetItemIndex(i);
  return true;
}

void TSettlementBlock::SetPairVisible(QWidget* label, QWidget* field, bool visible) {
  if (label) label->setVisible(visible);
  if (field) field->setVisible(visible);
}

// The price type is not switched here because it depends on the product, not the place;
// ApplySecurity shows or hides it in Deal style.
void TSettlementBlock::ShowPlaceFields(bool placeOne) {
  SetPairVisible(firmIdLabel_, firmId_, placeOne);
  SetPairVisible(modeLabel, settleMode, placeOne);
  SetPairVisible(bondIdLabel, ABSBONDID, !placeOne);
  SetPairVisible(bondNameLabel, ABSBONDNAME, !placeOne);
  SetPairVisible(speedLabel, ABSSPEED, !placeOne);
  tPlusLabel->setVisible(!placeOne);
  SetPairVisible(dateLabel, ABSSETTLEDATE, !placeOne);
}

void TSettlementBlock::PlaceChanged() {
  // The code is looked up from the shown caption and not from the list index, which sorting and
  // the entry removed by FillPlaces both shift. A code other than "1" or "2" leaves the fields as
  // they are, yet the hook below still runs.
  PlaceCode = BaseData().GetCodeOfCaption("ABS_PLACE", Trim(ABSTGPLACE->Text()), "");
  if (PlaceCode == "1") {
    if (options_.style == Entry) {
      ABSSPEED->SetItemIndex(-1);
      ABSSPEED->setEnabled(false);
    }
    ShowPlaceFields(true);
  } else if (PlaceCode == "2") {
    if (options_.style == Entry) {
      SelectSpeed("0");
      ABSSPEED->setEnabled(true);
    }
    ShowPlaceFields(false);
  }
  if (OnPlaceSwitched) OnPlaceSwitched();
  // PlaceCode is tested again here because the hook may have selected another place and so run
  // this step from within. Writing the unit last also lets it replace whatever the hook put in the
  // field.
  if (PlaceCode == "2" && firmId_) firmId_->SetText(kDepositoryUnit);
}

void TSettlementBlock::SpeedChanged() {
  const QDate date = SettleDateOfSpeed(Trim(ABSSPEED->Text()));
  // A cleared speed gives no valid date, so the date shown before stays; the hook runs either way.
  if (date.isValid()) ABSSETTLEDATE->SetDate(date);
  if (OnSpeedChanged) OnSpeedChanged();
}

AnsiString TSettlementBlock::RequestSpeed() const {
  if (PlaceCode != "2") return "";
  return SpeedChosen() ? Trim(ABSSPEED->Text()) : AnsiString("0");
}

AnsiString TSettlementBlock::ModeCode() const {
  // Deal style has no list and gives an empty code; its mode can be read only as text through
  // ModeText.
  if (!settleModeList || settleModeList->ItemIndex() < 0) return "";
  return BaseData().GetCodeOfCaption("PAIR_SETTLEMODE", Trim(settleModeList->Text()), "");
}

AnsiString TSettlementBlock::ModeText() const {
  return settleModeEdit ? settleModeEdit->Text() : settleModeList->Text();
}

void TSettlementBlock::SetModeText(const AnsiString& text) {
  if (settleModeEdit) {
    settleModeEdit->SetText(text);
    return;
  }
  const int i = settleModeList->Items.IndexOf(text);
  // In Entry style a text that is not in the list leaves the present choice alone, whereas the
  // Deal style edit takes any text.
  if (i >= 0) settleModeList->SetItemIndex(i);
}

QWidget* TSettlementBlock::SpeedCell() {
  // Made once and then handed out again. The layout takes the "T+" label and the speed list as
  // children of the cell, so they must not also be placed in the grid on their own.
  if (speedCell_) return speedCell_;
  speedCell_ = new QWidget(static_cast<QWidget*>(parent()));
  auto* row = new QHBoxLayout(speedCell_);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(tPlusLabel);
  row->addWidget(ABSSPEED, 1);
  return speedCell_;
}

void TSettlementBlock::PutPair(QGridLayout* grid, int row, int column, QWidget* label, QWidget* field) {
  // Each pair takes two grid columns: pair 0 uses 0 and 1, pair 1 uses 2 and 3. A null label or
  // field leaves its column empty.
  if (label) grid->addWidget(label, row, column * 2);
  if (field) grid->addWidget(field, row, column * 2 + 1);
}
