// The entry windows of the bondholder declarations: a security of the security list (its name,
// the kind's code and price from the list), the quantity, the securities account and trading
// unit (picked from the user's accounts on the member side, typed in the CP twins and the
// conversions), the variant's checks, the declaration behind the wait window, then the list
// window opened or activated and loaded again.
#pragma once

#include <map>

#include "Bondholder.h"
#include "EntryForm.h"

class THttpClient;

class TBondholderInput : public TEntryForm {
  Q_OBJECT
 public:
  TBondholderInput(const AnsiString& key, QWidget* owner = nullptr);
  const BondholderVariant& Variant() const { return variant_; }

  TbsSkinEdit* edtTrader;
  TbsSkinComboBox* AccountBox = nullptr;  // ACCOUNTID picked (member-side put-backs, cancellations, exchanges)
  TbsSkinEdit* AccountEdit = nullptr;     // ACCOUNTID typed
  TbsSkinEdit* FIRMID;
  TbsSkinComboBox* BONDID;
  TbsSkinEdit* edtNBondName;
  TbsSkinEdit* edtHSCode;  // edtHGCode for exchanges
  TbsSkinEdit* QTY;
  TbsSkinEdit* PRICE;
  TLabel* UnitLabel;
  THttpClient* HttpQuery;

  void FormShow(QObject* Sender) override;
  void BONDIDChange(QObject* Sender);
  void ACCOUNTIDChange(QObject* Sender);
  void FillBondList();
  void FillAccountList();
  // The checks of the variant in their order; raises AppException with the first failure's.
  void ValidateInput();
  void Check() override { ValidateInput(); }
  // The declaration's fields joined with "~".
  AnsiString DeclarationText() const;
  void RefreshListWindow();
  const std::vector<AnsiString>& BondEntries() const { return FBondEntries; }
  // Account to trading unit of the accounts offered last (all member-side entry windows).
  static std::map<AnsiString, AnsiString>& AccountUnitMap();

 protected:
  AnsiString Submit(const AnsiString& record) override;
  void Succeeded(const AnsiString& reply) override;

 private:
  AnsiString AccountText() const;
  const BondholderVariant& variant_;
  std::vector<AnsiString> FBondEntries;
};

// The entry window of an entry key (null for another key), made without an owner.
QWidget* CreateBondholderInput(const AnsiString& key);

class THSStockInput : public TBondholderInput {
  Q_OBJECT
 public:
  explicit THSStockInput(QWidget* owner = nullptr) : TBondholderInput("HSStockInput", owner) {}
};
class THSStockInputCP : public TBondholderInput {
  Q_OBJECT
 public:
  explicit THSStockInputCP(QWidget* owner = nullptr) : TBondholderInput("HSStockInputCP", owner) {}
};
class THSCancelStockInput : public TBondholderInput {
  Q_OBJECT
 public:
  explicit THSCancelStockInput(QWidget* owner = nullptr) : TBondholderInput("HSCancelStockInput", owner) {}
};
class THSCancelStockInputCP : public TBondholderInput {
  Q_OBJECT
 public:
  explicit THSCancelStockInputCP(QWidget* owner = nullptr) : TBondholderInput("HSCancelStockInputCP", owner) {}
};
class TBondToStockInput : public TBondholderInput {
  Q_OBJECT
 public:
  explicit TBondToStockInput(QWidget* owner = nullptr) : TBondholderInput("ToStockInput", owner) {}
};
class TBondToStockInputCP : public TBondholderInput {
  Q_OBJECT
 public:
  explicit TBondToStockInputCP(QWidget* owner = nullptr) : TBondholderInput("ToStockInputCP", owner) {}
};
class TExchangeStockInput : public TBondholderInput {
  Q_OBJECT
 public:
  explicit TExchangeStockInput(QWidget* owner = nullptr) : TBondholderInput("ExchangeStockinput", owner) {}
};
class TExchangeStockInputCP : public TBondholderInput {
  Q_OBJECT
 public:
  explicit TExchangeStockInputCP(QWidget* owner = nullptr) : TBondholderInput("ExchangeStockinputCP", owner) {}
};
