// The negotiated-trade declarations of CDS vouchers (3190) page by page: by voucher, by
// participant (roles M, S and J) or else the user's own declarations, and a range of dates.
#pragma once

#include "PagedQueryForm.h"

class TCDSVoucherQuoteQuery : public TPagedQueryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "VOUCHERTRADEQUERY";
  explicit TCDSVoucherQuoteQuery(QWidget* owner = nullptr);
  static QuerySpec Spec();

 protected:
  AnsiString RequestValue(const AnsiString& name) override;
  // The voucher list in the order of the security list.
  void AfterReset() override;
};

// The codes of the CDS vouchers (product "12") of a security list, in list order.
std::vector<AnsiString> CdsVoucherCodes(const AnsiString& securityList);
