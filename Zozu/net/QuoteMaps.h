// The quote board's record maps: a pushed firm quote turned into a buy row and a sell row with
// byte-wise sortable keys, and an ordered map of them with an iteration cursor.
#pragma once

#include <array>
#include <map>
#include <vector>

#include "AnsiString.h"

// The digit complement of the first 10 characters of text: each character becomes the one
// whose code is 105 minus its own ("0" <-> "9", "." -> ";").
AnsiString DescendingDigits(const AnsiString& text);

struct NewsortxmlBuy1 {
  std::array<AnsiString, 21> Texts;
};

struct NewsortxmlSale1 {
  std::array<AnsiString, 20> Texts;
};

class Newsortxml {
 public:
  // fields: one quote record after its kind letter, "~", action letter and "~", cut at "~".
  // A field the record lacks reads as the empty text.
  explicit Newsortxml(const std::vector<AnsiString>& fields);
  ~Newsortxml();
  Newsortxml(const Newsortxml&) = delete;
  Newsortxml& operator=(const Newsortxml&) = delete;

  NewsortxmlBuy1* Buy() const { return buy_; }
  NewsortxmlSale1* Sale() const { return sale_; }

 private:
  NewsortxmlBuy1* buy_;
  NewsortxmlSale1* sale_;
};

class XMLRecordMap {
 public:
  XMLRecordMap() : cursor_(map_.end()) {}
  // Destroys every Newsortxml still held.
  ~XMLRecordMap();
  XMLRecordMap(const XMLRecordMap&) = delete;
  XMLRecordMap& operator=(const XMLRecordMap&) = delete;

  // key maps to rec afterwards; the object of an entry replaced is not destroyed. Ends a walk.
  void Put(const AnsiString& key, Newsortxml* rec);
  // Erases the entry of key (its object is not destroyed). Ends a walk.
  void Remove(const AnsiString& key);
  int Count() const { return static_cast<int>(map_.size()); }
  // The record stored under key, or null; the walk is not touched.
  Newsortxml* Find(const AnsiString& key) const {
    auto it = map_.find(key);
    return it == map_.end() ? nullptr : it->second;
  }
  // A walk: First, then Next until it gives null.
  void First() { cursor_ = map_.begin(); }
  Newsortxml* Next();

 private:
  std::map<AnsiString, Newsortxml*> map_;  // std::string orders byte-wise, a prefix first
  std::map<AnsiString, Newsortxml*>::iterator cursor_;
};
