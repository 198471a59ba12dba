// A split-text object: a source text and the list of its items.
#pragma once

#include <string_view>
#include <vector>

#include "AnsiString.h"
#include "RecordText.h"

namespace mox {

class StockString {
 public:
  StockString() = default;
  // width: the number of "~" fields a record of text has, where it is known (0 otherwise); Item
  // cuts with it, so that a field that ends in a lone lead byte keeps the "~" after it.
  explicit StockString(AnsiString text, size_t width = 0) : text_(std::move(text)), width_(width) {}

  // Sets the source text; the object counts as not split until the next Split.
  void SetText(const AnsiString& text) {
    text_ = text;
    split_ = false;
  }
  const AnsiString& Text() const { return text_; }

  // Cuts the source at every occurrence of sep, left to right. The text after the last
  // separator is always the last item, even when empty; an empty source or an empty sep gives
  // no items. A one-byte sep is cut as rec::CutFields cuts, with width the number of items the
  // text is known to hold (0: not known). Returns a copy of the items.
  std::vector<AnsiString> Split(const AnsiString& sep, size_t width = 0);

  // Item n, counted from 1; the empty text outside the items. Splits at "~" first when the
  // items are not from the current text or the first one still holds a "~".
  AnsiString Item(unsigned n);

  size_t Count() const { return items_.size(); }

 private:
  AnsiString text_;
  size_t width_ = 0;
  std::vector<AnsiString> items_;
  bool split_ = false;
};

// Calls f(StockString& record) with every record of a "^" list of records of width "~" items
// (none for an empty list), each ended as rec::ForEachLine ends it and its items cut with that
// width: record.Item(n) is item n from 1, empty past the record's items.
template <class F>
void ForEachRecord(std::string_view list, size_t width, F&& f) {
  if (list.empty()) return;
  rec::ForEachLine(list, width, [&](std::string_view line) {
    StockString record(AnsiString(line), width);
    f(record);
  });
}

}  // namespace mox
