// The list windows of the bondholder declarations: the participant's declarations of one kind
// (the kind's list query + participant ID, rows as they came), 新增 opening the entry window of
// the same variant, 撤销 withdrawing the selected declaration (not for exchanges), 刷新.
#pragma once

#include "Bondholder.h"
#include "ListForm.h"

class TBondholderManage : public TListForm {
  Q_OBJECT
 public:
  TBondholderManage(const AnsiString& key, QWidget* owner = nullptr);
  const BondholderVariant& Variant() const { return variant_; }

  // The menu's refresh after opening.
  Q_INVOKABLE void RefreshData() { Refresh(); }
  void btQueryClick(QObject*) { Refresh(); }
  void btnNewClick(QObject* Sender);
  void btDelClick(QObject* Sender);
  // The list query's request (its number and the participant ID).
  AnsiString ListCmd() const;
  // Shows a list reply: an empty one empties the grid; records of another field count are left
  // out; with allowDuplicates a second record of a declaration number is shown too.
  void ShowReply(const AnsiString& reply, bool allowDuplicates);

 protected:
  AnsiString RequestText() override;
  // A list that withdraws: with rows shown and none clicked, the grid's current row counts as
  // chosen after every load, a withdrawal's reload too, so that 撤销 asks about it.
  void Loaded() override;

 private:
  const BondholderVariant& variant_;
};

// The list window of a list key (null for another key), made without an owner.
QWidget* CreateBondholderList(const AnsiString& key);
// Opens or activates the list window of a variant (created when closed).
TBondholderManage* OpenBondholderList(const BondholderVariant& variant);

class THSStockManage : public TBondholderManage {
  Q_OBJECT
 public:
  explicit THSStockManage(QWidget* owner = nullptr) : TBondholderManage("HSStockManage", owner) {}
};
class THSStockManageCP : public TBondholderManage {
  Q_OBJECT
 public:
  explicit THSStockManageCP(QWidget* owner = nullptr) : TBondholderManage("HSStockManageCP", owner) {}
};
class THSCancelStockManage : public TBondholderManage {
  Q_OBJECT
 public:
  explicit THSCancelStockManage(QWidget* owner = nullptr) : TBondholderManage("HSCancelStockManage", owner) {}
};
class THSCancelStockManageCP : public TBondholderManage {
  Q_OBJECT
 public:
  explicit THSCancelStockManageCP(QWidget* owner = nullptr) : TBondholderManage("HSCancelStockManageCP", owner) {}
};
class TBondToStockManage : public TBondholderManage {
  Q_OBJECT
 public:
  explicit TBondToStockManage(QWidget* owner = nullptr) : TBondholderManage("ToStockManage", owner) {}
};
class TBondToStockManageCP : public TBondholderManage {
  Q_OBJECT
 public:
  explicit TBondToStockManageCP(QWidget* owner = nullptr) : TBondholderManage("ToStockManageCP", owner) {}
};
class TExchangeStockManage : public TBondholderManage {
  Q_OBJECT
 public:
  explicit TExchangeStockManage(QWidget* owner = nullptr) : TBondholderManage("EXCHANGSTOCK", owner) {}
};
class TExchangeStockManageCP : public TBondholderManage {
  Q_OBJECT
 public:
  explicit TExchangeStockManageCP(QWidget* owner = nullptr) : TBondholderManage("ExchangeStockManageCP", owner) {}
};
