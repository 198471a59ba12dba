// The concluded CDS deals page by page (3178), under CDSDEALQUERY: deal type, buyer and seller
// (roles M, S, J) or one counterparty with a deal number, and a range of deal dates; the coded
// terms shown as captions, the export of every page.
#pragma once

#include "Frmcdxnegoquery.h"

class TCDSNegoQueryForm : public TCreditNegoQueryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDSDEALQUERY";
  explicit TCDSNegoQueryForm(QWidget* owner = nullptr);
  static QuerySpec Spec();

  // "成交单(&D)": kept hidden, it offers no deal ticket for a CDS deal.
  TbsSkinButton* PrintButton;
};

QWidget* CreateCDSNegoQueryForm();
