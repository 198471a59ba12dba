// The statements of the day: own deals (3062), pending quotes (3061), firm quotes (3060) and
// agreement trades (3063); the market's firm quotes (3065) and pending quotes (3066). Each is
// a statement window of its spec.
#pragma once

#include "StatementForm.h"

class TDealReportForm : public TStatementForm {
  Q_OBJECT
 public:
  explicit TDealReportForm(QWidget* owner = nullptr) : TStatementForm(Spec(), owner) {}
  static StatementSpec Spec();
};

class TIFQReportForm : public TStatementForm {
  Q_OBJECT
 public:
  explicit TIFQReportForm(QWidget* owner = nullptr) : TStatementForm(Spec(), owner) {}
  static StatementSpec Spec();
};

class TBOQReportForm : public TStatementForm {
  Q_OBJECT
 public:
  explicit TBOQReportForm(QWidget* owner = nullptr) : TStatementForm(Spec(), owner) {}
  static StatementSpec Spec();
};

class TCurbReportForm : public TStatementForm {
  Q_OBJECT
 public:
  explicit TCurbReportForm(QWidget* owner = nullptr) : TStatementForm(Spec(), owner) {}
  static StatementSpec Spec();
};

class TMarketBOQReportForm : public TStatementForm {
  Q_OBJECT
 public:
  explicit TMarketBOQReportForm(QWidget* owner = nullptr) : TStatementForm(Spec(), owner) {}
  static StatementSpec Spec();
};

class TMarketIFQReportForm : public TStatementForm {
  Q_OBJECT
 public:
  explicit TMarketIFQReportForm(QWidget* owner = nullptr) : TStatementForm(Spec(), owner) {}
  static StatementSpec Spec();
};
