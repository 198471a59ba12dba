// The tri-party repo post-trade declarations of one kind, page by page (query 3149): early
// terminations (SFTERMINATION, kind "j"), maturity repurchases (SFMATURITYSETTLE, "d"), pledge
// releases (SFRELIEVEPLEDGEE, "i") and rollovers (SFMATURITYQUERY, "f"). One window four times:
// the members differ in caption, kind letter and shown columns; none shows its export button.
#pragma once

#include "PostTradeQuery.h"

class TSFPostTradeQuery : public TPostTradeQuery {
  Q_OBJECT
 public:
  enum Kind { Termination, Repurchase, Release, Rollover };
  TSFPostTradeQuery(Kind kind, QWidget* owner = nullptr);
  static QuerySpec Spec(Kind kind);
  // The kind letter of the request.
  static AnsiString KindLetter(Kind kind);

 protected:
  AnsiString RequestValue(const AnsiString& name) override;

 private:
  Kind kind_;
};
