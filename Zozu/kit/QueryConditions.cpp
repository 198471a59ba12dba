/*
 * Describes query conditions and turns a list of them into a group box of labelled controls. The
 * factory functions build the QueryCondition values; TConditionBox makes a control for each, fills
 * the lists in Reset and turns the controls' state into request text in RequestValue. The category
 * combo refills the security codes and the participant type combo refills the participants through
 * their change handlers. The security lists come from functions that filter the bond list of the
 * initial data. Hidden conditions keep their entries, so they can still be looked up and asked for
 * a value.
 */
#include "QueryConditions.h"

#include <QGridLayout>

#include <algorithm>

#include "BaseData.h"
#include "Conditions.h"
#include "Exceptions.h"
#include "HttpParameter.h"
#include "KitCommon.h"
#include "Messages.h"
#include "QueryTable.h"
#include "StockString.h"
#include "Validators.h"
#include "gbk.h"

namespace {

// Sets the fields shared by the factories; whatever else a condition has keeps its default until
// the factory sets it.
QueryCondition Make(QueryCondition::Kind kind, AnsiString name, AnsiString label, AnsiString table = {}) {
  QueryCondition c;
  c.kind = kind;
  c.name = std::move(name);
  c.label = std::move(label);
  c.table = std::move(table);
  return c;
}

bool IsCombo(QueryCondition::Kind k) {
  return k == QueryCondition::CodeCombo || k == QueryCondition::SecurityCategory ||
         k == QueryCondition::SecurityCode || k == QueryCondition::ParticipantType ||
         k == QueryCondition::Participant || k == QueryCondition::ListCombo;
}

bool IsDate(QueryCondition::Kind k) { return k == QueryCondition::DateFrom || k == QueryCondition::DateTo; }

}  // namespace

QueryCondition TextCondition(AnsiString name, AnsiString label, int maxLength) {
  QueryCondition c = Make(QueryCondition::Text, std::move(name), std::move(label));
  c.maxLength = maxLength;
  return c;
}
QueryCondition CodeComboCondition(AnsiString name, AnsiString label, AnsiString table) {
  return Make(QueryCondition::CodeCombo, std::move(name), std::move(label), std::move(table));
}
QueryCondition DateFromCondition(AnsiString name, AnsiString label) {
  return Make(QueryCondition::DateFrom, std::move(name), std::move(label));
}
QueryCondition DateToCondition(AnsiString name, AnsiString label) {
  return Make(QueryCondition::DateTo, std::move(name), std::move(label));
}
QueryCondition SecurityCategoryCondition(AnsiString name, AnsiString label, AnsiString table) {
  return Make(QueryCondition::SecurityCategory, std::move(name), std::move(label), std::move(table));
}
QueryCondition SecurityCodeCondition(std::vector<AnsiString> leftOutProducts, AnsiString name, AnsiString label) {
  QueryCondition c = Make(QueryCondition::SecurityCode, std::move(name), std::move(label));
  c.leftOutProducts = std::move(leftOutProducts);
  return c;
}
QueryCondition ParticipantTypeCondition(AnsiString name, AnsiString label, AnsiString table) {
  return Make(QueryCondition::ParticipantType, std::move(name), std::move(label), std::move(table));
}
QueryCondition ParticipantCondition(AnsiString name, AnsiString label) {
  return Make(QueryCondition::Participant, std::move(name), std::move(label));
}
QueryCondition TraderCondition(AnsiString name, AnsiString label, int maxLength) {
  QueryCondition c = Make(QueryCondition::Trader, std::move(name), std::move(label));
  c.maxLength = maxLength;
  return c;
}

// The items function is only stored here. Reset calls it each time, so the list can follow data
// that changes after the window was built.
QueryCondition ListComboCondition(AnsiString name, AnsiString label, std::function<std::vector<AnsiString>()> items,
                                  AnsiString table, bool sorted) {
  QueryCondition c = Make(QueryCondition::ListCombo, std::move(name), std::move(label), std::move(table));
  c.items = std::move(items);
  c.sorted = sorted;
  return c;
}

std::vector<AnsiString> SecurityCodesOf(const AnsiString& securityList, const AnsiString& category,
                                        const std::vector<AnsiString>& leftOutProducts, const AnsiString& table,
                                        bool sorted) {
  // A record's category is the caption of its category code (field 4) in the table, the
  // table's default caption for a code it lacks; the caption of code "0" takes every record.
  const AnsiString wanted = Trim(category);
  // The comparison is between captions because the category arrives as the combo's text. When it
  // equals the caption of "0" the category test is skipped, but the left-out products are still
  // removed.
  const bool whole = wanted == Trim(BaseData().GetCaption(table, "0", ""));
  std::vector<AnsiString> codes;
  mox::ForEachRecord(securityList, TInitData::kBondListWidth, [&](mox::StockString& fields) {
    if (!whole && Trim(BaseData().GetCaption(table, Trim(fields.Item(4)), "")) != wanted) return;
    if (ContainsText(leftOutProducts, Trim(fields.Item(3)))) return;
    // The code is added as the list holds it, without trimming.
    codes.push_back(fields.Item(1));
  });
  if (sorted) std::sort(codes.begin(), codes.end());
  return codes;
}

// Still a SecurityCode condition: the flag only makes FillSecurityCodes take its list from
// WarrantCodesOf, while RequestValue treats it like the others.
QueryCondition WarrantCodeCondition(AnsiString name, AnsiString label) {
  QueryCondition c = SecurityCodeCondition({}, std::move(name), std::move(label));
  c.warrantList = true;
  return c;
}

// Works on every record without regard to a chosen category, and the result is always sorted.
std::vector<AnsiString> WarrantCodesOf(const AnsiString& securityList) {
  std::vector<AnsiString> codes;
  mox::ForEachRecord(securityList, TInitData::kBondListWidth, [&](mox::StockString& fields) {
    const AnsiString product = Trim(fields.Item(3));
    // Agreement repo never; warrants always; another security when its category has no
    // caption (the empty category the warrant windows ask for), or when the empty caption is
    // the caption of "0" (all categories).
    if (product == "05") return;
    const AnsiString caption = BaseData().GetCaption("REPORT_BOND_TYPE", Trim(fields.Item(4)), "");
    if (product == "04" || caption.empty() || BaseData().GetCaption("REPORT_BOND_TYPE", "0", "-").empty())
      codes.push_back(Trim(fields.Item(1)));
  });
  std::sort(codes.begin(), codes.end());
  return codes;
}

// Keeps the securities of the given products whatever their category is, sorted by code.
std::vector<AnsiString> SecurityCodesOfProducts(const AnsiString& securityList, const std::vector<AnsiString>& products) {
  std::vector<AnsiString> codes;
  mox::ForEachRecord(securityList, TInitData::kBondListWidth, [&](mox::StockString& fields) {
    if (ContainsText(products, Trim(fields.Item(3)))) codes.push_back(fields.Item(1));
  });
  std::sort(codes.begin(), codes.end());
  return codes;
}

// The labels and controls are children of the group box, which belongs to parent, so Qt deletes
// them and the entries hold plain pointers. The participant table is borrowed: it may be null, and
// otherwise has to outlive the box.
TConditionBox::TConditionBox(QWidget* parent, const AnsiString& groupName, std::vector<QueryCondition> conditions,
                             const QueryTable* participants)
    : group_(new TbsSkinGroupBox(parent, groupName)), conditions_(std::move(conditions)), participants_(participants) {
  auto* grid = new QGridLayout(group_);
  for (const QueryCondition& c : conditions_) {
    auto* label = new TLabel(group_, c.labelName);
    label->SetCaption(c.label);
    QWidget* control = nullptr;
    if (IsCombo(c.kind)) {
      control = new TbsSkinComboBox(group_, c.name);
    } else if (IsDate(c.kind)) {
      // The trader types a day or picks it from the calendar.
      auto* date = new TbsSkinDateEdit(group_, c.name);
      date->setCalendarPopup(true);
      control = date;
    } else {
      auto* edit = new TbsSkinEdit(group_, c.name);
      edit->SetMaxLength(c.maxLength);
      control = edit;
    }
    // An ampersand shortcut in the label's caption moves the focus to this control.
    label->setBuddy(control);
    entries_.push_back({c, label, control});
  }
  // Needs the finished entries, since the layout is made from them.
  CloseUp();
  // The fields share the width alike: one wide edit does not squeeze the lists beside it.
  for (int column = 1; column < 8; column += 2) grid->setColumnStretch(column, 1);
  // The category refills the codes and the type the participants, also when set from code.
  if (const Entry* e = FirstOf(QueryCondition::SecurityCategory))
    static_cast<TbsSkinComboBox*>(e->control)->OnChange = [this](QObject*) { FillSecurityCodes(); };
  if (const Entry* e = FirstOf(QueryCondition::ParticipantType))
    static_cast<TbsSkinComboBox*>(e->control)->OnChange = [this](QObject*) { FillParticipants(); };
}

// Gives the first entry of that name, so a repeated name hides the later one. The pointer stays
// valid because the entries are added only in the constructor.
const TConditionBox::Entry* TConditionBox::EntryOf(const AnsiString& name) const {
  for (const Entry& e : entries_)
    if (e.condition.name == name) return &e;
  return nullptr;
}

// Conditions that depend on one another are linked by kind, not by name. Of several with the same
// kind, only the first takes part in the refills.
const TConditionBox::Entry* TConditionBox::FirstOf(QueryCondition::Kind kind) const {
  for (const Entry& e : entries_)
    if (e.condition.kind == kind) return &e;
  return nullptr;
}

const QueryCondition* TConditionBox::Find(const AnsiString& name) const {
  const Entry* e = EntryOf(name);
  return e ? &e->condition : nullptr;
}
QWidget* TConditionBox::Control(const AnsiString& name) const {
  const Entry* e = EntryOf(name);
  return e ? e->control : nullptr;
}
TbsSkinComboBox* TConditionBox::Combo(const AnsiString& name) const {
  // The cast gives null both for an unknown name and for a control of another type, so callers
  // have to test the result.
  return qobject_cast<TbsSkinComboBox*>(Control(name));
}
TbsSkinEdit* TConditionBox::Edit(const AnsiString& name) const { return qobject_cast<TbsSkinEdit*>(Control(name)); }
TbsSkinDateEdit* TConditionBox::Date(const AnsiString& name) const {
  return qobject_cast<TbsSkinDateEdit*>(Control(name));
}
TLabel* TConditionBox::Label(const AnsiString& name) const {
  const Entry* e = EntryOf(name);
  return e ? e->label : nullptr;
}

// Refills the lists and sets the starting choices. Selecting the first category or participant
// type runs the change handler, which fills the dependent list; the calls after the loop cover a
// box without these combos or with nothing selected.
void TConditionBox::Reset(const QDate& day) {
  // Text and trader edits have no case in the switch below, so any clearing they get comes from
  // this call.
  ClearGroupBox(group_);
  for (const Entry& e : entries_) {
    const QueryCondition& c = e.condition;
    auto* box = qobject_cast<TbsSkinComboBox*>(e.control);
    switch (c.kind) {
      case QueryCondition::CodeCombo:
      case QueryCondition::SecurityCategory:
        FillComboFromDictionary(box, c.table);
        box->SetItemIndex(0);
        break;
      case QueryCondition::ParticipantType:
        FillComboFromDictionary(box, c.table);
        box->SetItemIndex(0);
        // Added after the first item was chosen, so the extra entry goes to the end and the
        // selection does not move to it.
        if (c.anonymous && !ComboContains(box, kAnonymous)) box->Items.Add(kAnonymous);  // where the table lacks it
        if (box->ItemIndex() < 0) FillParticipants();  // an empty table selects nothing
        break;
      case QueryCondition::DateFrom:
      case QueryCondition::DateTo:
        static_cast<TbsSkinDateEdit*>(e.control)->SetDate(day);
        break;
      case QueryCondition::ListCombo: {
        // A condition without an items function gets an empty list.
        std::vector<AnsiString> items = c.items ? c.items() : std::vector<AnsiString>();
        if (c.sorted) std::sort(items.begin(), items.end());
        box->Items.Clear();
        for (const AnsiString& item : items) box->Items.Add(item);
        // Nothing is preselected here, unlike in the other combos, and RequestValue sends an empty
        // value until the user chooses.
        box->SetItemIndex(-1);
        break;
      }
      default:
        break;
    }
  }
  if (!FirstOf(QueryCondition::ParticipantType)) FillParticipants();  // participants of every type
  if (const Entry* e = FirstOf(QueryCondition::SecurityCategory); !e || static_cast<TbsSkinComboBox*>(e->control)->ItemIndex() < 0)
    FillSecurityCodes();
  // The refill has just replaced the list the other sides are copied from, so the copies have to
  // be renewed last.
  if (sides_) CopySideChoices();
}

// Rebuilds the code list for the chosen category and selects the "all securities" item again, so
// an earlier choice of code is lost.
void TConditionBox::FillSecurityCodes() {
  const Entry* codes = FirstOf(QueryCondition::SecurityCode);
  if (!codes) return;
  const Entry* category = FirstOf(QueryCondition::SecurityCategory);
  const AnsiString table = category ? category->condition.table : AnsiString("REPORT_BOND_TYPE");
  // Without a category every security is a candidate.
  const AnsiString chosen = category && !codes->condition.anyCategory
                                ? static_cast<TbsSkinComboBox*>(category->control)->Text()
                                : BaseData().GetCaption(table, "0", "");
  auto* box = static_cast<TbsSkinComboBox*>(codes->control);
  box->Items.Clear();
  box->Items.Add(kAllSecurities);
  AnsiString securities = InitData.BondList();
  // The second list goes in front of the bond list, joined by the record separator "^". With an
  // empty bond list it is taken alone, so no separator is left at its end.
  if (codes->condition.withSecondList && !InitData.InitPart11().empty())
    securities = securities.empty() ? InitData.InitPart11() : InitData.InitPart11() + "^" + securities;
  const std::vector<AnsiString>& only = codes->condition.onlyProducts;
  // The first rule that applies wins: the warrant list, then the fixed products, then the
  // category. The left-out products and the choice between sorted and list order therefore matter
  // only in the last case.
  const std::vector<AnsiString> list = codes->condition.warrantList ? WarrantCodesOf(securities)
                                       : !only.empty() ? SecurityCodesOfProducts(securities, only)
                                       : SecurityCodesOf(securities, chosen, codes->condition.leftOutProducts, table,
                                                         !codes->condition.listOrder);
  for (const AnsiString& code : list) box->Items.Add(code);
  box->SetItemIndex(0);
}

// The position in the type combo picks the group: 1 gives the market makers, 2 the others, 3
// nobody, and any other index, -1 for no selection included, gives all. The order of the type
// table's entries therefore has to match these numbers.
void TConditionBox::FillParticipants() {
  const Entry* list = FirstOf(QueryCondition::Participant);
  if (!list) return;
  const Entry* type = FirstOf(QueryCondition::ParticipantType);
  // Without a type combo the index counts as 0, which lists every participant.
  const int index = type ? static_cast<TbsSkinComboBox*>(type->control)->ItemIndex() : 0;
  auto* box = static_cast<TbsSkinComboBox*>(list->control);
  box->Items.Clear();
  box->Items.Add(kAllParticipants);
  std::vector<AnsiString> ids;
  if (participants_) {
    if (index == 1)
      ids = participants_->GetMarketMakerIds();
    else if (index == 2)
      ids = participants_->GetNonMarketMakerIds();
    else if (index != 3)
      ids = participants_->GetParticipantIds();
  }
  std::sort(ids.begin(), ids.end());
  for (const AnsiString& id : ids) {
    // This ID is left out because the first item already stands for all participants.
    if (Trim(id) == "ALL") continue;
    // The table pointer needs no test here, as ids is filled only when there is one. ID "A01" with
    // the name "North" is shown as "[A01]North".
    box->Items.Add("[" + id + "]" + participants_->GetParticipantName(id));
    // The request carries the item's own ID: two participants may share a name.
    box->setItemData(box->count() - 1, FromGbk(id));
  }
  box->SetItemIndex(0);
}

// Copies the ID stored with each item along with its text, because RequestValue reads the stored
// ID; a list with the texts alone would send empty values. The target goes back to its first item,
// and nothing happens unless both names are combos.
void TConditionBox::CopyChoices(const AnsiString& from, const AnsiString& to) {
  TbsSkinComboBox* source = Combo(from);
  TbsSkinComboBox* box = Combo(to);
  if (!source || !box) return;
  box->Items.Clear();
  for (int i = 0; i < source->count(); ++i) {
    box->Items.Add(source->Items[i]);
    box->setItemData(i, source->itemData(i));
  }
  box->SetItemIndex(0);
}

// Covers every condition of the two kinds, not just the first of each. The controls are also
// disabled, and their cells stay empty until CloseUp runs.
void TConditionBox::HideParticipantChoice() {
  for (const Entry& e : entries_) {
    if (e.condition.kind != QueryCondition::ParticipantType && e.condition.kind != QueryCondition::Participant)
      continue;
    for (QWidget* w : {static_cast<QWidget*>(e.label), e.control}) {
      w->setEnabled(false);
      w->setVisible(false);
    }
  }
}

// An unknown name is ignored. RequestValue still answers for a hidden condition.
void TConditionBox::HideCondition(const AnsiString& name) {
  const Entry* e = EntryOf(name);
  if (!e) return;
  for (QWidget* w : {static_cast<QWidget*>(e->label), e->control}) {
    w->setEnabled(false);
    w->setVisible(false);
  }
}

// Four conditions a row, in their order; a condition the window hid leaves no gap. A period's
// start and end stand on one row.
void TConditionBox::CloseUp() {
  auto* grid = qobject_cast<QGridLayout*>(group_->layout());
  if (!grid) return;
  // Everything is taken out of the grid before anything is placed, so the layout can be redone at
  // any time after a condition was hidden.
  for (const Entry& e : entries_) {
    grid->removeWidget(e.label);
    grid->removeWidget(e.control);
  }
  int at = 0;
  for (const Entry& e : entries_) {
    // A control that was never shown reports isHidden() as well, so the explicit flag is needed to
    // tell a deliberate hide from a window still being built.
    if (e.control->testAttribute(Qt::WA_WState_ExplicitShowHide) && e.control->isHidden()) continue;  // hidden by the window
    // With three conditions placed, a start date would take the last place of the row. Skipping it
    // moves the start to place 4 and an end date that follows directly to place 5, both in the
    // second row.
    if (e.condition.kind == QueryCondition::DateFrom && at % 4 == 3) ++at;
    // Each place takes two columns: place 5 is row 1, with the label in column 2 and the control
    // in column 3.
    grid->addWidget(e.label, at / 4, (at % 4) * 2, Qt::AlignRight);
    grid->addWidget(e.control, at / 4, (at % 4) * 2 + 1);
    ++at;
  }
}

void TConditionBox::UseSideLists(const AnsiString& counterparty, const AnsiString& buyer, const AnsiString& seller) {
  // The role is read once and kept, so the conditions hidden here and the values RequestValue
  // sends later follow the same answer.
  sides_ = SideLists{counterparty, buyer, seller, IsNotUserRoleMSJ()};
  // Users outside the roles see the single counterparty list; the others see the separate buyer
  // and seller lists.
  if (sides_->counterpartyOnly) {
    HideCondition(buyer);
    HideCondition(seller);
  } else {
    HideCondition(counterparty);
  }
  CopySideChoices();
}

// FillParticipants fills only the first participant list, so whichever of the three names comes
// first among the entries is the source for the other two. Call it only once sides_ is set.
void TConditionBox::CopySideChoices() {
  const std::vector<AnsiString> names = {sides_->counterparty, sides_->buyer, sides_->seller};
  auto first = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return std::find(names.begin(), names.end(), e.condition.name) != names.end();
  });
  if (first == entries_.end()) return;
  for (const AnsiString& name : names)
    if (name != first->condition.name) CopyChoices(first->condition.name, name);
}

// Gives false after showing its own message, or lets an exception out for the caller to show.
// Names that are not in the box and kinds without a rule pass.
bool TConditionBox::Check(const AnsiString& name, QWidget* owner) const {
  const Entry* e = EntryOf(name);
  if (!e) return true;
  switch (e->condition.kind) {
    case QueryCondition::Trader:
      // The result is not used, so a bad trader can be refused only by an exception.
      CheckAlphaNum(static_cast<TbsSkinEdit*>(e->control)->Text(), kBadTrader);
      return true;
    case QueryCondition::DateFrom: {
      const Entry* to = FirstOf(QueryCondition::DateTo);
      // The dates are compared as displayed text, which follows calendar order only while the
      // display format runs year, month, day in fixed widths. Equal dates pass.
      if (to && static_cast<TbsSkinDateEdit*>(e->control)->Text() > static_cast<TbsSkinDateEdit*>(to->control)->Text()) {
        ShowErrorOwned(owner, e->condition.message.empty() ? kBadDateOrder : e->condition.message);
        return false;
      }
      return true;
    }
    default:
      return true;
  }
}

AnsiString TConditionBox::RequestValue(const AnsiString& name) const {
  // With the single counterparty list, the buyer and the seller fields both carry the
  // counterparty's value. The counterparty needs a name different from those two for the recursion
  // to end.
  if (sides_ && sides_->counterpartyOnly && (name == sides_->buyer || name == sides_->seller))
    return RequestValue(sides_->counterparty);
  const Entry* e = EntryOf(name);
  // An unknown name gives an empty value instead of an error, so the request keeps a field in its
  // place.
  if (!e) return {};
  const QueryCondition& c = e->condition;
  switch (c.kind) {
    case QueryCondition::Text:
    case QueryCondition::Trader:
      return static_cast<TbsSkinEdit*>(e->control)->Text();
    case QueryCondition::DateFrom:
    case QueryCondition::DateTo:
      // Formatted from the date itself, so the request does not depend on how the edit displays
      // it.
      return ToGbk(static_cast<TbsSkinDateEdit*>(e->control)->Date().toString(QStringLiteral("yyyyMMdd")));
    case QueryCondition::CodeCombo:
    case QueryCondition::SecurityCategory: {
      const AnsiString caption = static_cast<TbsSkinComboBox*>(e->control)->Text();
      const AnsiString code = TranslateTextToCode(caption, c.table);
      // A placeholder without a code of its own means no condition.
      return code == caption && IsPlaceholderText(caption) ? AnsiString() : code;
    }
    case QueryCondition::ParticipantType: {
      const AnsiString caption = static_cast<TbsSkinComboBox*>(e->control)->Text();
      // The anonymous item may have been added by Reset without an entry in the table, so its code
      // is given here instead of being looked up.
      return caption == kAnonymous ? AnsiString("K") : TranslateTextToCode(caption, c.table);
    }
    case QueryCondition::SecurityCode: {
      const AnsiString item = static_cast<TbsSkinComboBox*>(e->control)->Text();
      // The "all" item means no restriction and is sent as an empty value.
      return Trim(item) == kAllSecurities ? AnsiString() : item;
    }
    case QueryCondition::Participant: {
      auto* box = static_cast<TbsSkinComboBox*>(e->control);
      if (Trim(box->Text()) == kAllParticipants || box->ItemIndex() < 0) return {};
      // Sends the ID stored with the item; its text also holds the brackets and the name.
      return ToGbk(box->itemData(box->ItemIndex()).toString());
    }
    case QueryCondition::ListCombo: {
      auto* box = static_cast<TbsSkinComboBox*>(e->control);
      if (box->ItemIndex() < 0) return {};
      const AnsiString text = Trim(box->Text());
      // Without a table the item's text is itself the value; with one, the code that belongs to
      // the caption is sent.
      return c.table.empty() ? text : BaseData().GetCodeOfCaption(c.table, text, "");
    }
  }
  return {};
}
