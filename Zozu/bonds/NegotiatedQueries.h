// The paged queries of the negotiated trades and the bond-market connect: 债市互联成交明细查询
// (3097, with the deal ticket), 协商成交报价查询 (3114) and 意向申报查询 (3116); and the
// private-placement holder-account count (私募债券持有账户数查询, 3113).
#pragma once

#include <vector>

#include "ListForm.h"
#include "PagedQueryForm.h"

class TbsSkinButton;
class TbsSkinComboBox;

class TOTOQueryForm : public TPagedQueryForm {
  Q_OBJECT
 public:
  explicit TOTOQueryForm(QWidget* owner = nullptr);
  static QuerySpec Spec();
  static constexpr const char* Key = "YDYXQCJMXCX";

  TbsSkinButton* PrintButton;
  void PrintButtonClick(QObject* Sender);
  // The deal ticket's values of a deal record (its attributes as shown).
  static std::vector<AnsiString> TicketValues(const AnsiString& record);

 protected:
  AnsiString RequestValue(const AnsiString& name) override;
  void AfterReset() override;
  // A press on a row of the grid selects its deal.
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// 协商成交报价查询 and 意向申报查询: one design, told apart by the command.
class TNegotiatedQuery : public TPagedQueryForm {
  Q_OBJECT
 public:
  TNegotiatedQuery(QuerySpec spec, QWidget* owner);

 protected:
  AnsiString RequestValue(const AnsiString& name) override;
  void AfterReset() override;
};

class TPPBondQuery : public TNegotiatedQuery {
  Q_OBJECT
 public:
  explicit TPPBondQuery(QWidget* owner = nullptr);
  static QuerySpec Spec();
  static constexpr const char* Key = "PPBQUERY";
};

class TIntentionQuoteQuery : public TNegotiatedQuery {
  Q_OBJECT
 public:
  explicit TIntentionQuoteQuery(QWidget* owner = nullptr);
  static QuerySpec Spec();
  static constexpr const char* Key = "INTENTQUERY";
};

class THoldAccountQuery : public TListForm {
  Q_OBJECT
 public:
  explicit THoldAccountQuery(QWidget* owner = nullptr);
  static constexpr const char* Key = "PPBHOLD";

  TbsSkinComboBox* BONDID;
  void FormShow(QObject* Sender) override;
  void FillSecurityList();

 protected:
  AnsiString RequestText() override;
};
