/*
 * Turns the delimited texts of the tri-party repo windows into values and controls. Basket and
 * account texts come from InitData by part number, are cut into trimmed fields and become a vector
 * in list order or a map keyed by account. A declaration's bonds pass through SFCollateralLines,
 * which makes "~" lines of them, and such lines go to SFShowCollateral, which loads a grid and
 * totals one column. Sections place their fields by a running cell number, so the order of the
 * calls is the order on screen.
 */
#include "SFShapes.h"

#include <algorithm>

#include <QDate>
#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QTextDocument>

#include "KitCommon.h"
#include "Controls.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "FormBases.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "QueryKit.h"
#include "RecordText.h"
#include "TextFields.h"
#include "InitLists.h"
#include "XmlGrid.h"

namespace {
std::vector<AnsiString> Records(const AnsiString& text) {
  std::vector<AnsiString> out;
  // A blank text has to give no record at all; split, it could count as one empty record and
  // become a basket without a code.
  if (Trim(text).empty()) return out;
  SplitFields(text, "^", out);
  return out;
}
AnsiString Field(const AnsiString& record, int n) { return Trim(GetNthField(record, "~", n)); }
// The records of an account list whose records have width fields, each cut with that width,
// every value trimmed; none for a blank text.
std::vector<std::vector<AnsiString>> AccountRecords(const AnsiString& text, size_t width) {
  std::vector<std::vector<AnsiString>> out;
  if (Trim(text).empty()) return out;
  rec::ForEachLine(text, width, [&](std::string_view line) {
    std::vector<AnsiString> fields = rec::Fields(line, width);
    for (AnsiString& f : fields) f = Trim(f);
    // A short record is padded with empty values, so the callers may index up to width - 1 without
    // a test: three values cut with width 5 leave r[3] and r[4] empty. Surplus values stay, as max
    // never shrinks the vector.
    fields.resize(std::max(fields.size(), width));
    out.push_back(std::move(fields));
  });
  return out;
}
// Takes the widget's item out of the layout or one of its inner layouts; false when none holds it.
bool SFTakeFromLayout(QLayout* layout, QWidget* widget) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == widget) {
      // takeAt hands over the layout item, which is deleted here; the widget itself lives on and
      // can be placed again.
      delete layout->takeAt(i);
      return true;
    }
    if (item->layout() && SFTakeFromLayout(item->layout(), widget)) return true;
  }
  return false;
}
// Keeps a memo as high as its lines in the font it has.
class TLinesHigh : public QObject {
 public:
  // The memo is the parent of this object and deletes it with itself, so nobody has to keep the
  // pointer that SFLinesHigh creates.
  TLinesHigh(QPlainTextEdit* memo, int lines) : QObject(memo), memo_(memo), lines_(lines) {
    memo->installEventFilter(this);
    Fit();
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::FontChange) Fit();
    // False lets the memo handle the event as usual; the filter only watches.
    return false;
  }

 private:
  void Fit() {
    const QMargins m = memo_->contentsMargins();
    // For 2 lines with a line spacing of 16 and a document margin of 4 the text takes 2 x 16 + 2 x
    // 4 = 40 pixels; the contents margins and the frame on both sides come on top.
    const int text = static_cast<int>(lines_ * QFontMetrics(memo_->font()).lineSpacing() +
                                      2 * memo_->document()->documentMargin());
    memo_->setFixedHeight(text + m.top() + m.bottom() + 2 * memo_->frameWidth());
  }
  QPlainTextEdit* memo_;
  int lines_;
};
}  // namespace

void SFLinesHigh(TCustomMemo* memo, int lines) { new TLinesHigh(memo, lines); }

std::vector<SFBasket> SFBasketsOf(const AnsiString& basketList) {
  std::vector<SFBasket> out;
  for (const AnsiString& r : Records(basketList)) out.push_back({Field(r, 1), Field(r, 2), Field(r, 3)});
  return out;
}

AnsiString SFBasketList(const AnsiString& text) {
  AnsiString list, rest = Trim(text);
  for (size_t comma = rest.find(','); comma != AnsiString::npos; comma = rest.find(',')) {
    list += Trim(rest.substr(0, comma)) + ",";
    rest.erase(0, comma + 1);
  }
  // Unlike Tick, this keeps what follows the last comma: "01, 02 ,03" gives "01,02,03", without a
  // closing comma.
  return list + Trim(rest);
}

std::vector<SFBasket> SFBaskets() { return SFBasketsOf(InitData.Part(15)); }

// The list is copied, so the codes keep matching the captions whatever the caller does with its
// own vector. Baskets after the eighth stay in the copy but get no box.
TSFBasketBoxes::TSFBasketBoxes(QWidget* parent, const std::vector<SFBasket>& baskets) : baskets_(baskets) {
  Group = new TbsSkinGroupBox(parent, "GroupBasket");
  Group->SetCaption("质押券篮子");
  auto* grid = new QGridLayout(Group);
  for (int n = 1; n <= 8; ++n) {
    auto* box = new TbsSkinCheckRadioBox(Group, "CheckBox" + std::to_string(n));
    const bool has = n <= static_cast<int>(baskets_.size());
    box->SetCaption(has ? baskets_[n - 1].code + "-" + baskets_[n - 1].name : AnsiString("-"));
    box->setEnabled(has);
    // Four boxes a row: box 5 goes to row 1, column 0.
    grid->addWidget(box, (n - 1) / 4, (n - 1) % 4);
    Boxes[n - 1] = box;
  }
}

// A number outside 1 to 8 or beyond the list gives an empty code, which Tick, Ticked and
// TickedCodes take as "no basket here".
AnsiString TSFBasketBoxes::CodeOf(int n) const {
  return n >= 1 && n <= static_cast<int>(baskets_.size()) && n <= 8 ? baskets_[n - 1].code : AnsiString();
}

void TSFBasketBoxes::Tick(const AnsiString& text) {
  for (auto* box : Boxes) box->SetChecked(false);
  AnsiString rest = Trim(text);
  for (size_t comma = rest.find(','); comma != AnsiString::npos; comma = rest.find(',')) {
    const AnsiString code = Trim(rest.substr(0, comma));
    rest.erase(0, comma + 1);
    // The search does not stop at the first match, so baskets that share a code are ticked
    // together. The test for an empty code matters because boxes without a basket have an empty
    // code too and would otherwise match ",,".
    for (int n = 1; n <= 8; ++n)
      if (!code.empty() && CodeOf(n) == code) Boxes[n - 1]->SetChecked(true);
  }
}

// The codes come in box order, not in the order of clicks: with boxes 3 and 1 checked the list
// holds the code of box 1 first and the count is 2. The closing comma after each code is what Tick
// needs to read the list back.
AnsiString TSFBasketBoxes::Ticked(int* count) const {
  AnsiString list;
  int k = 0;
  for (int n = 1; n <= 8; ++n)
    if (Boxes[n - 1]->Checked() && !CodeOf(n).empty()) {
      list += CodeOf(n) + ",";
      ++k;
    }
  if (count) *count = k;
  return list;
}

std::map<int, AnsiString> TSFBasketBoxes::TickedCodes() const {
  std::map<int, AnsiString> codes;
  for (int n = 1; n <= 8; ++n)
    if (Boxes[n - 1]->Checked() && !CodeOf(n).empty()) codes[n] = CodeOf(n);
  return codes;
}

void TSFBasketBoxes::SetEnabled(bool enabled) { Group->setEnabled(enabled); }

TSFSection::TSFSection(QWidget* parent, QBoxLayout* body, const AnsiString& name, const AnsiString& caption,
                       int columns)
    : columns_(columns) {
  grid_ = new QGridLayout();
  // Before the body's closing stretch, when it has one.
  int at = body ? body->count() : 0;
  // With a stretch as the last of 3 items the section goes in at index 2, which keeps the stretch
  // at the bottom and the sections in the order they were built.
  if (at > 0 && body->itemAt(at - 1)->spacerItem() != nullptr) --at;
  if (caption.empty()) {
    if (body) body->insertLayout(at, grid_);
    return;
  }
  Group = new TbsSkinGroupBox(parent, name);
  Group->SetCaption(caption);
  Group->setLayout(grid_);
  if (body) body->insertWidget(at, Group);
}

TLabel* TSFSection::Place(const AnsiString& label, QWidget* control, bool wide) {
  return TKitForm::PlaceField(grid_, columns_, cell_, label, control, wide);
}

void TSFSection::AddRow(QWidget* widget) {
  // The widget leaves its old layout first, so that two layouts never manage it at once.
  if (QWidget* owner = widget->parentWidget())
    if (QLayout* from = owner->layout()) SFTakeFromLayout(from, widget);
  // Moves on to the start of the next row unless already at one: with 2 columns, cell 3 becomes 4,
  // which is row 2, and cell 4 stays.
  if (cell_ % columns_ != 0) cell_ += columns_ - cell_ % columns_;
  // A cell is a label column and a field column, hence twice columns_ for the full width.
  grid_->addWidget(widget, cell_ / columns_, 0, 1, columns_ * 2);
  cell_ += columns_;
}

// Both sections must be built without a caption and without a body: Qt does not add a layout that
// already has a parent. Each takes half of the 2 x columns_ grid columns.
void TSFSection::AddColumns(TSFSection& left, TSFSection& right) {
  if (cell_ % columns_ != 0) cell_ += columns_ - cell_ % columns_;
  const int row = cell_ / columns_;
  grid_->addLayout(left.grid_, row, 0, 1, columns_);
  grid_->addLayout(right.grid_, row, columns_, 1, columns_);
  cell_ += columns_;
}

std::map<AnsiString, SFOwnAccount> SFOwnAccountsOf(const AnsiString& part16) {
  std::map<AnsiString, SFOwnAccount> out;
  for (const std::vector<AnsiString>& r : AccountRecords(part16, kSFOwnAccountWidth)) {
    SFOwnAccount a{r[0], r[1], r[2], r[3], r[4]};
    // A record without an account number is skipped, and of two records with the same number the
    // later one wins.
    if (!a.account.empty()) out[a.account] = a;
  }
  return out;
}

std::map<AnsiString, SFDedicatedAccount> SFDedicatedAccountsOf(const AnsiString& part17) {
  std::map<AnsiString, SFDedicatedAccount> out;
  for (const std::vector<AnsiString>& r : AccountRecords(part17, kSFDedicatedAccountWidth)) {
    SFDedicatedAccount a{r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]};
    if (!a.account.empty()) out[a.account] = a;
  }
  return out;
}

std::map<AnsiString, SFOwnAccount> SFOwnAccounts() { return SFOwnAccountsOf(InitData.Part(16)); }
std::map<AnsiString, SFDedicatedAccount> SFDedicatedAccounts() { return SFDedicatedAccountsOf(InitData.Part(17)); }

// Example: haircut "5", valuation "98.5" and quantity "1000" give (1 - 0.05) x (1000 x 98.5 x 10)
// = "935750.00". A blank haircut counts as zero.
AnsiString GuaranteeValueText(const AnsiString& haircutText, const AnsiString& valuationText,
                              const AnsiString& quantityText) {
  AnsiString haircut = Trim(haircutText);
  if (haircut.empty() || haircut == "0") haircut = "0.00";
  const AnsiString valuation = Trim(valuationText), quantity = Trim(quantityText);
  // This comes before the haircut is read, so a form still being filled in gets "0.00" and no
  // message, even with a wrong haircut.
  if (valuation.empty() || quantity.empty()) return "0.00";
  long double h = 0, q = 0;
  if (!TryStrToFloat(haircut, h) || h < 0) throw AppException("折扣率不正确");
  if (!TryStrToFloat(quantity, q)) throw AppException("质押数量" + quantity + "不是正确的数值！");
  // A valuation that is no number fails the calculation rather than inventing a value.
  const long double v = NumberOfText(valuation);
  const long double value = (1 - h * 0.01L) * (q * v * 10);
  // With positive valuation and quantity, a haircut above 100 ends here; exactly 100 gives "0.00".
  if (value < 0) throw AppException("担保价值不能小于0");
  return Trim(FormatFloat("0.00", value));
}


// With values 3 and counter at 4, the item "a`b*" gives "a~b~~5": the missing third value stays as
// an empty place, so the key stands at the same position in every line of a call.
std::vector<AnsiString> SFCollateralLines(const AnsiString& combination, int& counter, int values,
                                          const char* separator) {
  std::vector<AnsiString> out;
  AnsiString rest = combination;
  for (size_t star = rest.find('*'); star != AnsiString::npos; star = rest.find('*')) {
    const AnsiString item = rest.substr(0, star);
    rest.erase(0, star + 1);
    // A value that ends in a lone lead byte keeps the separator after it.
    const size_t width = static_cast<size_t>(std::max(values, 0));
    std::vector<AnsiString> fields = rec::Fields(item, width, *separator);
    fields.resize(std::max(fields.size(), width));
    AnsiString line;
    for (size_t v = 0; v < width; ++v) line += Trim(fields[v]) + "~";
    out.push_back(line + std::to_string(++counter));
  }
  return out;
}

TXMLGrid* SFGrid(QWidget* parent, const char* name, const AnsiString& meta, bool sorted) {
  auto* grid = new TXMLGrid(parent);
  grid->setObjectName(QString::fromLatin1(name));
  grid->SetFixedRows(1);
  if (sorted) grid->SetSort(true);
  grid->LoadDefinition(meta);
  return grid;
}

AnsiString SFColumnTotal(TXMLGrid* grid, int column) {
  // An empty grid gives a blank text, which keeps it apart from rows that add up to "0.00".
  if (grid->IsEmpty()) return "";
  long double sum = 0;
  for (int r = grid->FirstDataRow; r < grid->RowCount(); ++r) sum += StrToFloat(Trim(grid->GetCell(column, r)));
  return FormatFloat("0.00", sum);
}

QDate SFDate(const AnsiString& text) { return DateOfText(text); }

void SFDirectionPair(QWidget* parent, TbsSkinCheckRadioBox*& right, TbsSkinCheckRadioBox*& left) {
  right = new TbsSkinCheckRadioBox(parent, "rbRight");
  left = new TbsSkinCheckRadioBox(parent, "rbLeft");
  right->SetCaption("正回购");
  left->SetCaption("逆回购");
  // The list copies the two pointers, so it has to come after both are assigned.
  for (TbsSkinCheckRadioBox* box : {right, left}) {
    box->SetRadio(true);
    box->setEnabled(false);
  }
  right->SetChecked(true);
}

void SFShowCollateral(TXMLGrid* grid, const std::vector<AnsiString>& lines, TCustomEdit* total) {
  grid->Clear();
  AnsiString records = "<Root>";
  for (const AnsiString& l : lines) records += grid->FieldsToRecord(l);
  grid->AppendRecords(records + "</Root>", false);
  // The rows are in the grid by now; a cell that fails the sum blanks the total but leaves the
  // bonds visible.
  try {
    total->SetText(SFColumnTotal(grid, 5));
  } catch (const std::exception& e) {
    total->SetText("");
    ShowException(e);
  }
}

void SFReloadKeepingRepeats(TXMLGrid* grid, int query, const AnsiString& request) {
  try {
    THttpClient client;
    const AnsiString reply = QueryText(&client, {query, request, kQueryServlet, false});
    // Clearing waits until the reply is here, so a failed query leaves the old rows standing,
    // while a blank reply empties the grid.
    grid->Clear();
    if (!Trim(reply).empty()) grid->AppendFieldRecords(reply, true);
  } catch (const std::exception& e) {
    ShowException(e);
  }
}
