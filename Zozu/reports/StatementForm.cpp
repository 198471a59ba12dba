/*
 * Runs one statement window from query to print. A query keeps the raw reply in StoredReply;
 * ShowStoredRecords then passes it with the conditions to KeptRecords, which cuts, tests and
 * converts the records and writes the kept ones into one XML document for the grid. Printing and
 * export work from the grid, so they follow the filter and not the whole reply. The StatementSpec
 * decides conditions, direction rule and conversions, and must be complete before construction
 * because the widgets are built from it.
 */
#include "StatementForm.h"

#include "ListForm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include "BaseData.h"
#include "Conditions.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "KitCommon.h"
#include "Messages.h"
#include "PagedQueryForm.h"
#include "SecurityInfo.h"
#include "RecordText.h"
#include "XmlBuffer.h"
#include "XmlDom.h"
#include "XmlGbk.h"
#include "XmlGrid.h"
#include "XmlString.h"
#include "gbk.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

AnsiString CaptionOfCode(const AnsiString& table, const AnsiString& code) {
  return BaseData().GetCaption(table, Trim(code), "");
}

// The order matters: the conditions come before the hiding and the combo styles, which look them
// up, and BtnResetClick runs near the end because it needs Conditions in place.
TStatementForm::TStatementForm(StatementSpec spec, QWidget* owner) : TbaseForm(owner), spec_(std::move(spec)) {
  SetCaption(spec_.caption);
  btn_commit->hide();
  btn_close->hide();
  HttpStock = new THttpClient(this);
  SaveDialog1 = std::make_unique<TSaveDialog>();

  std::vector<QueryCondition> conditions = spec_.conditions;
  if (conditions.empty()) {
    conditions = {SecurityCategoryCondition(), SecurityCodeCondition(spec_.leftOutProducts),
                  DateToCondition("TeDateTimePicker1", spec_.dateLabel),
                  CodeComboCondition("DIRECTION", "买卖方向：", "REPORT_DIRECTION")};
    // The account is typed over the combo's one item, the prompt.
    if (spec_.directionAndAccount || spec_.accountOnly)
      conditions.push_back(
          ListComboCondition("ACCOUNT", spec_.accountLabel, [] { return std::vector<AnsiString>{kQueryPrompt}; }));
  }
  Conditions = std::make_unique<TConditionBox>(ImagePanel1, "TeGroupBox1", conditions, nullptr);
  // Hiding only takes the choice from the user. Kept still applies the direction test with the
  // text the combo holds, unless the rule is NoDirection.
  if (!spec_.directionAndAccount && Conditions->Find("DIRECTION")) Conditions->HideCondition("DIRECTION");
  // Changes the window's own copy of the spec: Kept then skips the direction test and
  // DirectionCaption returns an empty text.
  if (spec_.accountOnly) spec_.direction = StatementSpec::NoDirection;
  // A spec with typedCode must have a combo condition named by codeCondition, since the result is
  // used at once.
  if (spec_.typedCode) Conditions->Combo(spec_.codeCondition)->SetStyle(csDropDown);
  if (TbsSkinComboBox* account = Account()) account->SetStyle(csDropDown);

  XMLGridReport = new TXMLGrid(ImagePanel1);
  XMLGridReport->setObjectName(QStringLiteral("XMLGridReport"));
  XMLGridReport->LoadDefinition(spec_.meta);
  RecordsCount = new TLabel(ImagePanel1, "RecordsCount");
  RecordsCount->SetCaption("共查询到0条记录。");
  auto button = [this](const char* name, const char* caption) {
    auto* b = new TbsSkinButton(ImagePanel1, name);
    b->SetCaption(caption);
    return b;
  };
  BtnQuery = button("BtnQuery", "查询(&Q)");
  BtnReset = button("BtnReset", "重置(&R)");
  btnPrintPreview = button("btnPrintPreview", "打印预览(&V)");
  btnPrint = button("btnPrint", "打印(&P)");
  bsSkinButton1 = button("bsSkinButton1", "导出(&X)");
  TeEffectButton3 = button("TeEffectButton3", "关闭(&C)");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (TbsSkinButton* b : {BtnQuery, BtnReset, btnPrintPreview, btnPrint, bsSkinButton1, TeEffectButton3})
    buttons->addWidget(b);
  auto* column = new QVBoxLayout(ImagePanel1);
  column->addWidget(Conditions->GroupBox());
  column->addLayout(buttons);
  column->addWidget(XMLGridReport, 1);
  column->addWidget(RecordsCount);
  resize(980, 560);

  BtnQuery->OnClick = [this](QObject*) { BtnQueryClick(); };
  BtnReset->OnClick = [this](QObject*) { BtnResetClick(); };
  btnPrintPreview->OnClick = [this](QObject*) { btnPrintPreviewClick(); };
  btnPrint->OnClick = [this](QObject*) { btnPrintClick(); };
  bsSkinButton1->OnClick = [this](QObject*) { bsSkinButton1Click(); };
  TeEffectButton3->OnClick = [this](QObject* Sender) { btn_closeClick(Sender); };

  PopupMenu1 = new QMenu(this);
  InfoItem = PopupMenu1->addAction(FromGbk(spec_.infoCaption));
  InfoItem->setObjectName(FromGbk(spec_.infoName));
  connect(InfoItem, &QAction::triggered, this, [this] { Guard(this, [this] { InfoClick(); }); });
  XMLGridReport->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu opens by the state the last GridMouseMove left in popupOffered_, not by a fresh look
  // at the cell under the click.
  connect(XMLGridReport, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (popupOffered_) PopupMenu1->popup(XMLGridReport->mapToGlobal(at));
  });
  // Keeps the row's XML text, from which InfoClick later reads the security code.
  XMLGridReport->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& record) { SelectedRecord = record; };
  XMLGridReport->OnMouseMove = [this](TXMLGrid*, Qt::MouseButton, Qt::KeyboardModifiers, int col, int row) {
    GridMouseMove(col, row);
  };
  BtnResetClick();
  // A first value only; Form replaces it before each preview or print.
  PrintDateText = FormatDateCn(QDate::currentDate());
}

TStatementForm::~TStatementForm() = default;

TbsSkinComboBox* TStatementForm::Account() const { return Conditions->Combo("ACCOUNT"); }

void TStatementForm::BtnResetClick() {
  Conditions->Reset(ServerDay());
  // In the default conditions item 0 is the prompt, which BtnQueryClick and Kept both take as no
  // account.
  if (TbsSkinComboBox* account = Account()) account->SetItemIndex(0);
}

// The trimmed ID is followed directly by the eight date digits, without a separator: an ID of 6
// characters gives a text of 14.
AnsiString TStatementForm::RequestText() {
  return Trim(GetParticipantIdOfUser()) +
         ToGbk(Conditions->Date("TeDateTimePicker1")->Date().toString(QStringLiteral("yyyyMMdd")));
}

// Both checks come before RunQuery, so a refused press leaves the stored reply and the rows shown
// as they were.
void TStatementForm::BtnQueryClick() {
  if (Throttle.Tick()) {
    ShowErrorOwned(this, kQueryTooFast);
    return;
  }
  if (TbsSkinComboBox* account = Account()) {
    const AnsiString text = account->Text();
    // Blank text and the prompt pass as no account. Any other text must have exactly 10 bytes,
    // blanks included: ten digits and a trailing blank make 11 and are refused.
    if (!Trim(text).empty() && Trim(text) != kQueryPrompt && text.size() != 10) {
      ShowErrorOwned(this, kBadAccount);
      account->setFocus();
      return;
    }
  }
  // RunQuery catches a failed request itself in both cases; the guard adds cover for the steps
  // after it, the filter and the grid.
  if (spec_.guarded)
    Guard(this, [this] { RunQuery(); });
  else
    RunQuery();
}

void TStatementForm::RunQuery() {
  // Kept apart from the date condition, which the user may change after the query; Form dates the
  // printout with it where the spec asks for that.
  queryDate_ = Conditions->Date("TeDateTimePicker1")->Date();
  // Emptied before the request, so that a failed one ends with an empty grid and not with the rows
  // of an earlier query.
  StoredReply.clear();
  try {
    StoredReply = QueryText(http, {spec_.command, RequestText()});
  } catch (const std::exception& e) {
    ShowErrorOwned(ApplicationWindow(), ExceptionMessage(e));
  }
  // A reply of blanks alone counts as no records; KeptRecords tests only whether the text is
  // empty.
  if (Trim(StoredReply).empty()) StoredReply.clear();
  ShowStoredRecords();
}

// Works from StoredReply and the conditions as they stand now, and sends no query of its own.
void TStatementForm::ShowStoredRecords() {
  // A condition the window lacks filters nothing.
  auto chosen = [this](const char* name, const char* table) {
    const TbsSkinComboBox* box = Conditions->Combo(name);
    // A missing combo yields the caption of code 0, the same text KeptRecords puts into allKinds
    // and allDirections, so Kept skips that test.
    return Trim(box ? box->Text() : CaptionOfCode(table, "0"));
  };
  const TbsSkinComboBox* account = Account();
  const TbsSkinComboBox* code = Conditions->Combo(spec_.codeCondition);
  // The records shown before are let go first: the kept ones are written into the memory they
  // leave, and the grid takes the kept records' document itself.
  XMLGridReport->Clear();
  // The records are numbered afresh: the number of the row chosen before names another record.
  XMLGridReport->ChooseKey("");
  const XmlNode kept =
      KeptRecords(chosen("BOND_TYPE", "REPORT_BOND_TYPE"), account ? Trim(account->Text()) : AnsiString(),
                  chosen("DIRECTION", "REPORT_DIRECTION"), code ? Trim(code->Text()) : AnsiString(), true);
  XMLGridReport->AppendDocument(kept, true);
  XMLGridReport->SortByColumn(1, false);
  WidenToShownValues(XMLGridReport);
  // An empty grid counts as 0 without a look at ShownCount, as in BuildPrintRows.
  RecordsCount->SetCaption(spec_.countPrefix +
                           std::to_string(XMLGridReport->IsEmpty() ? 0 : XMLGridReport->ShownCount) + "条记录");
}

// Absent attributes are read as empty texts. The caption is looked up directly here, while Kept
// applies the same rule through the cache of its pass.
AnsiString TStatementForm::DirectionCaptionOfRecord(const AnsiString& record) const {
  return DirectionCaption(GetRootAttribute(record, "DIRECTION", ""), GetRootAttribute(record, "PRICE_BUY", ""),
                          GetRootAttribute(record, "PRICE_SELL", ""), [](const AnsiString& code) {
                            return CaptionOfCode("REPORT_DIRECTION", code);
                          });
}

// A price counts as set when it is not blank, so a price of 0 is set too. The lookup is passed in
// so that a filter pass can use its cache.
AnsiString TStatementForm::DirectionCaption(const AnsiString& code, const AnsiString& priceBuy,
                                            const AnsiString& priceSell,
                                            const std::function<AnsiString(const AnsiString&)>& caption) const {
  const bool buy = !Trim(priceBuy).empty();
  const bool sell = !Trim(priceSell).empty();
  switch (spec_.direction) {
    case StatementSpec::DirectionCode:
      return caption(code);
    case StatementSpec::BuySideSet:
      // With both prices set the result is B, with neither it is S.
      return caption(buy ? "B" : "S");
    case StatementSpec::OneSideOnly:
      // A buy price alone gives B and a sell price alone S. Both set or both blank give
      // kDoubleDirection, a fixed text that is not looked up.
      if (buy != sell) return caption(buy ? "B" : "S");
      return kDoubleDirection;
    case StatementSpec::NoDirection:
      break;
  }
  return {};
}

// Takes the same path as ShowStoredRecords but leaves the grid alone, and turns each kept record
// back into its own XML text.
std::vector<AnsiString> TStatementForm::FilterRecords(const AnsiString& kind, const AnsiString& account,
                                                      const AnsiString& direction, const AnsiString& code) const {
  std::vector<AnsiString> kept;
  XmlNode doc = KeptRecords(kind, account, direction, code, false);
  for (const XmlNode& r : doc.DocumentElement().ChildElements("Record")) kept.push_back(GetNodeXml(r));
  return kept;
}

namespace {

// A text without the blanks and control bytes around it, as Trim cuts it.
std::string_view Trimmed(std::string_view s) {
  // The result is a view into s, which must outlive it; a text of blanks gives an empty view. The
  // unsigned casts keep GBK bytes over 0x7F from comparing as negative and being cut like control
  // bytes.
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// The bytes an attribute's value cannot hold as they stand: references (as rec::AppendEscaped
// writes them) and the bytes over 0x7F, which UTF-8 writes otherwise.
struct PlainBytes {
  bool plain[256];
  PlainBytes() {
    // Tab, line feed and carriage return are not plain because an XML parser turns them into
    // blanks when they stand raw in an attribute value.
    for (int c = 0; c < 256; ++c)
      plain[c] = c < 0x80 && c != '&' && c != '<' && c != '>' && c != '"' && c != '\t' && c != '\n' && c != '\r';
  }
};

// Whether value (GBK) is written into an attribute's value as it stands: plain ASCII, the most
// of a statement.
bool IsPlain(std::string_view value) {
  static const PlainBytes bytes;
  bool plain = true;
  // The unsigned type makes bytes over 0x7F index entries 128 to 255. An empty value never enters
  // the loop and counts as plain.
  for (unsigned char c : value) plain &= bytes.plain[c];
  return plain;
}

// Value (GBK) into out as an attribute's value writes it: in UTF-8, escaped as
// rec::AppendEscaped escapes it (scratch: room for the escaped GBK).
void WriteValue(std::string_view value, std::string& out, std::string& scratch) {
  // Escaping can come before the conversion because the later bytes of a GBK character start at
  // 0x40, or are digits in the four-byte form, and so never equal a quote, an ampersand or an
  // angle bracket.
  scratch.clear();
  rec::AppendEscaped(scratch, value);
  // Room for three UTF-8 bytes per GBK byte, cut afterwards to the length really written: a
  // two-byte character gets 6 bytes of room and needs at most 3.
  out.resize(scratch.size() * 3);
  out.resize(AppendGbkAsUtf8(scratch, out.data()));
}

// The captions of one code table by trimmed code, each looked up once, in GBK and as an
// attribute's value writes them (UTF-8, escaped).
class CaptionCache {
 public:
  explicit CaptionCache(AnsiString table) : table_(std::move(table)) {}
  const AnsiString& operator()(std::string_view code) { return Find(code).caption; }
  std::string_view Written(std::string_view code) { return Find(code).written; }

 private:
  struct Entry {
    AnsiString caption;
    std::string written;
  };
  // With is_transparent and std::equal_to<>, a lookup takes a string_view without building an
  // AnsiString. Stored keys are hashed through the same view, so equal texts hash alike.
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  // Codes that differ only in outer blanks share one entry. An unordered_map does not move its
  // elements when it grows, so captions and views handed out earlier stay valid while further
  // codes are added; KeptRecords relies on this until a record is written.
  Entry& Find(std::string_view code) {
    const std::string_view key = Trimmed(code);
    auto it = entries_.find(key);
    if (it == entries_.end()) {
      Entry e{CaptionOfCode(table_, AnsiString(key)), {}};
      std::string scratch;
      WriteValue(e.caption, e.written, scratch);
      it = entries_.emplace(AnsiString(key), std::move(e)).first;
    }
    return it->second;
  }
  AnsiString table_;
  std::unordered_map<AnsiString, Entry, Hash, std::equal_to<>> entries_;
};

}  // namespace

// The conditions of one filter pass and the captions it reads.
struct TStatementForm::Filter {
  AnsiString kind, account, direction, code;
  AnsiString allDirections, allKinds;  // the captions of "0"
  // Positions in the spec's fields, -1 for a field the reply lacks, which then reads as an empty
  // value.
  int codeAt, directionAt, buyAt, sellAt, kindAt, accountAt;
  // Mutable because Kept gets the filter as const, yet its lookups fill the caches.
  mutable CaptionCache directions = CaptionCache("REPORT_DIRECTION");
  mutable CaptionCache kinds = CaptionCache("REPORT_BOND_TYPE");
};

// Works in three stages: field names become positions and output slots, the kept records are
// written as XML text, and the parsed document gets the spec's adjust. Each Record written carries
// all names in the same order, with empty values for what is absent.
XmlNode TStatementForm::KeptRecords(const AnsiString& kind, const AnsiString& account, const AnsiString& direction,
                                    const AnsiString& code, bool numbered) const {
  // The records are tested and converted on the reply's fields, and only the records kept are
  // written, once, into the text the document is parsed from (in UTF-8, where it stands).
  const std::vector<AnsiString>& fields = spec_.fields;
  auto at = [&fields](const AnsiString& name) {
    auto it = std::find(fields.begin(), fields.end(), name);
    return it == fields.end() ? -1 : static_cast<int>(it - fields.begin());
  };
  // The braces fill Filter by member order, so the six positions must stay in step with codeAt to
  // accountAt. The two empty texts are set just below, once the caches exist.
  Filter filter{kind, account, direction, code, {}, {}, at(spec_.codeField), at("DIRECTION"), at("PRICE_BUY"),
                at("PRICE_SELL"), at("BOND_TYPE"), at("ACCOUNT")};
  filter.allDirections = Trim(filter.directions("0"));
  filter.allKinds = Trim(filter.kinds("0"));
  CaptionCache places("ABS_PLACE"), prices("ABS_PRICE_TYPE");
  const int placeAt = at("ABSTGPLACE"), speedAt = at("ABSSPEED"), settleAt = at("ABSSETTLEDATE"),
            priceAt = at("ABSPRICE"), sequenceAt = at("SEQUENCENO");
  // A converted field the reply lacks is added after the reply's fields, as setting it would.
  std::vector<AnsiString> names = fields;
  // Gives the place of a converted field in the output. With 10 reply fields the first missing
  // name gets slot 10 and the next 11; a name added before is found again and not added twice.
  auto slot = [&names, &fields](int position, const AnsiString& name) {
    if (position >= 0) return position;
    auto it = std::find(names.begin() + static_cast<std::ptrdiff_t>(fields.size()), names.end(), name);
    if (it != names.end()) return static_cast<int>(it - names.begin());
    names.push_back(name);
    return static_cast<int>(names.size() - 1);
  };
  const int directionSlot = spec_.convertDirection ? slot(filter.directionAt, "DIRECTION") : -1;
  int placeSlot = -1, priceSlot = -1, speedSlot = -1, settleSlot = -1;
  if (spec_.convertSettlement) {
    placeSlot = slot(placeAt, "ABSTGPLACE");
    priceSlot = slot(priceAt, "ABSPRICE");
    speedSlot = slot(speedAt, "ABSSPEED");
    settleSlot = slot(settleAt, "ABSSETTLEDATE");
  }
  // The running number goes into the text unless a window's own adjustment comes first.
  const bool numberInText = numbered && !spec_.adjust;
  const int sequenceSlot = numberInText ? slot(sequenceAt, "SEQUENCENO") : -1;

  // Sized only here because slot may add names up to this point. The views point into the reply,
  // converted, escaped or the caches, so what they point at must stay put until the record is
  // written.
  std::vector<std::string_view> values(names.size());
  std::vector<AnsiString> converted(names.size());
  std::vector<size_t> cuts;
  // Each field's `NAME="` in UTF-8, made once; a record is written straight into the text.
  std::vector<std::string> prefixes;
  // The bytes of a record apart from its values: 11 for the frame with the literal's end byte, and
  // for each field its prefix, the closing quote and a blank. A field named PRICE adds 7 + 2 = 9.
  size_t fixed = sizeof "<Record />";
  for (const AnsiString& n : names) {
    prefixes.push_back(GbkToUtf8(n) + "=\"");
    fixed += prefixes.back().size() + 2;
  }
  // The values as written (UTF-8, escaped): a caption as its cache wrote it, a plain ASCII value
  // as it stands, any other value converted into its slot's text.
  std::vector<std::string> escaped(names.size());
  std::string scratch;
  XmlBuffer text;
  // The room of every record of the reply at once, with some for what the conversions add.
  const size_t lines = 1 + static_cast<size_t>(std::count(StoredReply.begin(), StoredReply.end(), '^'));
  text.Room(StoredReply.size() + lines * (fixed + 48) + 16);
  text.Append("<Root>");
  int number = 0;
  auto value = [&values](int position) { return position >= 0 ? values[static_cast<size_t>(position)] : std::string_view(); };
  // The text is stored first and the view taken from the stored copy, because v ends with the
  // call.
  auto set = [&values, &converted](int position, AnsiString v) {
    converted[static_cast<size_t>(position)] = std::move(v);
    values[static_cast<size_t>(position)] = converted[static_cast<size_t>(position)];
  };
  // Marks the slots filled from a caption cache, whose text is already escaped UTF-8; converting
  // it again would escape an ampersand twice.
  std::vector<char> written(names.size(), 0);
  for (int s : {directionSlot, placeSlot, priceSlot})
    if (s >= 0) written[static_cast<size_t>(s)] = 1;
  if (!StoredReply.empty()) rec::ForEachLine(StoredReply, fields.size(), [&](std::string_view line) {
    rec::CutFields(line, cuts, fields.size());
    // Every slot is set afresh, the added ones too, so nothing stays from the record before. A
    // line with fewer fields than the spec leaves the rest empty.
    for (size_t f = 0; f < values.size(); ++f)
      values[f] = f < fields.size() && f < cuts.size() ? rec::FieldAt(line, cuts, f) : std::string_view();
    // The test needs the raw codes, so it comes before the conversions put captions in their
    // place.
    if (!Kept(values, filter)) return;
    if (directionSlot >= 0) values[static_cast<size_t>(directionSlot)] = filter.directions.Written(value(directionSlot));
    if (spec_.convertSettlement) {
      const std::string_view place = Trimmed(value(placeSlot));
      const std::string_view speed = Trimmed(value(speedSlot));
      const std::string_view date = Trimmed(value(settleSlot));
      // Place code 1 blanks both speed and date. With another place a speed of 1 becomes T+1 and
      // the date stays; a blank speed stays blank and gets no prefix.
      const bool central = place == "1";
      values[static_cast<size_t>(placeSlot)] = places.Written(place);
      values[static_cast<size_t>(priceSlot)] = prices.Written(value(priceSlot));
      set(speedSlot, central || speed.empty() ? AnsiString() : "T+" + AnsiString(speed));
      values[static_cast<size_t>(settleSlot)] = central ? std::string_view() : date;
    }
    // Counts from 0 and only over kept records, so the numbers have no gaps where the filter
    // dropped a line.
    if (sequenceSlot >= 0) set(sequenceSlot, std::to_string(number++));
    // As rec::RecordWriter writes it, in UTF-8: the values made ready first, then the record.
    size_t room = fixed;
    for (size_t f = 0; f < names.size(); ++f) {
      if (!written[f] && !IsPlain(values[f])) {
        WriteValue(values[f], escaped[f], scratch);
        values[f] = escaped[f];
      }
      // Added after the conversion, which can lengthen the value: a Chinese character of two GBK
      // bytes takes three in UTF-8.
      room += values[f].size();
    }
    // The whole record's room is asked for once, and the copies below do not check it again, so
    // whatever they write must be counted in fixed or room. Nothing else may be added to text
    // before Commit, as w points into its memory.
    char* w = text.Room(room);
    std::memcpy(w, "<Record ", 8);
    w += 8;
    for (size_t f = 0; f < names.size(); ++f) {
      std::memcpy(w, prefixes[f].data(), prefixes[f].size());
      w += prefixes[f].size();
      // A default string_view has a null data pointer, which memcpy must not be given even for a
      // length of 0.
      if (!values[f].empty()) std::memcpy(w, values[f].data(), values[f].size());
      w += values[f].size();
      std::memcpy(w, "\" ", 2);
      w += 2;
    }
    std::memcpy(w, "/>", 2);
    text.Commit(w + 2);
  });
  text.Append("</Root>");
  text.Fit();  // the document keeps the text for life
  XmlNode doc = ParseXml(std::move(text), true);
  // Text that does not parse becomes an empty Root, so callers can walk the document without a
  // null test.
  if (doc.IsNull()) doc = CreateDOM("<Root/>");
  // With an adjust, number is still 0 here. Each record is adjusted first and numbered after, so
  // the running number replaces any SEQUENCENO the adjustment set.
  if (spec_.adjust || (numbered && !numberInText)) {
    for (const XmlNode& r : doc.DocumentElement().ChildElements("Record")) {
      if (spec_.adjust) spec_.adjust(r);
      if (numbered && !numberInText) r.SetAttribute("SEQUENCENO", std::to_string(number++));
    }
  }
  return doc;
}

// A record must pass the tests of code, direction, kind and account. The record's values are
// trimmed here but the filter's texts are not, so callers pass them trimmed.
bool TStatementForm::Kept(const std::vector<std::string_view>& values, const Filter& filter) const {
  auto value = [&values](int position) { return position >= 0 ? values[static_cast<size_t>(position)] : std::string_view(); };
  // Compares the whole code, not a beginning of it. The entry for all securities skips the test,
  // as does an empty text in a typed box.
  if (!(spec_.typedCode && filter.code.empty()) && filter.code != kAllSecurities &&
      Trim(value(filter.codeAt)) != filter.code)
    return false;
  // Directions are compared by caption, because that is what the condition's combo holds. No test
  // is made for the caption of code 0, nor under OneSideOnly for kDoubleDirection.
  if (spec_.direction != StatementSpec::NoDirection && filter.direction != filter.allDirections &&
      !(spec_.direction == StatementSpec::OneSideOnly && filter.direction == kDoubleDirection)) {
    const AnsiString shown = DirectionCaption(AnsiString(value(filter.directionAt)), AnsiString(value(filter.buyAt)),
                                              AnsiString(value(filter.sellAt)),
                                              [&filter](const AnsiString& c) { return filter.directions(c); });
    if (Trim(shown) != filter.direction) return false;
  }
  if (filter.kind != filter.allKinds && Trim(filter.kinds(value(filter.kindAt))) != filter.kind) return false;
  // The account counts only in windows that use the condition; an empty text and the prompt both
  // accept every account.
  return !((spec_.directionAndAccount || spec_.accountOnly) && !filter.account.empty() &&
           filter.account != kQueryPrompt && Trim(value(filter.accountAt)) != filter.account);
}

// Also sets PrintDateText, so it must run before BuildPrintRows. Until the first query queryDate_
// is invalid, and the date condition is used even where the spec asks for the query's day.
TReportPrintForm* TStatementForm::Form() {
  const QDate shown = Conditions->Date("TeDateTimePicker1")->Date();
  PrintDateText = FormatDateCn(spec_.printDateOfQuery && queryDate_.isValid() ? queryDate_ : shown);
  return PrintFormOf(spec_.print, PrintDateText);
}

TReportPrintForm* TStatementForm::BuildPrintRows() {
  TReportPrintForm* form = PrintFormOf(spec_.print, PrintDateText);
  // The form is one shared instance per kind and takes the date text only when it is made, so an
  // existing one needs the new date here.
  form->DateText = PrintDateText;
  const int rows = XMLGridReport->IsEmpty() ? 0 : XMLGridReport->ShownCount;
  TVectorPrintData data;
  for (int r = 0; r < rows; ++r) {
    TPrintData row;
    // Fields and records count from 0 and the grid from 1, its row 0 being no record: field 0 of
    // record 0 is read from row 1. A row has 64 cells, so a form may have at most 64 labels.
    for (int i = 0; i < form->FieldCount(); ++i)
      row[i] = Trim(XMLGridReport->GetCell(XMLGridReport->GridColumnOf(i + 1), r + 1));
    data.push_back(row);
  }
  form->LoadPrintData(data);
  return form;
}

void TStatementForm::btnPrintPreviewClick() {
  TReportPrintForm* form = Form();
  // Tested before the rows are built, because loading them would replace the data of the preview
  // that is open. The instance is shared, so a preview opened from another window of the same
  // print kind counts too.
  if (form->Previewing) {
    form->RaisePreview();
    return;
  }
  BuildPrintRows()->PreviewReport();
}

void TStatementForm::btnPrintClick() {
  TReportPrintForm* form = Form();
  // Nothing is printed while a preview is open, for the same reason: the new rows would go into
  // the form it shows.
  if (form->Previewing) return;
  BuildPrintRows()->PrintReport();
}

void TStatementForm::bsSkinButton1Click() { ExportGridToCsv(this, XMLGridReport, SaveDialog1.get(), Caption()); }

void TStatementForm::GridMouseMove(int col, int row) {
  // The row test comes first, so the row above the records never offers the menu, and neither does
  // an empty cell. The context menu handler reads the result.
  popupOffered_ = row > 0 && ContainsText(spec_.infoColumns, FieldOfGridColumn(XMLGridReport, col)) &&
                  !XMLGridReport->GetCell(col, row).empty();
  XMLGridReport->SetActCur(popupOffered_ ? Qt::WhatsThisCursor : Qt::ArrowCursor);
}

void TStatementForm::InfoClick() {
  // Copied at each click, so that the separate client follows the server and port http has at that
  // time.
  HttpStock->Server = http->Server;
  HttpStock->Port = http->Port;
  // Before any row was selected the request goes without a code.
  ShowSecurityInfo(HttpStock, SelectedRecord.empty() ? AnsiString() : GetRootAttribute(SelectedRecord, spec_.codeField, ""));
}
