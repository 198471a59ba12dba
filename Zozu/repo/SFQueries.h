// The tri-party queries of two sides: users of the roles M, S and J choose the repo-side
// (bsZHGSupp) and the reverse-repo-side participant (bsYHGSupp), the others the counterparty
// (NAME_COMPANY), which then stands for both sides in the request. A security category
// (BOND_TYPE) among the conditions is hidden and refills the bond lists when it changes.
#pragma once

#include "PagedQueryForm.h"

class TSFSidesQuery : public TPagedQueryForm {
  Q_OBJECT
 public:
  explicit TSFSidesQuery(QuerySpec spec, QWidget* owner = nullptr);

 protected:
  void AfterReset() override;

 private:
  void CopyBondChoices();
};

// The participant type of the tri-party queries (hidden, without "匿名"), and their start date,
// which is refused after the end date with "结束日期不能早于开始日期".
QueryCondition SFTypeCondition();
QueryCondition SFDateFromCondition();
// A bond list of the tri-party queries: every security but agreement repo, sorted, whatever
// category the hidden category condition holds.
QueryCondition SFBondCondition(const AnsiString& name, const AnsiString& label);

// The exchange (3154) and top-up (3156) declaration queries, twins.
QuerySpec SFCollateralQuerySpec(bool exchange);

// A query reply's fields in order, each kept as it came or shown through its code table.
ReplyLayout SFReplyLayout(const std::vector<AnsiString>& names, const std::vector<std::pair<AnsiString, AnsiString>>& codes);
