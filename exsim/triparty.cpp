// exsim: tri-party repo negotiated trades, from the tables sfdeclarations (the declarations,
// the 27 list fields and the parties' firms, the request number and the counts of the confirm
// record) and sfdedicated (the dedicated accounts of each firm).
//   3143: the session's firm's declarations, the 27 fields, no count header.
//   1172: a declaration (19 fields, each closed by "~"): the account one of the firm's
//         dedicated accounts (else "!!!"), the counterparty trader a known one, the basket and
//         bond counts those of their lists; the counterparty's traders get a "B" add of the
//         24 confirm fields on 2007.
//   1173: cancel of an own declaration by HG_ORDERNO~; 1174 (unit~account~REQUESTNO~dir~
//         pledgee~~~~) and 1175 (REQUESTNO~): the answer of the counterparty's firm. Each
//         pushes "B~D~" + REQUESTNO to the counterparty's traders.
// And the intention quotes of the table sfintentions (13 fields and the quoting firm):
//   3141, "3141~": the session's firm's quotes, no count header.
//   1170: dir~rate~term~amount~term~account~unit~count~baskets~~: the account one of the
//         firm's dedicated accounts for "B", of the trader's accounts otherwise (else "!!!").
//   1171: HG_ORDERNO~ of an own quote, removed.
// The credit lines (table sfcreditlines, 11 fields) and credit applications (sfcreditrequests,
// 10 fields), the granting firm in PPCOMPANY:
//   3158 "A~": the lines in which the session's firm is the credited or the granting party.
//   3150 "~": the session's firm's own applications.
//   1202 A~code~name~: an application to the granting participant code; its traders get an
//         "E" add of the 10 fields on 2022. 1203 ORDERNO~: an own application withdrawn.
//   1204 / 1205 ORDERNO~: an application addressed to the firm confirmed (a credit line
//         follows) or rejected. 1203 to 1205 push "E~D~" + ORDERNO to the granting firm.
//   1206 code~name~: a credit line granted; 1207 ORDERNO~: an own grant cancelled. An unknown
//         participant code is refused.
// The tri-party queries, page by page with a count header (request page~rows~...~):
//   3142 participant~status~from~to~ on sfintentquery (13 fields).
//   3144 side1~side2~~status~from~to~ on sfdeclquery (30 fields); 3157
//         side1~side2~bond~deal no~from~to~type~ on sfdeals (27 fields). A role that may name
//         other participants filters by the repo and the reverse-repo side; any other sees its
//         own firm's rows, the named participant being the other side.
#include <algorithm>
#include <map>

#include "commands.h"
#include "sfqueries.h"

namespace exsim {

namespace {

const std::vector<std::string> kListFields = {
    "HG_ORDERNO",   "HG_DATE",        "DIR",         "DATELIMIT",   "RATIO",        "HG_FIRSTDATE", "HG_ENDDATE",
    "HG_BEGINDATE", "TAKE_DATE",      "ZHGSETTLE",   "ZHG_SUPPNAME", "ZHG_TRADERNAME", "ZHG_ACCOUNT", "ZHG_PBU",
    "ZHG_NAME",     "INVESTER",       "PRODUCTER",   "LIMIT",       "YHG_SUPPNAME", "YHG_TRADERNAME", "HG_MEMO",
    "DEAL",         "MATURITY",       "INTEREST",    "SF_BASKET",   "COMBINATION",  "HG_STATUS"};
// The confirm record of the counterparty's inbox, by the declaration's columns.
const std::vector<std::string> kConfirmFields = {
    "DIR",       "RATIO",      "DATELIMIT", "ZHG_TRADERNAME", "ZHG_SUPPNAME", "HG_FIRSTDATE", "HG_ENDDATE",
    "HG_BEGINDATE", "TAKE_DATE", "ZHGSETTLE", "DEAL",         "MATURITY",     "INTEREST",     "ZHG_NAME",
    "INVESTER",  "PRODUCTER",  "LIMIT",     "BKT_COUNT",      "SF_BASKET",    "HG_RECORD_NUM", "COMBINATION",
    "HG_MEMO",   "HG_ORDERNO", "REQUESTNO"};

const AnsiString kServlet = "QuoteServlet";

// A column the table lacks gives an empty field, so the later fields keep their positions. With
// two or more columns the text is never empty, as it holds at least one "~"; the separator test in
// FirmList and the callers of AddNumbered depend on that.
std::string RowText(const Table& t, const std::vector<AnsiString>& row, const std::vector<std::string>& cols) {
  std::vector<std::string> f;
  for (const auto& c : cols) f.push_back(t.Value(row, c));
  return Join(f, '~');
}

// Returns the first exact match, or null when nobody has the id, so callers must test it. The
// pointer refers into the scenario's trader list and lasts only as long as that list does.
const Trader* FindTraderById(Server& server, const AnsiString& id) {
  for (const Trader& t : server.scenario().traders)
    if (t.id == id) return &t;
  return nullptr;
}

void PushToFirm(Server& server, int channel, const AnsiString& firm, const AnsiString& payload) {
  std::vector<AnsiString> users;
  for (const Trader& t : server.scenario().traders)
    if (t.participant == firm) users.push_back(t.user);
  for (const auto& u : users) server.Push(channel, payload, u);
}

// Takes the highest number present plus one, so an empty table starts at 1, and rows 7 and 12 give
// 13. Text that is not a number counts as 0. Call it in the same WithTable callback that adds the
// row, so that the number and the row go in together.
long long NextNumber(const Table& t, const std::string& column) {
  long long top = 0;
  for (const auto& row : t.rows) top = std::max(top, std::atoll(t.Value(row, column).c_str()));
  return top + 1;
}

std::string SecurityName(Server& server, const AnsiString& code) {
  for (const auto& sec : server.scenario().securities)
    if (sec[0] == code) return sec.size() > 1 ? sec[1] : "";
  return "";
}

Reply Refuse(const char* command, const AnsiString& message) { return Reply::AppError(std::string("E") + command, message); }

// The rows of a table whose firm column is the session's firm, in reply fields, no count header.
Reply FirmList(Call& c, const char* command, const std::string& table, const std::string& firmColumn,
               const std::vector<std::string>& fields) {
  const Trader* trader = c.session ? c.session->trader : nullptr;
  if (!trader) return Refuse(command, "无此交易员");
  AnsiString text;
  c.server.WithTable(table, [&](Table* t) {
    // A missing table gives an empty list here, not a refusal as in the queries of tables.cpp.
    if (!t) return;
    for (const auto& row : t->rows) {
      if (t->Value(row, firmColumn) != trader->participant) continue;
      if (!text.empty()) text += '^';
      text += RowText(*t, row, fields);
    }
  });
  return Reply::Text(text);
}

// The checks of account, counterparty, baskets and bonds all come before the table is opened for
// the new row, so a declaration refused by them stores nothing and pushes nothing. Fields are read
// by position: f[3] is the counterparty trader, f[4] the account, f[14] and f[15] the basket count
// and list, f[16] and f[17] those of the bonds.
Reply Declare(Call& c) {
  const Trader* trader = c.session ? c.session->trader : nullptr;
  if (!trader) return Refuse("1172", "无此交易员");
  std::vector<std::string> f = Split(c.request.msg, '~');
  // Nineteen closed fields split into twenty items, the last one empty, so this is a lower bound,
  // and items after f[18] are not read.
  if (f.size() < 19) return Refuse("1172", "申报数据个数错误");
  for (auto& v : f) v = Trim(v);
  const Trader* other = FindTraderById(c.server, f[3]);
  if (!other) return Refuse("1172", "对手方交易员不存在");
  if (other->participant == trader->participant) return Refuse("1172", "对手方不能是本方");
  // The dedicated account must be one of the declaring firm's.
  Table dedicated = c.server.GetTable("sfdedicated");
  std::string accountName, investor, product, limit;
  bool own = false;
  // There is no break: if the firm's account is listed twice, the last row supplies the name,
  // investor, product and limit that are copied into the declaration.
  for (const auto& row : dedicated.rows)
    if (dedicated.Value(row, "PARTICIPANT") == trader->participant && dedicated.Value(row, "ACCOUNT") == f[4]) {
      own = true;
      accountName = dedicated.Value(row, "NAME");
      investor = dedicated.Value(row, "INVESTOR");
      product = dedicated.Value(row, "PRODUCT");
      limit = dedicated.Value(row, "LIMIT");
    }
  if (!own) return Refuse("1172", "三方回购专用账户不存在");
  std::vector<std::string> baskets = Split(f[15], ',');
  if (!baskets.empty() && baskets.back().empty()) baskets.pop_back();
  // At least one basket is needed. The list "X,Y," loses its empty last item above and must come
  // with the count "2"; counts are compared as text, so "02" is refused.
  if (baskets.empty() || std::to_string(baskets.size()) != f[14]) return Refuse("1172", "篮子数据错误");
  std::string combination;
  int bonds = 0;
  // Bonds are separated by "*" and their parts by "`". "X`1`2`3*" is stored as "X`NAME`1`2`3*",
  // the name coming from the scenario and staying blank for an unknown code. Parts after the
  // fourth are dropped.
  for (const auto& item : Split(f[17], '*')) {
    if (Trim(item).empty()) continue;
    std::vector<std::string> v = Split(item, '`');
    if (v.size() < 4) return Refuse("1172", "质押券数据错误");
    combination += Trim(v[0]) + "`" + SecurityName(c.server, Trim(v[0])) + "`" + Trim(v[1]) + "`" + Trim(v[2]) + "`" +
                   Trim(v[3]) + "*";
    ++bonds;
  }
  // A declaration without bonds passes if the count sent is "0"; more than three bonds are refused
  // even when the count agrees.
  if (std::to_string(bonds) != f[16] || bonds > 3) return Refuse("1172", "质押券数据错误");
  const Participant* mine = c.server.scenario().FindParticipant(trader->participant);
  const Participant* theirs = c.server.scenario().FindParticipant(other->participant);
  // This stays empty only if the callback finds no table, since a filled payload starts with
  // "B~A~"; the test after the callback uses it as the sign of failure.
  std::string payload;
  c.server.WithTable("sfdeclarations", [&](Table* t) {
    if (!t) return;
    std::vector<AnsiString> row(t->columns.size());
    // Columns the table lacks are skipped without an error and are then blank in the pushed record
    // too. The row joins the table only after all values are set, so NextNumber looks at earlier
    // rows alone.
    auto set = [&](const std::string& col, const std::string& v) {
      int i = t->Column(col);
      if (i >= 0) row[i] = v;
    };
    set("HG_ORDERNO", std::to_string(NextNumber(*t, "HG_ORDERNO")));
    set("REQUESTNO", std::to_string(NextNumber(*t, "REQUESTNO")));
    set("HG_DATE", c.server.Clock().NowIso());
    set("DIR", f[0]);
    set("RATIO", f[1]);
    set("DATELIMIT", f[2]);
    set("YHG_TRADERNAME", f[3]);
    set("ZHG_ACCOUNT", f[4]);
    set("ZHG_PBU", f[5]);
    set("HG_FIRSTDATE", f[6]);
    set("HG_ENDDATE", f[7]);
    set("HG_BEGINDATE", f[8]);
    set("DEAL", f[9]);
    set("MATURITY", f[10]);
    set("INTEREST", f[11]);
    set("TAKE_DATE", f[12]);
    set("ZHGSETTLE", f[13]);
    set("BKT_COUNT", f[14]);
    set("SF_BASKET", f[15]);
    set("HG_RECORD_NUM", f[16]);
    set("COMBINATION", combination);
    set("HG_MEMO", f[18]);
    set("HG_STATUS", "0");
    set("ZHG_SUPPNAME", mine ? mine->name : "");
    set("ZHG_TRADERNAME", trader->id);
    set("ZHG_NAME", accountName);
    set("INVESTER", investor);
    set("PRODUCTER", product);
    set("LIMIT", limit);
    set("YHG_SUPPNAME", theirs ? theirs->name : "");
    set("ZHG_FIRM", trader->participant);
    set("YHG_FIRM", other->participant);
    t->rows.push_back(row);
    payload = "B~A~" + RowText(*t, row, kConfirmFields);
  });
  if (payload.empty()) return Refuse("1172", "无数据表sfdeclarations");
  // The push comes after the row is stored, so an answer that quotes its REQUESTNO can find the
  // declaration.
  PushToFirm(c.server, 2007, other->participant, payload);
  return Reply::Text("");
}

// Removes the declaration found by column == key when firmColumn is the session's firm, and
// tells the counterparty's traders.
Reply Settle(Call& c, const char* command, const std::string& column, const std::string& firmColumn) {
  const Trader* trader = c.session ? c.session->trader : nullptr;
  if (!trader) return Refuse(command, "无此交易员");
  std::vector<std::string> f = Split(c.request.msg, '~');
  // A 1174 message carries the request number third, after unit and account; 1173 and 1175 carry
  // their key first.
  const size_t at = column == "REQUESTNO" && std::string(command) == "1174" ? 2 : 0;
  if (f.size() <= at) return Refuse(command, "申报数据个数错误");
  const std::string key = Trim(f[at]);
  std::string requestNo, inboxFirm;
  bool found = false;
  c.server.WithTable("sfdeclarations", [&](Table* t) {
    if (!t) return;
    // Key and firm must both match. The firm column decides who may act: ZHG_FIRM, the declaring
    // side, for 1173, and YHG_FIRM, the side asked, for 1174 and 1175.
    for (auto it = t->rows.begin(); it != t->rows.end(); ++it)
      if (t->Value(*it, column) == key && t->Value(*it, firmColumn) == trader->participant) {
        found = true;
        // Both values are copied before the erase, which invalidates the iterator; the break after
        // it keeps the loop from using that iterator again.
        requestNo = t->Value(*it, "REQUESTNO");
        inboxFirm = t->Value(*it, "YHG_FIRM");
        t->rows.erase(it);
        break;
      }
  });
  if (!found) return Refuse(command, "申报不存在");
  // The delete goes to the firm that got the "B~A~" record, YHG_FIRM. For 1174 and 1175 that is
  // the session's own firm, so all its traders are told that the request is settled.
  PushToFirm(c.server, 2007, inboxFirm, "B~D~" + requestNo);
  return Reply::Text("");
}

const std::vector<std::string> kIntentionFields = {
    "HG_ORDERNO", "HG_DATE",  "HG_TIME", "DIR",          "HG_TERM",        "HG_RATE",  "HG_FRISTJE",
    "HG_ACCOUNT", "HG_FIRMID", "BASKET",  "HG_SUPP_NAME", "HG_TRADER_CODE", "HG_STATUS"};

// Fields are read by position up to f[8], so nine items are enough: f[5] is the account, f[7] the
// basket count and f[8] the basket list. f[4] is not read; the stored term is f[2].
Reply Intend(Call& c) {
  const Trader* trader = c.session ? c.session->trader : nullptr;
  if (!trader) return Refuse("1170", "无此交易员");
  std::vector<std::string> f = Split(c.request.msg, '~');
  if (f.size() < 9) return Refuse("1170", "申报数据个数错误");
  for (auto& v : f) v = Trim(v);
  bool own = false;
  // The direction picks the list to check: for "B" the dedicated accounts of the whole firm,
  // otherwise the accounts of this trader alone, so a colleague's account is refused there.
  if (f[0] == "B") {
    Table dedicated = c.server.GetTable("sfdedicated");
    for (const auto& row : dedicated.rows)
      own |= dedicated.Value(row, "PARTICIPANT") == trader->participant && dedicated.Value(row, "ACCOUNT") == f[5];
  } else {
    for (const auto& a : trader->accounts) own |= a.first == f[5];
  }
  if (!own) return Refuse("1170", "证券账户不存在");
  std::vector<std::string> baskets = Split(f[8], ',');
  if (!baskets.empty() && baskets.back().empty()) baskets.pop_back();
  if (baskets.empty() || std::to_string(baskets.size()) != f[7]) return Refuse("1170", "篮子数据错误");
  const Participant* mine = c.server.scenario().FindParticipant(trader->participant);
  c.server.WithTable("sfintentions", [&](Table* t) {
    if (!t) return;
    // The row starts blank at the table's width, so a column that gets no value below stays empty.
    // An amount left out is stored as "0", and the time is the fixed 10:00:00, not the server
    // clock.
    std::vector<AnsiString> row(t->columns.size());
    auto set = [&](const std::string& col, const std::string& v) {
      int i = t->Column(col);
      if (i >= 0) row[i] = v;
    };
    set("HG_ORDERNO", std::to_string(NextNumber(*t, "HG_ORDERNO")));
    set("HG_DATE", c.server.Clock().TodayIso());
    set("HG_TIME", "10:00:00");
    set("DIR", f[0]);
    set("HG_RATE", f[1]);
    set("HG_TERM", f[2]);
    set("HG_FRISTJE", f[3].empty() ? "0" : f[3]);
    set("HG_ACCOUNT", f[5]);
    set("HG_FIRMID", f[6]);
    set("BASKET", f[8]);
    set("HG_SUPP_NAME", mine ? mine->name : "");
    set("HG_TRADER_CODE", trader->id);
    set("HG_STATUS", "0");
    set("PARTICIPANT", trader->participant);
    t->rows.push_back(row);
  });
  return Reply::Text("");
}

Reply Withdraw(Call& c) {
  const Trader* trader = c.session ? c.session->trader : nullptr;
  if (!trader) return Refuse("1171", "无此交易员");
  const std::string key = Trim(Split(c.request.msg, '~').empty() ? "" : Split(c.request.msg, '~')[0]);
  bool found = false;
  c.server.WithTable("sfintentions", [&](Table* t) {
    if (!t) return;
    // The number alone is not enough: the quote must also belong to the session's firm, and
    // another firm's number gets the same refusal as an unknown one.
    for (auto it = t->rows.begin(); it != t->rows.end(); ++it)
      if (t->Value(*it, "HG_ORDERNO") == key && t->Value(*it, "PARTICIPANT") == trader->participant) {
        t->rows.erase(it);
        found = true;
        break;
      }
  });
  return found ? Reply::Text("") : Refuse("1171", "意向报价不存在");
}

// ---- Credit lines and applications.

const std::vector<std::string> kCreditLineFields = {"TRADERID", "TRADER",        "COMPANYID", "COMPANY",
                                                    "PPTRADERID", "PPTRADER",    "PPCOMPANY", "PPCOMPANYNAME",
                                                    "ORDERNO",  "DATE",          "STATUS"};
// The same name means different things in the two tables. In an application COMPANY holds the
// applicant's code and COMPANYNAME its name; in a credit line COMPANYID holds the code and COMPANY
// the name. Answer translates between them, so values must not be copied across by equal column
// names.
const std::vector<std::string> kCreditRequestFields = {"TRADERID", "TRADER",   "COMPANY",   "COMPANYNAME",
                                                       "PPTRADERID", "PPTRADER", "PPCOMPANY", "PPCOMPANYNAME",
                                                       "DATE",     "ORDERNO"};
const char kCreditLines[] = "sfcreditlines";
const char kCreditRequests[] = "sfcreditrequests";

// Short messages are padded with empty fields, so f[0] to f[n-1] can be read without a size check,
// and a field left out looks the same as one sent empty. Longer messages keep their extra fields.
std::vector<std::string> MsgFields(const Call& c, size_t n) {
  std::vector<std::string> f = Split(c.request.msg, '~');
  for (auto& v : f) v = Trim(v);
  if (f.size() < n) f.resize(n);
  return f;
}

Reply CreditLines(Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Refuse("3158", "无此交易员");
  AnsiString text;
  c.server.WithTable(kCreditLines, [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      // No other firm's lines reach a terminal.
      if (t->Value(row, "COMPANYID") != me->participant && t->Value(row, "PPCOMPANY") != me->participant) continue;
      if (!text.empty()) text += '^';
      text += RowText(*t, row, kCreditLineFields);
    }
  });
  return Reply::Text(text);
}

// Adds a row of the given values to a table, numbered in ORDERNO; the row's text in fields.
std::string AddNumbered(Call& c, const char* table, std::map<std::string, std::string> values,
                        const std::vector<std::string>& fields) {
  std::string text;
  c.server.WithTable(table, [&](Table* t) {
    if (!t) return;
    // An ORDERNO passed in is replaced. The number comes from this table alone, so credit lines
    // and applications are numbered separately.
    values["ORDERNO"] = std::to_string(NextNumber(*t, "ORDERNO"));
    std::vector<AnsiString> row(t->columns.size());
    for (const auto& [col, v] : values)
      if (int i = t->Column(col); i >= 0) row[i] = v;
    t->rows.push_back(row);
    // The text is filled only once the row is in, so an empty result tells the caller that there
    // is no such table.
    text = RowText(*t, row, fields);
  });
  return text;
}

// Takes the row of table whose ORDERNO is no and whose firmColumn is firm out of the table.
bool TakeNumbered(Call& c, const char* table, const std::string& no, const char* firmColumn, const AnsiString& firm,
                  std::vector<AnsiString>& row, Table& shape) {
  bool found = false;
  c.server.WithTable(table, [&](Table* t) {
    if (!t) return;
    // An empty number never matches, so a message without one cannot take out a row whose ORDERNO
    // is blank.
    for (auto it = t->rows.begin(); it != t->rows.end(); ++it)
      if (!no.empty() && t->Value(*it, "ORDERNO") == no && t->Value(*it, firmColumn) == firm) {
        row = *it;
        // Only the columns are copied, so shape has no rows. Together with the copied row it lets
        // the caller read values by column name after the row has left the table.
        shape.columns = t->columns;
        t->rows.erase(it);
        found = true;
        return;
      }
  });
  return found;
}

// The name sent in f[2] is not read; the stored name is the scenario's. No granting trader is
// known at this point, so PPTRADERID and PPTRADER stay empty in the row and in the push.
Reply Apply(Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Refuse("1202", "无此交易员");
  std::vector<std::string> f = MsgFields(c, 3);
  const Participant* granting = c.server.scenario().FindParticipant(f[1]);
  if (f[0] != "A" || !granting) return Refuse("1202", "授信债券交易参与人不存在");
  if (granting->id == me->participant) return Refuse("1202", "不能向本方申请授信");
  const Participant* mine = c.server.scenario().FindParticipant(me->participant);
  const std::string record =
      AddNumbered(c, kCreditRequests,
                  {{"TRADERID", me->id}, {"TRADER", me->name}, {"COMPANY", me->participant},
                   {"COMPANYNAME", mine ? mine->name : ""}, {"PPCOMPANY", granting->id},
                   {"PPCOMPANYNAME", granting->name}, {"DATE", c.server.Clock().TodayIso()}},
                  kCreditRequestFields);
  if (record.empty()) return Refuse("1202", "无数据表sfcreditrequests");
  // The record ends with the ORDERNO just given, the number that 1203, 1204 and 1205 must quote.
  PushToFirm(c.server, 2022, granting->id, "E~A~" + record);
  return Reply::Text("");
}

// 1203 (the applicant withdraws), 1204 and 1205 (the granting firm answers).
Reply Answer(Call& c, const char* command) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Refuse(command, "无此交易员");
  const std::string no = MsgFields(c, 1)[0];
  const bool withdraw = std::string(command) == "1203";
  std::vector<AnsiString> row;
  Table shape;
  // The applicant's firm may withdraw and the granting firm may answer, so the command picks the
  // column to test. The application leaves the table in all three cases, and a second answer to it
  // is refused.
  if (!TakeNumbered(c, kCreditRequests, no, withdraw ? "COMPANY" : "PPCOMPANY", me->participant, row, shape))
    return Refuse(command, "授信申请不存在");
  auto v = [&](const char* col) { return shape.Value(row, col); };
  // Only 1204 creates a line. The application's fields become the credited side, the answering
  // trader becomes the granting side, and the line gets a number of its own.
  if (std::string(command) == "1204")
    AddNumbered(c, kCreditLines,
                {{"TRADERID", v("TRADERID")}, {"TRADER", v("TRADER")}, {"COMPANYID", v("COMPANY")},
                 {"COMPANY", v("COMPANYNAME")}, {"PPTRADERID", me->id}, {"PPTRADER", me->name},
                 {"PPCOMPANY", me->participant}, {"PPCOMPANYNAME", v("PPCOMPANYNAME")}, {"DATE", c.server.Clock().TodayIso()},
                 {"STATUS", "1"}},
                kCreditLineFields);
  // After a withdrawal this tells the other firm. After 1204 and 1205 PPCOMPANY is the session's
  // own firm, so the application goes from the screens of all its traders.
  PushToFirm(c.server, 2022, v("PPCOMPANY"), "E~D~" + no);
  return Reply::Text("");
}

// Only the code in f[0] is used; the name comes from the scenario. No application stands behind
// such a line, so TRADERID and TRADER stay empty.
Reply Grant(Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Refuse("1206", "无此交易员");
  std::vector<std::string> f = MsgFields(c, 2);
  const Participant* credited = c.server.scenario().FindParticipant(f[0]);
  if (!credited) return Refuse("1206", "被授信债券交易参与人不存在");
  if (credited->id == me->participant) return Refuse("1206", "不能向本方授信");
  const Participant* mine = c.server.scenario().FindParticipant(me->participant);
  const std::string line = AddNumbered(
      c, kCreditLines,
      {{"COMPANYID", credited->id}, {"COMPANY", credited->name}, {"PPTRADERID", me->id}, {"PPTRADER", me->name},
       {"PPCOMPANY", me->participant}, {"PPCOMPANYNAME", mine ? mine->name : ""}, {"DATE", c.server.Clock().TodayIso()},
       {"STATUS", "1"}},
      kCreditLineFields);
  return line.empty() ? Refuse("1206", "无数据表sfcreditlines") : Reply::Text("");
}

Reply CancelGrant(Call& c) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Refuse("1207", "无此交易员");
  std::vector<AnsiString> row;
  Table shape;
  // Only PPCOMPANY is tested, so the credited firm cannot cancel a line. row and shape are passed
  // because TakeNumbered fills them; nothing here reads them.
  if (!TakeNumbered(c, kCreditLines, MsgFields(c, 1)[0], "PPCOMPANY", me->participant, row, shape))
    return Refuse("1207", "授信不存在");
  return Reply::Text("");
}

// ---- The paged queries of two sides.

}  // namespace

Reply SidesPage(Call& c, const SidesQuery& q) {
  const Trader* me = c.session ? c.session->trader : nullptr;
  if (!me) return Refuse(q.command, "无此交易员");
  std::vector<std::string> f = Split(c.command.substr(std::min<size_t>(c.command.size(), 4)), '~');
  // Page, rows, the conditions and the empty rest after the last "~" make items + 3: for 3144,
  // with 6 conditions, nine items.
  if (f.size() != q.items + 3 || !f.back().empty()) return Refuse(q.command, "查询条件个数错误");
  for (auto& v : f) v = Trim(v);
  // atoll gives 0 for text that is not a number, so a bad page becomes page 1 and a bad row count
  // becomes 1, where Select would refuse the request.
  const long long page = std::max(1LL, std::atoll(f[0].c_str()));
  const long long rows = std::clamp(std::atoll(f[1].c_str()), 1LL, static_cast<long long>(kMaxRows));
  const bool any = MayNameOtherParticipants(me->role.empty() ? me->type : me->role);
  std::vector<std::string> out;
  long long total = 0;
  c.server.WithTable(q.table, [&](Table* t) {
    if (!t) return;
    for (const auto& row : t->rows) {
      auto v = [&](const std::string& col) { return Trim(t->Value(row, col)); };
      const std::string repo = v("ZHG_FIRM"), reverse = v("YHG_FIRM");
      if (any) {
        if (!f[2].empty() && repo != f[2]) continue;
        if (!f[3].empty() && reverse != f[3]) continue;
      } else {
        if (repo != me->participant && reverse != me->participant) continue;
        // The test above leaves only rows with the session's firm on one side, so this is the
        // opposite side. f[2] filters on it, and f[3] is not looked at in this branch.
        const std::string other = repo == me->participant ? reverse : repo;
        if (!f[2].empty() && other != f[2]) continue;
      }
      bool ok = true;
      for (const SidesEqual& e : q.equal) {
        // Conditions are numbered from the first one after page and rows, hence the + 2: item 3 of
        // 3144 is f[5]. An empty value, or the entry's own any value such as "0" for EXECNO,
        // matches every row.
        const std::string& value = f[e.item + 2];
        ok = ok && (value.empty() || (!e.any.empty() && value == e.any) || v(e.column) == value);
      }
      // Dates compare as text, so DAY and the bounds must have the same form. A row without a DAY
      // passes both bounds.
      const std::string day = v("DAY");
      if (!day.empty() && !f[q.from + 2].empty() && day < f[q.from + 2]) ok = false;
      if (!day.empty() && !f[q.to + 2].empty() && day > f[q.to + 2]) ok = false;
      if (!ok) continue;
      // Page 2 of 20 rows takes the matches numbered 20 to 39, counted from 0. Counting goes on
      // after the page is full, because the header needs the total of all pages.
      if (total >= (page - 1) * rows && total < page * rows) out.push_back(RowText(*t, row, q.reply));
      ++total;
    }
  });
  return Reply::Text(Pad10(total) + Join(out, '^'));
}

namespace {

// The message has 6 conditions, numbered from 0: 0 and 1 are the two sides, 3 is compared with
// STATUS, and 4 and 5 are the first and last day. Condition 2 has no entry, so whatever it holds
// is ignored.
const SidesQuery kDeclarationQuery = {
    "3144", "sfdeclquery",
    {"NO",          "DATE",       "TIME",        "DIR",        "LIMIT_HUIGOU", "RATE",       "HGEND_DATE", "TAKE_DATE",
     "ZHGSETTLE",   "MONEY",      "MATURITY",    "INTEREST",   "BASKET",       "STOCK_CODE", "ZHGSUPPNAME",
     "ZHGTRADER",   "ZHGACCOUNT", "ZHGPBU",      "ZHGNAME",    "ZHGINVESTER",  "YHGSUPPNAME", "YHGTRADER",
     "YHGACCOUNT",  "YHGPBU",     "YHGNAME",     "NHGINVESTER", "PRODUCTER",   "ACTLIMIT",   "MEMO", "STATUS"},
    6, {{3, "STATUS", ""}}, 4, 5};

// Here 7 conditions follow page and rows: 2 is the bond, 3 the deal number, where "0" as well as
// an empty field means no filter, 4 and 5 the days, and 6 the type.
const SidesQuery kDealQuery = {
    "3157", "sfdeals",
    {"TYPE",        "EXECNO",      "DATE",       "TIME",       "RATE",         "DATELIMIT",   "HGEND_DATE",
     "HG_FIRSTDATE", "HG_BEGINDATE", "FIRST_SUM", "BQJSLX",     "DQJS_SUM",     "ZHGSUPPNAME", "ZHGTRADER",
     "ZHGACCOUNT",  "ZHGPBU",      "YHGSUPPNAME", "YHGTRADER", "YHGACCOUNT",   "YHGPBU",      "HG_ACTUAL_DATE",
     "MEMO",        "BASKET",      "ACCOUNTNAME", "INVESTORNAME", "NACCOUNTNAME", "NINVESTORNAME"},
    7, {{2, "BOND", ""}, {3, "EXECNO", "0"}, {6, "TYPE", ""}}, 4, 5};

}  // namespace

void RegisterRepo13Commands(Server& server) {
  server.RegisterCommand(
      "3143", [](Call& c) { return FirmList(c, "3143", "sfdeclarations", "ZHG_FIRM", kListFields); }, "QueryServlet");
  server.RegisterCommand("1172", Declare, kServlet);
  server.RegisterCommand("1173", [](Call& c) { return Settle(c, "1173", "HG_ORDERNO", "ZHG_FIRM"); }, kServlet);
  server.RegisterCommand("1174", [](Call& c) { return Settle(c, "1174", "REQUESTNO", "YHG_FIRM"); }, kServlet);
  server.RegisterCommand("1175", [](Call& c) { return Settle(c, "1175", "REQUESTNO", "YHG_FIRM"); }, kServlet);
  server.RegisterCommand(
      "3141", [](Call& c) { return FirmList(c, "3141", "sfintentions", "PARTICIPANT", kIntentionFields); },
      "QueryServlet");
  server.RegisterCommand("1170", Intend, kServlet);
  server.RegisterCommand("1171", Withdraw, kServlet);

  server.RegisterCommand("3158", CreditLines, "QueryServlet");
  server.RegisterCommand(
      "3150",
      [](Call& c) { return FirmList(c, "3150", kCreditRequests, "COMPANY", kCreditRequestFields); }, "QueryServlet");
  server.RegisterCommand("1202", Apply, kServlet);
  for (const char* command : {"1203", "1204", "1205"})
    server.RegisterCommand(command, [command](Call& c) { return Answer(c, command); }, kServlet);
  server.RegisterCommand("1206", Grant, kServlet);
  server.RegisterCommand("1207", CancelGrant, kServlet);

  // A single participant column is enough for 3142, so the general paged query serves it. It reads
  // sfintentquery, not the sfintentions table that 1170 and 1171 change.
  QuerySpec intentions;
  intentions.command = "3142";
  intentions.path = "QueryServlet";
  intentions.table = "sfintentquery";
  intentions.reply = {"NO",      "DATE",   "TIME",  "DIR",      "LIMIT_HUIGOU", "RATE",      "FIRST_SUM",
                      "ACCOUNT", "FIRMID", "LANZI", "SUPPNAME", "TRADERNAME",   "STATUS"};
  // Select matches these to the message by position, so their order is the order on the wire. Both
  // date entries name DAY, which together gives a range with both ends included.
  intentions.fields = {{RequestField::Page},
                       {RequestField::Rows},
                       {RequestField::Participant, "PARTICIPANT"},
                       {RequestField::Equal, "STATUS"},
                       {RequestField::DateFrom, "DAY"},
                       {RequestField::DateTo, "DAY"}};
  RegisterPagedQuery(server, intentions);
  server.RegisterCommand("3144", [](Call& c) { return SidesPage(c, kDeclarationQuery); }, "QueryServlet");
  server.RegisterCommand("3157", [](Call& c) { return SidesPage(c, kDealQuery); }, "QueryServlet");
}

}  // namespace exsim
