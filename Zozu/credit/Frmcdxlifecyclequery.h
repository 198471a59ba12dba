// The paged queries of the lifecycle declarations by party (3219): early termination
// (CDXTERMINALQUERY, process "f"), credit event (CDXEVENTQUERY, "i") and close-out
// (CDXSETTLEQUERY, "m"). Status, buyer and seller (roles M, S, J) or one counterparty, and a
// date range; the three differ in caption, process code and the tail of their record.
#pragma once

#include "PagedQueryForm.h"

struct CDXLifecycleQueryKind {
  const char* key;
  const char* caption;
  const char* code;  // the process code of the request
  bool event;        // the credit event: roles M, S, J name only the buyer
};

class TCDXLifecycleQuery : public TPagedQueryForm {
  Q_OBJECT
 public:
  TCDXLifecycleQuery(const CDXLifecycleQueryKind& kind, QWidget* owner);
  static QuerySpec Spec(const CDXLifecycleQueryKind& kind);
  const CDXLifecycleQueryKind& Kind() const { return FKind; }

 protected:
  AnsiString RequestValue(const AnsiString& name) override;
  // The seller and counterparty lists take the buyer list's items, each with its ID.
  void AfterReset() override;

 private:
  const CDXLifecycleQueryKind& FKind;
};

extern const CDXLifecycleQueryKind kCDXTerminalQuery, kCDXEventQuery, kCDXSettleQuery;

class TCDXTerminalQuery : public TCDXLifecycleQuery {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDXTERMINALQUERY";
  explicit TCDXTerminalQuery(QWidget* owner = nullptr) : TCDXLifecycleQuery(kCDXTerminalQuery, owner) {}
};

class TCDXEventQuery : public TCDXLifecycleQuery {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDXEVENTQUERY";
  explicit TCDXEventQuery(QWidget* owner = nullptr) : TCDXLifecycleQuery(kCDXEventQuery, owner) {}
};

class TCDXSettleQuery : public TCDXLifecycleQuery {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDXSETTLEQUERY";
  explicit TCDXSettleQuery(QWidget* owner = nullptr) : TCDXLifecycleQuery(kCDXSettleQuery, owner) {}
};
