// exsim: the lifecycle of the open CDX contracts, from the table cdxlifecontracts (the 86
// contract fields by name, the buyer and seller traders BTRADER and STRADER; STATUS "2" ended,
// "1" settled, as CDX_STATUS names them) and one declaration table per process (cdxterminations, cdxeventsettles,
// cdxsettlements: the own-declaration fields, DECLARER, RECEIVER and STATUS "0" open).
//   3218 page~rows~party~party~1~W: the open contracts of the session's participant, DIR its
//        side; count header and 86 fields.
//   3215, 3216, 3217: the session trader's open declarations of the process, no header, 53,
//        53 and 49 fields.
//   1274 (11 fields each closed by "~" and one more "~"), 1278 (19), 1282 (8): a declaration on
//        an open contract of the participant, its own side (DIR), an own account, TRADERID the
//        contract's counterparty trader (else "!!!"): stored under a new SB_NO, answered "", and
//        pushed on 2007 to that trader as "W~A~", "Y~A~" or "0~A~" and 68, 63 or 59 fields,
//        the own-side fields the receiver's. The credit event's field 18 is the reference entity
//        in 100 bytes and the supplementary terms after it (SETTLEREFERENCEENTITY, MEMO).
//   1275, 1279, 1283 SB_NO~: the declarer cancels an open declaration: "" and the "…~D~SB_NO"
//        removal push to the receiver; else "!!!".
//   1276, 1280, 1284 (22 fields: unit, account, REQUESTNO, direction, …, the session trader's
//        account and unit) and 1277, 1281, 1285 REQUESTNO~: the receiver answers: "" and the
//        removal push to him; a confirmation ends (termination, close-out) or settles (credit
//        event) the contract.
//   3219 page~rows~p1~p2~status~code~start~end~ with code f, i or m: the declarations of the
//        process (status as HG_ORDER_STATUS: "0" open, "1" confirmed, "2" rejected, "3"
//        cancelled), both sides from the contract; count header and 57, 59 or 56 fields. The
//        roles M, S and J name buyer and seller, every other user sees his participant's
//        declarations, p1 the counterparty. Other codes go on to the handler registered before.
#include <algorithm>
#include <map>

#include "commands.h"
#include "internal.h"
#include "lifecycle.h"
#include "tables.h"

namespace exsim {
void RegisterCdxLifecycleCommands(Server& server);
}

namespace exsim {

namespace {

using namespace lifecycle;

const std::vector<std::string>& kContractFields = ContractColumns();

std::vector<std::string> Words(const char* text) {
  std::vector<std::string> out;
  std::string w;
  for (const char* p = text;; ++p) {
    if (*p == ' ' || *p == '\0') {
      if (!w.empty()) out.push_back(w);
      w.clear();
      if (*p == '\0') break;
    } else {
      w += *p;
    }
  }
  return out;
}

// The own declaration's fields shared by the three processes, before their tails.
const char* const kOwnHead =
    "SB_NO SB_DATE DIR BTRADER BCOMPANY BBANK_NAME BBANKACCOUNT BBANK LARGER ACCOUNTNAME SELF ADDRESS PHONE FAX "
    "RECIPIENTS STARTDATE DEADLINE LIMIT CAPITAL PAYWAY SETTLE_MODE PROTECTRATE STDRATE INTERESTLEVEL FRONDFEE "
    "FRONTDATE FRONTWAY REFERENCEBODY REFERENCELEVEL BONDKIND DEBTPOINT POINTELSE EVENT PENALTY RECOM NOLIMIT "
    "CONTINUE NUM EVENTINFO ORGANIZATION INFORMATION PAYDEBT DEBTSPE SPEMEMO INTERESTPAY RATE";

struct Process {
  char kind;
  std::string table, query, declare, cancel, confirm, reject;
  size_t msgFields;
  std::vector<std::string> own, push;
  const char* ended;  // the contract's status after a confirmation
};

const Process kTermination{
    'W', "cdxterminations", "3215", "1274", "1275", "1276", "1277", 11,
    Words((std::string(kOwnHead) + " MEMO EXEC_NO REFERENCE TER_DATE TERAMOUNT PAYMODE PAYDIR").c_str()),
    Words("BTRADER BCOMPANY ACCOUNT FIRM BANK_NAME BANKACCOUNT BANK LARGER ACCOUNTNAME SELF ADDRESS PHONE FAX "
          "RECIPIENTS PRODUCT MANAGER TOUCH TRUST STARTDATE DEADLINE LIMIT CAPITAL PAYWAY SETTLE_MODE PROTECTRATE "
          "PROTECTFEE STDRATE INTERESTLEVEL ADJUST FRONTFEE FRONTRATE FRONTDATE FRONTWAY BACKAMOUNT INITAMOUNT "
          "SETTLEDATE REFERENCEBODY REFERENCELEVEL BONDKIND DEBTPOINT POINTELSE EVENT PENALTY RECOM NOLIMIT CONTINUE "
          "NUM EVENTINFO ORGANIZATION INFORMATION INFORSIDE CEDE PAYDEBT DEBTSPE SPEMEMO INTERESTPAY RATE MEMO "
          "EXEC_NO EXEC_DATE REFERENCE TERDATE TERAMOUNT PAYROAD PAYDIR DIR ORDERNO REQUESTNO"),
    "2"};
const Process kEvent{
    'Y', "cdxeventsettles", "3216", "1278", "1279", "1280", "1281", 19,
    Words("SB_NO SB_DATE DIR BTRADER BCOMPANY BBANK_NAME BBANKACCOUNT LARGER ACCOUNTNAME SELF ADDRESS PHONE FAX "
          "RECIPIENTS BBANK STARTDATE DEADLINE LIMIT CAPITAL PAYWAY SETTLE_MODE PROTECTRATE STDRATE INTERESTLEVEL "
          "FRONTFEE FRONTDATE FRONTWAY REFERENCEBODY REFERENCELEVEL BONDKIND DEBTPOINT POINTELSE EVENT PENALTY RECOM "
          "NOLIMIT CONTINUE NUM EVENTINFO ORGANIZATION INFORMATION PAYDEBT DEBTSPE SPEMEMO INTERESTPAY RATE "
          "SETTLEREFERENCEENTITY MEMO EXEC_NO REFERENCE TER_DATE AMOUNT TOTALVALUE"),
    Words("BTRADER BCOMPANY ACCOUNT FIRM BANK_NAME BANKACCOUNT BANK LARGER ACCOUNTNAME SELF ADDRESS PHONE FAX "
          "RECIPIENTS STARTDATE DEADLINE LIMIT CAPITAL PAYWAY SETTLE_MODE PROTECTRATE PROTECTFEE STDRATE "
          "INTERESTLEVEL ADJUST FRONTRATE FRONTFEE BACKAMOUNT INITAMOUNT SETTLEDATE FRONTDATE FRONTWAY REFERENCEBODY "
          "REFERENCELEVEL BONDKIND DEBTPOINT POINTELSE EVENT PENALTY RECOM NOLIMIT CONTINUE NUM EVENTINFO "
          "ORGANIZATION INFORMATION PAYDEBT DEBTSPE SPEMEMO INTERESTPAY RATE SETTLEREFERENCEENTITY MEMO EXEC_NO "
          "EXEC_DATE REFERENCE TERDATE TERAMOUNT AMOUNT DIR PAYROAD ORDERNO REQUESTNO"),
    "1"};
const Process kSettle{
    '0', "cdxsettlements", "3217", "1282", "1283", "1284", "1285", 8,
    [] {
      std::vector<std::string> w = Words((std::string(kOwnHead) + " MEMO EXEC_NO REFERENCE TER_DATE").c_str());
      w.erase(std::find(w.begin(), w.end(), "DIR"));
      return w;
    }(),
    Words("BTRADER BCOMPANY ACCOUNT FIRM BANK_NAME BANKACCOUNT BANK LARGER ACCOUNTNAME SELF ADDRESS PHONE FAX "
          "RECIPIENTS STARTDATE DEADLINE LIMIT CAPITAL PAYWAY SETTLE_MODE PROTECTRATE PROTECTFEE STDRATE "
          "INTERESTLEVEL ADJUST BACKAMOUNT INITAMOUNT SETTLEDATE FRONTRATE FRONTFEE FRONTDATE FRONTWAY "
          "REFERENCEBODY REFERENCELEVEL BONDKIND DEBTPOINT POINTELSE EVENT PENALTY RECOM NOLIMIT CONTINUE NUM "
          "EVENTINFO ORGANIZATION INFORMATION PAYDEBT DEBTSPE SPEMEMO INTERESTPAY RATE MEMO EXEC_NO EXEC_DATE "
          "REFERENCE TERDATE DIR ORDERNO REQUESTNO"),
    "2"};

bool Open(const Table& t, const std::vector<AnsiString>& row) {
  const AnsiString s = Trim(t.Value(row, "STATUS"));
  return s != "1" && s != "2";
}

Reply Contracts(Call& c) {
  return OwnContractsPage(
      c, "E3218", "cdxlifecontracts",
      [](const std::vector<std::string>&, const Table& t, const std::vector<AnsiString>& row, const AnsiString&) {
        return Open(t, row);
      },
      false);
}

Reply OwnDeclarations(const Process& p, Call& c) { return OwnOpenDeclarations(c, "E" + p.query, p.table, p.own); }

// The declared values of a request, by the own declaration's and the push's names.
bool ReadRequest(const Process& p, const std::vector<std::string>& f, std::map<std::string, AnsiString>& v,
                 AnsiString& failure) {
  const AnsiString day = IsoDay(f[p.kind == 'Y' ? 10 : 6]);
  if (day.empty()) return failure = "日期格式错误", false;
  v["TER_DATE"] = v["TERDATE"] = day;
  if (p.kind == 'W') {
    v["TERAMOUNT"] = f[7];
    v["PAYMODE"] = v["PAYROAD"] = f[8];
    v["PAYDIR"] = f[9];
  } else if (p.kind == 'Y') {
    v["PAYDEBT"] = f[6];
    v["DEBTSPE"] = f[7];
    v["SPEMEMO"] = f[8];
    v["INTERESTPAY"] = f[9];
    v["AMOUNT"] = v["TERAMOUNT"] = f[11];
    v["TOTALVALUE"] = f[12];
    v["PAYROAD"] = f[13];
    if (!f[14].empty()) v["RATE"] = f[14];
    if (std::atoll(f[15].c_str()) > 10) return failure = "交付债券不能超过10只", false;
    v["REFERENCE"] = f[16];
  }
  return true;
}

// The credit event's field 18 as typed: the reference entity in its first 100 bytes (padded with
// blanks), the supplementary terms after it.
void ReadEntity(const std::string& field, std::map<std::string, AnsiString>& v) {
  v["SETTLEREFERENCEENTITY"] = Trim(field.substr(0, 100));
  v["MEMO"] = field.size() > 100 ? Trim(field.substr(100)) : AnsiString();
}

Reply Declare(const Process& p, Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  const AnsiString code = "E" + p.declare;
  if (!me) return Reply::AppError(code, "无此交易员");
  std::vector<std::string> f = Split(c.request.msg, '~');
  if (f.size() != p.msgFields + 1 || !f[p.msgFields - 1].empty() || !f.back().empty())
    return Reply::AppError(code, "申报数据个数错误");
  const std::string entity = p.kind == 'Y' ? f[17] : std::string();
  for (auto& v : f) v = Trim(v);
  const Scenario& s = c.server.scenario();
  if (!std::any_of(me->accounts.begin(), me->accounts.end(),
                   [&](const auto& a) { return a.first == f[4] && (f[5].empty() || a.second == f[5]); }))
    return Reply::AppError(code, "证券账户或交易单元不符");
  std::map<std::string, AnsiString> v;
  AnsiString failure;
  if (!ReadRequest(p, f, v, failure)) return Reply::AppError(code, failure);
  // the open contract of the participant on the declared side; TRADERID its counterparty
  AnsiString receiver;
  const bool buyer = f[3] == "B";
  c.server.WithTable("cdxlifecontracts", [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      if (f[1].empty() || std::atoll(Trim(t->Value(row, "EXEC_NO")).c_str()) != std::atoll(f[1].c_str())) continue;
      if (!Open(*t, row) || ParticipantOfTrader(s, t->Value(row, buyer ? "BTRADER" : "STRADER")) != me->participant)
        continue;
      receiver = Trim(t->Value(row, buyer ? "STRADER" : "BTRADER"));
      for (const std::string& col : kContractFields) v.emplace(col, t->Value(row, col));
      const std::string mine = buyer ? "B" : "S", theirs = buyer ? "S" : "B";
      v["BBANK_NAME"] = t->Value(row, mine + "BANK_NAME");
      v["BBANKACCOUNT"] = t->Value(row, mine + "BANKACCOUNT");
      v["BBANK"] = t->Value(row, mine + "_BANK");
      v["LARGER"] = t->Value(row, mine + "_LARGER");
      for (const char* col : {"ACCOUNTNAME", "SELF", "ADDRESS", "PHONE", "FAX", "RECIPIENTS"})
        v[col] = t->Value(row, mine + "_" + col);
      // the receiver's own side, as the push carries it
      v["P_ACCOUNT"] = t->Value(row, theirs + "ACCOUNT");
      v["P_FIRM"] = t->Value(row, theirs + "FIRM");
      v["P_BANK_NAME"] = t->Value(row, theirs + "BANK_NAME");
      v["P_BANKACCOUNT"] = t->Value(row, theirs + "BANKACCOUNT");
      v["P_BANK"] = t->Value(row, theirs + "_BANK");
      for (const char* col : {"LARGER", "ACCOUNTNAME", "SELF", "ADDRESS", "PHONE", "FAX", "RECIPIENTS", "PRODUCT",
                              "MANAGER", "TOUCH", "TRUST"})
        v[std::string("P_") + col] = t->Value(row, theirs + "_" + col);
      v["P_DIR"] = theirs;
      v["FRONDFEE"] = t->Value(row, "FRONTFEE");
      v["MEMO"] = t->Value(row, "CONTRACT");
      v.emplace("RATE", t->Value(row, "BACK_RATE"));
      v.emplace("REFERENCE", t->Value(row, "DEBTREFERENCE"));
      return;
    }
  });
  if (receiver.empty()) return Reply::AppError(code, "合约不存在");
  if (p.kind == 'Y') ReadEntity(entity, v);
  if (f[2] != receiver) return Reply::AppError(code, "对手方交易员错误");
  const Trader* other = TraderById(s, receiver);
  const Participant* theirs = other ? s.FindParticipant(other->participant) : nullptr;
  const Participant* mine = s.FindParticipant(me->participant);
  v["DIR"] = f[3];
  v["BTRADER"] = receiver;
  v["BCOMPANY"] = theirs ? theirs->name : AnsiString();
  v["SB_DATE"] = IsoDay(ClockNow14().substr(0, 8));
  v["DECLARER"] = me->id;
  v["RECEIVER"] = receiver;
  v["STATUS"] = "0";
  AnsiString pushed;
  c.server.WithTable(p.table, [&](Table* t) {
    if (!t) return;
    long long next = 700001;
    for (const auto& row : t->rows) next = std::max(next, std::atoll(t->Value(row, "SB_NO").c_str()) + 1);
    v["SB_NO"] = std::to_string(next);
    std::vector<AnsiString> row(t->columns.size());
    for (const auto& [column, value] : v)
      if (t->Column(column) >= 0) row[static_cast<size_t>(t->Column(column))] = value;
    t->rows.push_back(row);
    // the push: the receiver's own side, the declarer as the counterparty
    std::vector<std::string> out;
    for (const std::string& col : p.push) {
      if (col == "BTRADER") out.push_back(me->id);
      else if (col == "BCOMPANY") out.push_back(mine ? mine->name : AnsiString());
      else if (col == "ORDERNO" || col == "REQUESTNO") out.push_back(v["SB_NO"]);
      else if (v.count("P_" + col)) out.push_back(v["P_" + col]);
      else out.push_back(v[col]);
    }
    pushed = std::string(1, p.kind) + "~A~" + Join(out, '~');
  });
  if (pushed.empty()) return Reply::AppError(code, "无数据表" + p.table);
  if (other) c.server.Push(2007, pushed, other->user);
  return Reply::Text("");
}

// Closes the open declaration of the key with the status answered when the session trader is in the
// role column; the other party's trader id, or "" when none.
AnsiString TakeOut(const Process& p, Call& c, const AnsiString& key, const char* role, const char* other,
                   bool confirmed, const char* answered) {
  const Trader* me = c.session->trader;
  AnsiString party, execNo;
  c.server.WithTable(p.table, [&](Table* t) {
    if (!t) return;
    for (auto it = t->rows.begin(); it != t->rows.end(); ++it)
      if (!key.empty() && Trim(t->Value(*it, "SB_NO")) == key && Trim(t->Value(*it, role)) == me->id &&
          Trim(t->Value(*it, "STATUS")) == "0") {
        party = Trim(t->Value(*it, other));
        execNo = Trim(t->Value(*it, "EXEC_NO"));
        (*it)[static_cast<size_t>(t->Column("STATUS"))] = answered;
        return;
      }
  });
  if (confirmed && !party.empty())
    c.server.WithTable("cdxlifecontracts", [&](Table* t) {
      if (!t || t->Column("STATUS") < 0) return;
      for (auto& row : t->rows)
        if (std::atoll(Trim(t->Value(row, "EXEC_NO")).c_str()) == std::atoll(execNo.c_str()))
          row[static_cast<size_t>(t->Column("STATUS"))] = p.ended;
    });
  return party;
}

Reply Cancel(const Process& p, Call& c) {
  if (!c.session || !c.session->trader) return Reply::AppError("E" + p.cancel, "无此交易员");
  const AnsiString key = Trim(Split(c.request.msg, '~')[0]);
  const AnsiString receiver = TakeOut(p, c, key, "DECLARER", "RECEIVER", false, "3");
  if (receiver.empty()) return Reply::AppError("E" + p.cancel, "申报不存在或不允许撤销");
  if (const Trader* to = TraderById(c.server.scenario(), receiver))
    c.server.Push(2007, std::string(1, p.kind) + "~D~" + key, to->user);
  return Reply::Text("");
}

Reply Answer(const Process& p, Call& c, bool confirm) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  const AnsiString code = "E" + (confirm ? p.confirm : p.reject);
  if (!me) return Reply::AppError(code, "无此交易员");
  std::vector<std::string> f = Split(c.request.msg, '~');
  for (auto& v : f) v = Trim(v);
  if (confirm) {
    if (f.size() != 23 || !f[21].empty() || !f[22].empty()) return Reply::AppError(code, "确认数据个数错误");
    if (!std::any_of(me->accounts.begin(), me->accounts.end(),
                     [&](const auto& a) { return a.first == f[1] && a.second == f[0]; }))
      return Reply::AppError(code, "证券账户或交易单元不属于本交易员");
  }
  const AnsiString key = f.empty() ? AnsiString() : f[confirm ? 2 : 0];
  if (TakeOut(p, c, key, "RECEIVER", "DECLARER", confirm, confirm ? "1" : "2").empty()) return Reply::AppError(code, "申报不存在");
  c.server.Push(2007, std::string(1, p.kind) + "~D~" + key, me->user);
  return Reply::Text("");
}


// The declarations by party of a process (3219 f, i, m).
const std::vector<std::string> kPartyHead = Words(
    "SB_NO SB_DATE SB_TIME BTRADER BCOMPANY BACCOUNT BFIRM BBANK_NAME BBANKACCOUNT B_BANK B_LARGER B_ACCOUNTNAME "
    "B_SELF B_ADDRESS B_PHONE B_FAX B_RECIPIENTS BPRODUCT_YN B_PRODUCT B_MANAGER B_TOUCH B_TRUST STRADER SCOMPANY "
    "SACCOUNT SFIRM SBANK_NAME SBANKACCOUNT S_BANK S_LARGER S_ACCOUNTNAME S_SELF S_ADDRESS S_PHONE S_FAX "
    "S_RECIPIENTS SPRODUCT_YN S_PRODUCT S_MANAGER S_TOUCH S_TRUST STARTDATE DEADLINE LIMIT CAPITAL PAYWAY "
    "SETTLE_MODE PROTECTRATE FRONTFEE FRONTDATE REFERENCEBODY RATEBACK");

std::vector<std::string> PartyFields(char code) {
  std::vector<std::string> w = kPartyHead;
  const char* tail = code == 'f'   ? "AGREEMENT EXEC_NO TER_DATE TER_AMOUNT STATUS"
                     : code == 'i' ? "SETTLEREFERENCEENTITY AGREEMENT EXEC_NO EVENT_DATE EVENT_AMOUNT TOTAL_VALUE STATUS"
                                   : "AGREEMENT EXEC_NO SETTLE_DATE STATUS";
  for (const std::string& t : Words(tail)) w.push_back(t);
  return w;
}

AnsiString Digits(const AnsiString& day) {
  AnsiString d;
  for (char ch : day)
    if (ch >= '0' && ch <= '9') d += ch;
  return d;
}

Reply PartyDeclarations(const Process& p, char code, Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Reply::AppError("E3219", "无此交易员");
  std::vector<std::string> f = Split(c.command.substr(std::min<size_t>(4, c.command.size())), '~');
  if (f.size() < 9) return Reply::AppError("E3219", "查询条件错误");
  for (auto& v : f) v = Trim(v);
  const long long page = std::atoll(f[0].c_str()), rows = std::atoll(f[1].c_str());
  if (page < 1 || rows < 1 || rows > kMaxRows) return Reply::AppError("E3219", "页码错误");
  const bool named = MayNameOtherParticipants(me->role);
  const Scenario& s = c.server.scenario();
  std::map<long long, std::map<std::string, AnsiString>> contracts;
  c.server.WithTable("cdxlifecontracts", [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      auto& m = contracts[std::atoll(Trim(t->Value(row, "EXEC_NO")).c_str())];
      for (const std::string& col : kContractFields) m[col] = t->Value(row, col);
    }
  });
  const std::vector<std::string> fields = PartyFields(code);
  std::vector<std::string> hits;
  c.server.WithTable(p.table, [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      const auto k = contracts.find(std::atoll(Trim(t->Value(row, "EXEC_NO")).c_str()));
      if (k == contracts.end()) continue;
      const auto& m = k->second;
      const AnsiString buyer = ParticipantOfTrader(s, m.at("BTRADER")), seller = ParticipantOfTrader(s, m.at("STRADER"));
      const AnsiString day = Digits(t->Value(row, "SB_DATE"));
      bool ok = (f[4].empty() || Trim(t->Value(row, "STATUS")) == f[4]) && day >= f[6] && day <= f[7];
      if (named) ok = ok && (f[2].empty() || buyer == f[2]) && (f[3].empty() || seller == f[3]);
      else
        ok = ok && (buyer == me->participant || seller == me->participant) &&
             (f[2].empty() || (buyer == me->participant ? seller : buyer) == f[2]);
      if (!ok) continue;
      std::vector<std::string> v;
      for (const std::string& col : fields) {
        if (col == "TER_DATE" || col == "EVENT_DATE" || col == "SETTLE_DATE") v.push_back(t->Value(row, "TER_DATE"));
        else if (col == "TER_AMOUNT") v.push_back(t->Value(row, "TERAMOUNT"));
        else if (col == "EVENT_AMOUNT") v.push_back(t->Value(row, "AMOUNT"));
        else if (col == "TOTAL_VALUE") v.push_back(t->Value(row, "TOTALVALUE"));
        else if (col == "RATEBACK") v.push_back(t->Column("RATE") >= 0 && !Trim(t->Value(row, "RATE")).empty()
                                                    ? t->Value(row, "RATE") : m.at("BACK_RATE"));
        else if (col == "AGREEMENT") v.push_back(m.at("CONTRACT"));
        else if (col == "BCOMPANY" || col == "SCOMPANY") {
          const Participant* party = s.FindParticipant(col == "BCOMPANY" ? buyer : seller);
          v.push_back(party ? party->name : m.at(col));
        } else if (col == "SB_NO" || col == "SB_DATE" || col == "SB_TIME" || col == "EXEC_NO" || col == "STATUS" ||
                   col == "SETTLEREFERENCEENTITY")
          v.push_back(t->Column(col) >= 0 ? t->Value(row, col) : AnsiString());
        else v.push_back(m.count(col) ? m.at(col) : AnsiString());
      }
      hits.push_back(Join(v, '~'));
    }
  });
  std::vector<std::string> shown;
  for (long long i = (page - 1) * rows; i < static_cast<long long>(hits.size()) && i < page * rows; ++i)
    shown.push_back(hits[static_cast<size_t>(i)]);
  return Reply::Text(Pad10(static_cast<long long>(hits.size())) + Join(shown, '^'));
}

}  // namespace

void RegisterCdxLifecycleCommands(Server& server) {
  // 3218 of the query windows (item 5 "0") stays with the handler registered before.
  CommandHandler queries = server.Handler("3218", "QueryServlet");
  server.RegisterCommand(
      "3218",
      [queries](Call& c) {
        std::vector<std::string> f = Split(c.command.substr(std::min<size_t>(4, c.command.size())), '~');
        if (queries && (f.size() < 5 || Trim(f[4]) != "1")) return queries(c);
        return Contracts(c);
      },
      "QueryServlet");
  CommandHandler byParty = server.Handler("3219", "QueryServlet");
  server.RegisterCommand(
      "3219",
      [byParty](Call& c) {
        std::vector<std::string> f = Split(c.command.substr(std::min<size_t>(4, c.command.size())), '~');
        const AnsiString code = f.size() > 5 ? Trim(f[5]) : AnsiString();
        if (code == "f") return PartyDeclarations(kTermination, 'f', c);
        if (code == "i") return PartyDeclarations(kEvent, 'i', c);
        if (code == "m") return PartyDeclarations(kSettle, 'm', c);
        if (byParty) return byParty(c);
        return Reply::AppError("E3219", "查询条件错误");
      },
      "QueryServlet");
  for (const Process* p : {&kTermination, &kEvent, &kSettle}) {
    server.RegisterCommand(p->query, [p](Call& c) { return OwnDeclarations(*p, c); }, "QueryServlet");
    server.RegisterCommand(p->declare, [p](Call& c) { return Declare(*p, c); }, "QuoteServlet");
    server.RegisterCommand(p->cancel, [p](Call& c) { return Cancel(*p, c); }, "QuoteServlet");
    server.RegisterCommand(p->confirm, [p](Call& c) { return Answer(*p, c, true); }, "QuoteServlet");
    server.RegisterCommand(p->reject, [p](Call& c) { return Answer(*p, c, false); }, "QuoteServlet");
  }
}

}  // namespace exsim
