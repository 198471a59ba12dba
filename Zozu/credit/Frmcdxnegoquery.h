// The concluded CDX contract trades page by page (3221), under CDXDEALQUERY: deal type, buyer
// and seller (roles M, S, J) or one counterparty with a trade number, and a date range.
#pragma once

#include "PagedQueryForm.h"

// The deal queries of CDX and CDS: a QuerySpec with the conditions bsType, NAME_COMPANY,
// edtExceNo, bsZHGSupp, bsYHGSupp, DATE_START and DATE_END, sent as buyer, seller, an empty
// security, the deal number, the dates and the deal type.
class TCreditNegoQueryForm : public TPagedQueryForm {
  Q_OBJECT
 public:
  TCreditNegoQueryForm(QuerySpec spec, QWidget* owner = nullptr);
  // The spec's request order.
  static std::vector<AnsiString> RequestOrder();

  // Leaving the trade number: an integer above zero, or empty, or "0"; else emptied.
  void edtExceNoExit();

 protected:
  AnsiString RequestValue(const AnsiString& name) override;
  // The buyer and seller lists take the counterparty list's items, each with its ID.
  void AfterReset() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

class TCDXNegoQueryForm : public TCreditNegoQueryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDXDEALQUERY";
  explicit TCDXNegoQueryForm(QWidget* owner = nullptr);
  static QuerySpec Spec();
};

QWidget* CreateCDXNegoQueryForm();
