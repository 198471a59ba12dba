/*
 * Lays out the fields of a pushed quote as two rows of texts, one for each side, and keeps such
 * records in key order. Each row picks its fields through a table of indexes, and the map's one
 * cursor serves both the walk and the destructor.
 */
#include "QuoteMaps.h"

AnsiString DescendingDigits(const AnsiString& text) {
  AnsiString out = text.substr(0, 10);
  for (char& c : out) c = static_cast<char>(105 - static_cast<unsigned char>(c));
  return out;
}

Newsortxml::Newsortxml(const std::vector<AnsiString>& fields)
    : buy_(new NewsortxmlBuy1), sale_(new NewsortxmlSale1) {
  static const AnsiString none;
  auto raw = [&](size_t i) -> const AnsiString& { return i < fields.size() ? fields[i] : none; };
  auto f = [&](size_t i) { return Trim(raw(i)); };
  // A -1 marks the composed key, built from untrimmed fields. The buy key complements field 5,
  // "12.50" giving "87;49", so larger values of equal width sort first.
  static constexpr int kBuy[21] = {0, 1, 2, 3, 4, 5, 13, 15, 12, 16, 17, 6, 18, -1, 20, 21, 22, 23, 24, 25, 26};
  static constexpr int kSale[20] = {0, 1, 11, 10, 9, 8, 14, 12, 16, 17, 7, 18, -1, 20, 21, 22, 23, 24, 25, 26};
  for (size_t i = 0; i < 21; ++i)
    buy_->Texts[i] = kBuy[i] < 0 ? raw(0) + DescendingDigits(raw(5)) + raw(6) : f(static_cast<size_t>(kBuy[i]));
  for (size_t i = 0; i < 20; ++i)
    sale_->Texts[i] = kSale[i] < 0 ? raw(0) + raw(8) + raw(7) : f(static_cast<size_t>(kSale[i]));
}

Newsortxml::~Newsortxml() {
  delete buy_;
  delete sale_;
}

XMLRecordMap::~XMLRecordMap() {
  for (First(); cursor_ != map_.end(); ++cursor_) delete cursor_->second;
  map_.clear();
}

void XMLRecordMap::Put(const AnsiString& key, Newsortxml* rec) {
  // Erased first, because emplace would leave an entry already there unchanged.
  map_.erase(key);
  map_.emplace(key, rec);
  cursor_ = map_.end();
}

void XMLRecordMap::Remove(const AnsiString& key) {
  map_.erase(key);
  cursor_ = map_.end();
}

Newsortxml* XMLRecordMap::Next() {
  if (cursor_ == map_.end()) return nullptr;
  return (cursor_++)->second;
}
