// The negotiated CDX trade declaration (1270): the trader fills in the six pages of contract
// terms, every field is checked, the declaration goes out behind the wait window and, on an
// empty reply, the own-declaration list under CDXZDDS is refreshed.
#pragma once

#include "EntryForm.h"
#include "QueryTable.h"

class TCDXTerms;
class THttpClient;

class TCDXTradeForm : public TEntryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDX合约协商成交申报";
  static constexpr int CommandNo = 1270;
  explicit TCDXTradeForm(QWidget* owner = nullptr);

  TCDXTerms* Terms;
  THttpClient* HttpCompanyQuery;

  // The input checks in order; false only after the date-order message, else raises.
  bool CheckTerms();
  // The declaration text: 61 fields each closed by "~", one more "~", line breaks removed.
  AnsiString DeclarationText() const;
  static bool IsAlphanumeric(const AnsiString& text);
  static bool AnyBoxChecked(const QWidget* group);

  void FormShow(QObject* Sender) override;
  void btn_commitClick(QObject* Sender) override;
  // The counterparty rule: the trader's name and participant follow the typed code.
  void TRADERIDChange(QObject* Sender);

 private:
  QueryTable participants_;
  QWidget* refused_ = nullptr;  // the field of the check that runs (refused when it raises)
};
