// 新增/修改债市互联成交申报: a bond-market-connect trade declared with a named trader of another
// participant (1128), or an own open declaration modified (1131); filled from a quote of the
// quote board (SetQuoteRecord) or from a list row (LoadRecord). Success with an empty reply
// brings up the declaration list, loaded again.
#pragma once

#include <map>

#include "EntryForm.h"
#include "QueryTable.h"

class THttpClient;

class TTradeDeclear_OTOForm : public TEntryForm {
  Q_OBJECT
 public:
  explicit TTradeDeclear_OTOForm(QWidget* owner = nullptr);
  static inline const AnsiString NewKey = "新增债市互联成交申报";
  static inline const AnsiString ModifyKey = "修改债市互联成交申报";

  TbsSkinComboBox* ACCOUNTID;
  TbsSkinEdit* FIRMID;
  TbsSkinComboBox* COMPANY;
  TbsSkinEdit* TRADERID;
  TbsSkinComboBox* BONDID;
  TbsSkinComboBox* DIR;
  TbsSkinEdit* VOLUME;
  TbsSkinEdit* PRICE;
  TbsSkinEdit* SPEED;
  TbsSkinComboBox* TYPE;
  TbsSkinEdit* STOCK_SUM;
  TbsSkinEdit* cmp;
  THttpClient* HttpCompanyQuery;

  void COMPANYChange(QObject* Sender);
  void ACCOUNTIDChange(QObject* Sender);
  // A quote of the quote board: a new declaration against it (its direction reversed). A
  // quote of a security not offered here is a failed fill: nothing can be sent.
  void SetQuoteRecord(const AnsiString& record);
  // A row of the declaration list: the window modifies that declaration from now on. A row
  // whose security or account is not offered is a failed fill: nothing can be sent.
  void LoadRecord(const AnsiString& record);
  bool Modifying() const { return FModify; }
  const AnsiString& OrderNo() const { return FOrderNo; }
  // The checks in their order; raises AppException with the first failure's message.
  void Check() override;
  // The ten fields, each followed by "~".
  AnsiString DeclarationText() const;

  // Every window of this class shares one account-to-seat table for the run of the program.
  static std::map<AnsiString, AnsiString>& AccountSeats();

 protected:
  AnsiString Submit(const AnsiString& record) override;
  void Succeeded(const AnsiString& reply) override;

 private:
  void SelectParty(const AnsiString& trader);
  bool FModify = false;
  AnsiString FOrderNo;
  QueryTable FParticipants;
};
