/*
 * Cuts a text into a list of items that the object keeps, so that later calls can hand out single
 * items without cutting again.
 */
#include "StockString.h"

#include "GbkText.h"
#include "RecordText.h"

namespace mox {

std::vector<AnsiString> StockString::Split(const AnsiString& sep, size_t width) {
  items_.clear();
  if (sep.size() == 1 && !text_.empty()) {
    items_ = rec::Fields(text_, width, sep[0]);
  } else if (!sep.empty() && !text_.empty()) {
    size_t from = 0;
    for (;;) {
      size_t at = gbk::Find(text_, sep, from);
      if (at == AnsiString::npos) {
        items_.push_back(text_.substr(from));
        break;
      }
      items_.push_back(text_.substr(from, at - from));
      // For a source that ends with sep, from reaches the text's size here and the next round adds
      // the empty last item.
      from = at + sep.size();
    }
  }
  split_ = true;
  return items_;
}

AnsiString StockString::Item(unsigned n) {
  if (items_.empty() || !split_ || gbk::Find(items_.front(), "~") != AnsiString::npos) Split("~", width_);
  if (n >= 1 && n <= items_.size()) return items_[n - 1];
  return {};
}

}  // namespace mox
