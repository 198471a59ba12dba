// What the two deal query windows share: the deal details (成交明细查询) and the gross
// settlement results (现券RTGS交收结果查询) ask by the same conditions in the same request order,
// read the same deal fields up to the deal numbers, and list the participants for the
// counterparty and the auction participants as the traders.
#pragma once

#include <algorithm>
#include <vector>

#include "HttpClient.h"
#include "PagedQueryForm.h"
#include "SettlementColumns.h"
#include "gbk.h"

inline const AnsiString kAllDealTraders = "全部交易员";

// Security category and code, account, trader, then the counterparty before or after the dates.
inline std::vector<QueryCondition> DealConditions(bool counterpartyBeforeDates) {
  std::vector<QueryCondition> c = {
      SecurityCategoryCondition(), SecurityCodeCondition({"10", "04", "05"}),
      ListComboCondition("ACCOUNTID", "成交账户：", [] { return std::vector<AnsiString>{kQueryPrompt}; }),
      ListComboCondition("TRADER", "交易员：", {})};
  if (counterpartyBeforeDates) c.push_back(ParticipantCondition("RIVAL", "对方债券交易参与人："));
  c.push_back(DateFromCondition());
  c.push_back(DateToCondition());
  if (!counterpartyBeforeDates) c.push_back(ParticipantCondition("RIVAL", "对方债券交易参与人："));
  return c;
}

// The request's fields after its two leading values, which each window names itself.
inline std::vector<AnsiString> DealRequestOrder(const AnsiString& first, const AnsiString& second) {
  return {first, second, "BOND_TYPE", "BOND_ID", "DATE_START", "DATE_END", "ACCOUNTID", "TRADER", "RIVAL"};
}

// The reply's fields from the deal date to the deal numbers, then the window's own.
inline ReplyLayout DealReply(std::initializer_list<ReplyField> own) {
  std::vector<ReplyField> f = {Kept("DEAL_DATE"),
                               Kept("DEAL_TIME"),
                               Kept("BOND_ID"),
                               Kept("BOND_NAME"),
                               Kept("ACCOUNTID"),
                               Translated("DIR", "QUOTE_DIRECTION"),
                               Kept("RIVAL"),
                               Kept("DEAL_PRICE"),
                               Kept("DEAL_FULLPRICE"),
                               Kept("PROFITRATIO"),
                               Kept("INTEREST"),
                               Kept("DEAL_VOL"),
                               Kept("DEAL_SUM"),
                               Kept("TRADER"),
                               Kept("PRODUCT_TYPE"),
                               Kept("BOND_TYPE"),
                               Translated("QUOTE_TYPE", "DEAL_TYPE"),
                               Kept("ABSBONDID"),
                               Kept("ABSBONDNAME"),
                               Translated("ABSTGPLACE", "ABS_PLACE"),
                               Computed("ABSSPEED", SettlementSpeed),
                               Translated("ABSPRICE", "ABS_PRICE_TYPE"),
                               Computed("ABSSETTLEDATE", SettlementDate),
                               Kept("NO_BUY"),
                               Kept("NO_SELL"),
                               Kept("NO_DEAL")};
  f.insert(f.end(), own.begin(), own.end());
  return ReplyLayout(std::move(f));
}

// The participants and the auction participants, on the window's company client.
inline void LoadDealParticipants(TPagedQueryForm& f) {
  f.HttpCompanyQuery->Server = f.http->Server;
  f.HttpCompanyQuery->Port = f.http->Port;
  f.Participants.LoadParticipants(f.HttpCompanyQuery);
  f.Participants.LoadAuctionParticipants(f.HttpCompanyQuery);
}

// "全部交易员", then "[ID]name" of every auction participant but "ALL" in ID order, each item
// keeping its ID; the first item selected.
inline void FillDealTraders(TPagedQueryForm& f) {
  TbsSkinComboBox* traders = f.Conditions->Combo("TRADER");
  traders->Items.Clear();
  traders->Items.Add(kAllDealTraders);
  std::vector<AnsiString> ids = f.Participants.GetAuctionParticipantIds();
  std::sort(ids.begin(), ids.end());
  for (const AnsiString& id : ids) {
    if (Trim(id) == "ALL") continue;
    traders->Items.Add("[" + id + "]" + Trim(f.Participants.GetAuctionParticipantName(id)));
    traders->setItemData(traders->count() - 1, FromGbk(id));
  }
  traders->SetItemIndex(0);
}
