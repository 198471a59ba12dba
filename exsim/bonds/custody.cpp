// exsim: the custody-transfer and pledge-storage queries of the query servlet.
//
//   3077 custody transfers (table custodytransfers): page~rows~participant type~participant~
//        security category~security code~trader~start date~end date~. Roles other than M, S
//        and J query their own participant only.
//
// exsim: custody-transfer and pledge-storage declarations of the quote servlet and their
// lists, from the session's side (participant, trader and accounts are the session's own
// whatever a request names).
//
//   3079 + participant: the participant's custody transfers (table trusteeships), 10 fields
//        DATE~PRODUCTID~BONDID~BOND_NAME~VOLUMN~ACCOUNTID~FIRMID~ORDERNO~MEMO~TREADERID, no
//        count header; roles other than M, S and J get their own participant's only.
//   1078 code~quantity~account~unit~S~interbank account: the account one of the trader's, the
//        security listed, the quantity 1 to 999999999, the unit empty or the account's, the
//        interbank account 11 letters and digits; a new transfer of the day.
//   A transfer is kept in trusteeships (the list) and custodytransfers (the query, NO_DEAL its
//   number); the day's statement (3078) is read from custodytransfers.
//   1080 code~ORDERNO: the participant's transfer removed (the query shows it withdrawn, "4").
//   1018 code~quantity~account~seat~B|S: own pledge storage, the account the trader's with
//        that seat; 1079 code~quantity~client account~unit~B|S: a client account of a
//        capital letter and nine digits on a unit of the own participant. A new row of the
//        day in pledgestore (own) or clientstore (client), both answered by 3057 (query.cpp).
//   3078, 3064, 3080 + participant + yyyymmdd: the day statements of custody transfers (9
//        fields: the day's transfers of custodytransfers but the withdrawn), pledge storage (8)
//        and client pledge storage (9, with DEAL_TYPE): the day's rows of pledgestore and
//        clientstore, the query's own records.
//   3132 page~rows~participant~: the bond-custody trades (abstrades, 33 fields) of which the
//        participant is buyer or seller; 3131 page~rows~account~participant~: the bond-custody
//        accounts (absaccounts, 7 fields). Roles other than M, S and J get their own
//        participant's only.
#include <algorithm>
#include "bonds_commands.h"
#include "exchange.h"

namespace exsim {

void RegisterCustodyCommands(Exchange& server) {
  RegisterPagedQuery(server, {"3077", "QueryServlet", "custodytransfers",
                              {"DATE", "TIME", "LOCALID", "FIRMID_LOCAL", "ACCOUNT_BANK", "BOND_ID", "BOND_NAME",
                               "VOL", "STATUS", "PRODUCT", "TYPE_BOND", "NO_DEAL", "COMPANY_NAME"},
                              {{RequestField::Page, ""},
                               {RequestField::Rows, ""},
                               {RequestField::Equal, "TYPE_COMPANY", {"", "0"}},
                               {RequestField::Participant, "PARTICIPANT"},
                               {RequestField::Equal, "TYPE_BOND", {"", "0"}},
                               {RequestField::Equal, "BOND_ID"},
                               {RequestField::Equal, "TRADER"},
                               {RequestField::DateFrom, "DATE"},
                               {RequestField::DateTo, "DATE"}}});
}

}  // namespace exsim

namespace exsim {
namespace {

const char kQuoteServlet[] = "QuoteServlet";
const char kQueryServlet[] = "QueryServlet";

const std::vector<AnsiString>* FindSecurity(Exchange& server, const AnsiString& code) {
  for (const auto& s : server.scenario().securities)
    if (!s.empty() && s[0] == code) return &s;
  return nullptr;
}

bool AllDigits(const std::string& t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsQuantity(const std::string& t) { return AllDigits(t) && t.size() <= 9 && std::stoll(t) >= 1; }

bool IsClientAccount(const std::string& t) {
  return t.size() == 10 && t[0] >= 'A' && t[0] <= 'Z' && AllDigits(t.substr(1));
}

long long NextNumber(const Table& table, const std::string& column, long long first) {
  long long next = first;
  for (const auto& row : table.rows) next = std::max(next, std::atoll(table.Value(row, column).c_str()) + 1);
  return next;
}

void AddRow(Table& table, const std::vector<std::pair<std::string, AnsiString>>& values) {
  std::vector<AnsiString> row(table.columns.size());
  for (const auto& [column, value] : values)
    if (table.Column(column) >= 0) row[table.Column(column)] = value;
  table.rows.push_back(std::move(row));
}

Reply Transfer(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> items = Split(c.request.msg, '~');
  if (!t || items.size() != 6) return Reply::AppError("E1078", "申报数据个数错误");
  const std::vector<AnsiString>* security = FindSecurity(c.server, Trim(items[0]));
  if (!security || security->size() < 3) return Reply::AppError("E1078", "证券代码不存在");
  if (!IsQuantity(Trim(items[1]))) return Reply::AppError("E1078", "托管数量不正确");
  const AnsiString account = Trim(items[2]), unit = Trim(items[3]);
  const auto accounts = c.server.State().AccountsOf(*t);
  auto it = std::find_if(accounts.begin(), accounts.end(), [&](const auto& a) { return a.first == account; });
  if (it == accounts.end()) return Reply::AppError("E1078", "账户不存在");
  if (!unit.empty() && unit != it->second) return Reply::AppError("E1078", "交易单元不符");
  if (Trim(items[4]) != "S") return Reply::AppError("E1078", "托管方向不正确");
  const std::string bank = items[5];
  if (bank.size() != 11 || !std::all_of(bank.begin(), bank.end(), [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)); }))
    return Reply::AppError("E1078", "银行间托管账号不正确");
  // The transfer, as the list, the custody-transfer query and the day's statement keep it.
  const std::string now = c.server.Clock().Now14();
  const AnsiString firmId = unit.empty() ? it->second : unit, bondType = security->size() > 3 ? (*security)[3] : "";
  const Participant* firm = c.server.scenario().FindParticipant(t->participant);
  AnsiString order;
  c.server.WithTable("trusteeships", [&](Table* table) {
    if (!table) return;
    order = std::to_string(NextNumber(*table, "ORDERNO", 700001));
    AddRow(*table, {{"DATE", now.substr(0, 8)},
                    {"PRODUCTID", (*security)[2]},
                    {"BONDID", (*security)[0]},
                    {"BOND_NAME", (*security)[1]},
                    {"VOLUMN", Trim(items[1])},
                    {"ACCOUNTID", account},
                    {"FIRMID", firmId},
                    {"ORDERNO", order},
                    {"MEMO", bank},
                    {"TREADERID", t->id},
                    {"PARTICIPANT", t->participant}});
  });
  c.server.WithTable("custodytransfers", [&](Table* table) {
    if (!table) return;
    AddRow(*table, {{"DATE", now.substr(0, 8)},
                    {"TIME", now.substr(8, 2) + ":" + now.substr(10, 2) + ":" + now.substr(12, 2)},
                    {"LOCALID", account},
                    {"FIRMID_LOCAL", firmId},
                    {"ACCOUNT_BANK", bank},
                    {"BOND_ID", (*security)[0]},
                    {"BOND_NAME", (*security)[1]},
                    {"VOL", Trim(items[1])},
                    {"STATUS", "1"},
                    {"PRODUCT", (*security)[2]},
                    {"TYPE_BOND", bondType},
                    {"NO_DEAL", order},
                    {"COMPANY_NAME", firm ? firm->name : AnsiString()},
                    {"PARTICIPANT", t->participant},
                    {"TYPE_COMPANY", firm && firm->type == "M" ? "1" : "2"},
                    {"TRADER", t->id}});
  });
  return Reply::Text("");
}

Reply CancelTransfer(Call& c) {
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> items = Split(c.request.msg, '~');
  if (!t || items.size() != 2) return Reply::AppError("E1080", "申报数据个数错误");
  bool removed = false;
  c.server.WithTable("trusteeships", [&](Table* table) {
    if (!table) return;
    auto& rows = table->rows;
    auto it = std::find_if(rows.begin(), rows.end(), [&](const std::vector<AnsiString>& row) {
      return table->Value(row, "BONDID") == Trim(items[0]) && table->Value(row, "ORDERNO") == Trim(items[1]) &&
             table->Value(row, "PARTICIPANT") == t->participant;
    });
    if (it == rows.end()) return;
    rows.erase(it);
    removed = true;
  });
  if (!removed) return Reply::AppError("E1080", "记录不存在");
  // the query shows it withdrawn, and the day's statement lists it no more
  c.server.WithTable("custodytransfers", [&](Table* table) {
    if (!table) return;
    for (auto& row : table->rows)
      if (table->Value(row, "NO_DEAL") == Trim(items[1]) && table->Value(row, "PARTICIPANT") == t->participant &&
          table->Column("STATUS") >= 0)
        row[table->Column("STATUS")] = "4";
  });
  return Reply::Text("");
}

Reply Store(Call& c, bool client) {
  const std::string code = client ? "E1079" : "E1018";
  const Trader* t = c.session ? c.session->trader : nullptr;
  const std::vector<std::string> items = Split(c.request.msg, '~');
  if (!t || items.size() != 5) return Reply::AppError(code, "申报数据个数错误");
  const std::vector<AnsiString>* security = FindSecurity(c.server, Trim(items[0]));
  if (!security || security->size() < 3) return Reply::AppError(code, "证券代码不存在");
  if (!IsQuantity(Trim(items[1]))) return Reply::AppError(code, "申报数量不正确");
  const AnsiString account = Trim(items[2]), unit = Trim(items[3]), dir = Trim(items[4]);
  if (client) {
    if (!IsClientAccount(account)) return Reply::AppError(code, "账户不正确");
    const std::vector<std::string> units = FirmUnits(c.server, t->participant);
    if (std::find(units.begin(), units.end(), unit) == units.end()) return Reply::AppError(code, "交易单元不存在");
  } else {
    const bool own = c.server.State().AnyAccount(*t,
                                 [&](const auto& a) { return a.first == account && a.second == unit; });
    if (!own) return Reply::AppError(code, "账户或席位不可用");
  }
  if (dir != "B" && dir != "S") return Reply::AppError(code, "出入库方向不正确");
  const std::string now = c.server.Clock().Now14();
  const Participant* party = c.server.scenario().FindParticipant(t->participant);
  std::vector<std::pair<std::string, AnsiString>> stored;
  c.server.WithTable(client ? "clientstore" : "pledgestore", [&](Table* table) {
    if (!table) return;
    const long long number = NextNumber(*table, "ORDERNO", 800001);
    stored = {{"ORDERNO", std::to_string(number)},
              {"DEAL_NO", std::to_string(number + 100000)},
              {"DATE", now.substr(0, 8)},
              {"TIME", now.substr(8, 2) + ":" + now.substr(10, 2) + ":" + now.substr(12, 2)},
              {"COMPANY_NAME", party ? party->name : AnsiString()},
              {"BONDID", (*security)[0]},
              {"BOND_NAME", (*security)[1]},
              {"DIR", dir},
              {"FIRMID", unit},
              {"ACCOUNTID", account},
              {"QTY", Trim(items[1])},
              {"DEAL_TYPE", "1"},
              {"PARTICIPANT", t->participant},
              {"TYPE_COMPANY", party && party->type == "M" ? "1" : "2"},
              {"BOND_TYPE", security->size() > 3 ? (*security)[3] : AnsiString()}};
    AddRow(*table, stored);
  });
  return Reply::Text("");
}

// The day's custody-transfer statement: the participant's transfers of that day as the query
// (3077) keeps them, but the withdrawn ones, in the statement's fields.
Reply TransferStatement(Call& c) {
  const std::string text = c.command.substr(4);
  const Trader* t = c.session ? c.session->trader : nullptr;
  if (!t) return Reply::AppError("E3078", "无此交易员");
  const std::string& own = t->participant;
  if (text.size() != own.size() + 8 || text.compare(0, own.size(), own) != 0)
    return Reply::AppError("E3078", "无权查询其他债券交易参与人");
  const std::string day = text.substr(own.size());
  static const std::pair<const char*, const char*> kFields[] = {
      {"DATE", "DATE"},       {"BOND_ID", "BOND_ID"}, {"BOND_NAME", "BOND_NAME"}, {"ACCOUNT", "LOCALID"},
      {"ACCOUNT_BANK", "ACCOUNT_BANK"}, {"VOL", "VOL"}, {"TRADER", "TRADER"}, {"BOND_TYPE", "TYPE_BOND"},
      {"PRODUCT", "PRODUCT"}};
  std::vector<std::string> records;
  c.server.ReadTable("custodytransfers", [&](const Table* table) {
    if (!table) return;
    for (const auto& row : table->rows) {
      if (Trim(table->Value(row, "PARTICIPANT")) != own || Trim(table->Value(row, "DATE")) != day ||
          Trim(table->Value(row, "STATUS")) == "4")
        continue;
      std::vector<std::string> fields;
      for (const auto& [name, column] : kFields) fields.push_back(table->Value(row, column));
      records.push_back(Join(fields, '~'));
    }
  });
  return Reply::Text(Join(records, '^'));
}

}  // namespace

void RegisterCustodyDeclarationCommands(Exchange& server) {
  const QuerySpec transfers{"3079", kQueryServlet, "trusteeships",
                            {"DATE", "PRODUCTID", "BONDID", "BOND_NAME", "VOLUMN", "ACCOUNTID", "FIRMID", "ORDERNO",
                             "MEMO", "TREADERID"},
                            {{RequestField::Participant, "PARTICIPANT"}}};
  // The participant follows the number without a "~" after it.
  server.RegisterCommand(
      "3079",
      [transfers](Call& c) {
        Call named{c.server, c.request, c.session, c.command + "~"};
        return ListReply(transfers, named);
      },
      kQueryServlet);
  server.RegisterCommand("1078", Transfer, kQuoteServlet);
  server.RegisterCommand("1080", CancelTransfer, kQuoteServlet);
  server.RegisterCommand("1018", [](Call& c) { return Store(c, false); }, kQuoteServlet);
  server.RegisterCommand("1079", [](Call& c) { return Store(c, true); }, kQuoteServlet);
  server.RegisterQuery("3078", TransferStatement, kQueryServlet);
  const std::vector<std::string> store = {"BONDID", "BOND_NAME", "DIR", "FIRMID", "ACCOUNTID", "QTY", "ORDERNO", "BOND_TYPE"};
  // The pledge storage statements are the day's rows of the storage declarations themselves,
  // the same records the storage queries (3057) list.
  RegisterDayStatement(server, "3064", "pledgestore", store, "DATE");
  std::vector<std::string> clientStore = store;
  clientStore.push_back("DEAL_TYPE");
  RegisterDayStatement(server, "3080", "clientstore", clientStore, "DATE");
  RegisterPagedQuery(server, {"3132", kQueryServlet, "abstrades",
                              {"ABSCJDATE",   "ABSCJNO",         "ABSALLNAME",  "BONDID",       "BONDNAME",
                               "ABSBONDID",   "ABSBONDNAME",     "ABSNETPRICE", "ABSCJNUMBER",  "ABSDQYIELD",
                               "ABSFULLPRICE", "ABSINTEREST",    "ABSINTERESTZE", "ABSJYAMOUNT", "ABSQMAMOUNT",
                               "ABSSETTLEAMOUNT", "ABSSPEED",    "ABSPAYTYPE",  "ABSPAYDATE",   "ABSBSUPNAME",
                               "ABSBACCOUNT", "ABSBACCOUNTNAME", "ABSBBANK",    "ABSBACCOUNO",  "ABSBTRADE",
                               "ABSBTELE",    "ABSSSUPNAME",     "ABSSACCOUNT", "ABSSACCOUNTNAME", "ABSSBANK",
                               "ABSSACCOUNO", "ABSSTRADE",       "ABSSTELE"},
                              {{RequestField::Page, ""},
                               {RequestField::Rows, ""},
                               {RequestField::Participant, "BCOMPANYID,SCOMPANYID"}}});
  RegisterPagedQuery(server, {"3131", kQueryServlet, "absaccounts",
                              {"ABSACCOUNTNO", "ABSACCOUNTNAME", "INVESTORTYPE", "MANAGERNAME", "BANKNAME",
                               "COMPANYCODE", "COMPANYNAME"},
                              {{RequestField::Page, ""},
                               {RequestField::Rows, ""},
                               {RequestField::Equal, "ABSACCOUNTNO"},
                               {RequestField::Participant, "PARTICIPANT"}}});
}

}  // namespace exsim
