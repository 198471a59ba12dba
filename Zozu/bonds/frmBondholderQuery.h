// The bondholder declaration queries page by page: put-backs (3136), put-back cancellations
// (3167), conversions (3162) and exchanges (3134), each with a CP twin that differs only in
// its captions. One family table says what each window changes.
#pragma once

#include "Bondholder.h"
#include "PagedQueryForm.h"

class TBondholderQuery : public TPagedQueryForm {
  Q_OBJECT
 public:
  TBondholderQuery(BondholderKind kind, bool cp, QWidget* owner = nullptr);
  static QuerySpec Spec(BondholderKind kind, bool cp);
  // The window key (the function code) of a family member.
  static AnsiString KeyOf(BondholderKind kind, bool cp);
};

// The query window of a key (null for another key), made without an owner.
QWidget* CreateBondholderQuery(const AnsiString& key);

class THSStockQuery : public TBondholderQuery {
  Q_OBJECT
 public:
  explicit THSStockQuery(QWidget* owner = nullptr) : TBondholderQuery(BondholderKind::PutBack, false, owner) {}
};
class THSStockQueryCP : public TBondholderQuery {
  Q_OBJECT
 public:
  explicit THSStockQueryCP(QWidget* owner = nullptr) : TBondholderQuery(BondholderKind::PutBack, true, owner) {}
};
class THSCancelStockQuery : public TBondholderQuery {
  Q_OBJECT
 public:
  explicit THSCancelStockQuery(QWidget* owner = nullptr) : TBondholderQuery(BondholderKind::PutBackCancel, false, owner) {}
};
class THSCancelStockQueryCP : public TBondholderQuery {
  Q_OBJECT
 public:
  explicit THSCancelStockQueryCP(QWidget* owner = nullptr) : TBondholderQuery(BondholderKind::PutBackCancel, true, owner) {}
};
class TBondToStockQuery : public TBondholderQuery {
  Q_OBJECT
 public:
  explicit TBondToStockQuery(QWidget* owner = nullptr) : TBondholderQuery(BondholderKind::Conversion, false, owner) {}
};
class TBondToStockQueryCP : public TBondholderQuery {
  Q_OBJECT
 public:
  explicit TBondToStockQueryCP(QWidget* owner = nullptr) : TBondholderQuery(BondholderKind::Conversion, true, owner) {}
};
class TExchangeStockQuery : public TBondholderQuery {
  Q_OBJECT
 public:
  explicit TExchangeStockQuery(QWidget* owner = nullptr) : TBondholderQuery(BondholderKind::Exchange, false, owner) {}
};
class TExchangeStockQueryCP : public TBondholderQuery {
  Q_OBJECT
 public:
  explicit TExchangeStockQueryCP(QWidget* owner = nullptr) : TBondholderQuery(BondholderKind::Exchange, true, owner) {}
};
