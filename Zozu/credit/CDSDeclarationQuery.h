// The CDS declarations of one kind page by page (command 3175, told the kind by its letter): by
// buyer and seller (or, outside the roles M, S and J, by counterparty), status and a range of
// declaration dates, with the export of every page. The credit-event, close-out and
// early-termination queries are this window with their own letter, caption and record tail.
#pragma once

#include "PagedQueryForm.h"

struct CDSDeclarationKind {
  AnsiString caption;
  AnsiString letter;   // the kind letter sent as the sixth argument
  AnsiString frontFee;  // the name of the 49th field
  // The fields after the common 55, each with its <Meta> element.
  std::vector<std::pair<AnsiString, AnsiString>> tail;
  bool execNo = true;                  // the common fields end with the original deal number
  AnsiString grid = "XMLGridCurb";     // the result grid's name
  int productFlagWidth = 90;           // the width of BPRODUCT_YN and SPRODUCT_YN
};

class TCDSDeclarationQuery : public TPagedQueryForm {
  Q_OBJECT
 public:
  TCDSDeclarationQuery(const CDSDeclarationKind& kind, QWidget* owner);
  static QuerySpec Spec(const CDSDeclarationKind& kind);

 protected:
  AnsiString RequestValue(const AnsiString& name) override;

 private:
  AnsiString letter_;
};

// The close-out declarations, kind "m".
class TCDSSettleQuery : public TCDSDeclarationQuery {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDSSETTLEQUERY";
  explicit TCDSSettleQuery(QWidget* owner = nullptr);
  static const CDSDeclarationKind& Kind();
};

// The early-termination declarations, kind "f".
class TCDSTerminalQuery : public TCDSDeclarationQuery {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDSTERMINALQUERY";
  explicit TCDSTerminalQuery(QWidget* owner = nullptr);
  static const CDSDeclarationKind& Kind();
};
