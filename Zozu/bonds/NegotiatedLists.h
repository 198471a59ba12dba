// The own participant's negotiated-deal quotes (协商成交报价, query 3112 + participant ID) and
// bond intention declarations (意向申报, query 3115 + participant ID): one list design. 新增
// opens the entry, 撤销 withdraws the selected item (1136 / 1138) and asks the list again.
#pragma once

#include "ListForm.h"

struct NegotiatedListKind {
  AnsiString key, caption, entryKey, noSelection;
  int query = 0, withdraw = 0;
  AnsiString meta;
  bool queryOnCreate = false;  // the list is asked once while the window is built
  bool duplicates = false;     // rows of a repeated ORDERNO are all shown
  TWindowCreator entry;        // the entry window opened by 新增
};

class TNegotiatedList : public TListForm {
  Q_OBJECT
 public:
  TNegotiatedList(const NegotiatedListKind& kind, QWidget* owner);
  Q_INVOKABLE void RefreshData() { btQueryClick(nullptr); }
  void btQueryClick(QObject*) { Refresh(); }
  void btnNewClick(QObject*);
  void btDelClick(QObject*);
  const NegotiatedListKind& Kind() const { return kind_; }

 protected:
  AnsiString RequestText() override;

 private:
  NegotiatedListKind kind_;
};

class TPrivatePlaceBondManage : public TNegotiatedList {
  Q_OBJECT
 public:
  explicit TPrivatePlaceBondManage(QWidget* owner = nullptr);
  static constexpr const char* Key = "PPB";
  static NegotiatedListKind Spec();
};

class TIntentionQuoteManage : public TNegotiatedList {
  Q_OBJECT
 public:
  explicit TIntentionQuoteManage(QWidget* owner = nullptr);
  static constexpr const char* Key = "INTENT";
  static NegotiatedListKind Spec();
};

// After a successful entry: the list opened or activated under its key and asked again.
void ReloadNegotiatedList(const NegotiatedListKind& kind);
