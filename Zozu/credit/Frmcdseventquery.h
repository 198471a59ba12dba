// The CDS credit-event declarations page by page (3175, kind "i"), under the function code
// CDSEVENTQUERY.
#pragma once

#include "CDSDeclarationQuery.h"

class TCDSEventQuery : public TCDSDeclarationQuery {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDSEVENTQUERY";
  explicit TCDSEventQuery(QWidget* owner = nullptr);
  static const CDSDeclarationKind& Kind();
};
