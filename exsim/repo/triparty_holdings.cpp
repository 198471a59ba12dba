// exsim: the collateral held on the tri-party dedicated accounts, derived from the book. What
// an account holds of a bond is what it held before the day's transfers (table sfholdings,
// SPECIALACCOUNTID~ZYQCODE~QTY) moved by each transfer in and out of it (sftransfers); what it
// has pledged is what the open contracts (sfcontracts, their pledged items in INFO) take from
// it as they stand, so that a release, an end, an exchange or a new contract moves it at once.
// Quantities are thousands of face value; the values are in yuan: the full-price valuation of
// the quantity held, and the guarantee values of the quantity held and of the quantity pledged
// (GuaranteeValue, the basket's discount taken off).
#include <map>
#include <tuple>

#include "contracts.h"
#include "figures.h"
#include "sfqueries.h"
#include "state.h"

namespace exsim {

namespace {

using Key = std::pair<AnsiString, AnsiString>;  // dedicated account, bond

long long Quantity(const AnsiString& text) { return std::atoll(Trim(text).c_str()); }

}  // namespace

std::vector<DedicatedHolding> DedicatedHoldings(BusinessState& s) {
  Exchange& server = s.server();
  std::map<Key, DedicatedHolding> held;
  auto at = [&](const AnsiString& account, const AnsiString& bond) -> DedicatedHolding& {
    DedicatedHolding& h = held[{Trim(account), Trim(bond)}];
    h.account = Trim(account);
    h.bond = Trim(bond);
    return h;
  };
  const Table opening = server.GetTable("sfholdings");
  for (const auto& row : opening.rows)
    at(opening.Value(row, "SPECIALACCOUNTID"), opening.Value(row, "ZYQCODE")).held += Quantity(opening.Value(row, "QTY"));
  const Table transfers = server.GetTable("sftransfers");
  for (const auto& row : transfers.rows) {
    const long long qty = Quantity(transfers.Value(row, "QTY"));
    at(transfers.Value(row, "SF_ACCOUNTID"), transfers.Value(row, "BONDID")).held +=
        Trim(transfers.Value(row, "DIR")) == "S" ? -qty : qty;
  }
  const Table contracts = server.GetTable("sfcontracts");
  for (const auto& row : contracts.rows) {
    if (!contracts::IsOpen(contracts::TriParty(), contracts, row)) continue;
    for (const std::string& item : Split(contracts.Value(row, "INFO"), '*')) {
      std::vector<std::string> v = Split(item, '`');
      if (Trim(item).empty() || v.size() < 3) continue;
      at(v[2], v[0]).pledged += Quantity(v[1]);
    }
  }
  // Only the dedicated accounts of the filings hold collateral; each is its firm's.
  const Table dedicated = server.GetTable("sfdedicated");
  std::map<AnsiString, AnsiString> firmOf;
  for (const auto& row : dedicated.rows) firmOf[Trim(dedicated.Value(row, "ACCOUNT"))] = Trim(dedicated.Value(row, "PARTICIPANT"));
  std::vector<DedicatedHolding> out;
  for (auto& [key, h] : held) {
    const auto firm = firmOf.find(key.first);
    if (firm == firmOf.end() || (h.held == 0 && h.pledged == 0)) continue;
    h.participant = firm->second;
    out.push_back(h);
  }
  return out;
}

std::vector<Record> DedicatedHoldingRecords(BusinessState& s, const AnsiString& participant, const AnsiString& account) {
  const Table dedicated = s.server().GetTable("sfdedicated");
  std::vector<Record> out;
  for (const DedicatedHolding& h : DedicatedHoldings(s)) {
    if (h.participant != participant || (!account.empty() && h.account != account)) continue;
    Record r;
    for (const auto& row : dedicated.rows)
      if (Trim(dedicated.Value(row, "ACCOUNT")) == h.account) {
        r["ACCOUNTID"] = dedicated.Value(row, "SECACCOUNT");
        r["ACCOUNTNAME"] = dedicated.Value(row, "SECNAME");
        r["SFACCNAME"] = dedicated.Value(row, "NAME");
        r["TZZNAME"] = dedicated.Value(row, "INVESTOR");
      }
    const std::vector<AnsiString>* bond = s.Security(h.bond);
    const double valuation = bond && bond->size() > 20 ? std::atof(Trim((*bond)[20]).c_str()) : 0;
    r["COMPANYID"] = h.participant;
    r["COMPANYNAME"] = s.ParticipantName(h.participant);
    r["SPECIALACCOUNTID"] = h.account;
    r["ZYQCODE"] = h.bond;
    r["ZYQNAME"] = r["ZYQNAME2"] = s.SecurityName(h.bond);
    r["QTY"] = std::to_string(h.held);
    r["DJQTY"] = std::to_string(h.pledged);
    r["ZYQKEPT"] = bond && bond->size() > 19 ? Trim((*bond)[19]) : AnsiString();
    r["ZHEKOULV"] = BasketDiscount(s, h.bond);
    r["QJGZ"] = figure::Yuan(static_cast<double>(h.held) * valuation * 10);
    r["DBJZ"] = figure::Yuan(GuaranteeValue(s, h.bond, h.held));
    r["YZYJZ"] = figure::Yuan(GuaranteeValue(s, h.bond, h.pledged));
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace exsim
