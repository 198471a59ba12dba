// Scenario tables and the table-driven command handlers.
//
// A table is a GBK text: the first line the column names separated by "~", then one row a
// line with its fields separated by "~". A reply row is the row's fields of the reply columns,
// in reply order, joined by "~".
//
//   RegisterPagedQuery: a 10-character count header (all matching rows, right-aligned), then
//     one page of rows joined by "^". Request text: page~rows~conditions...~
//   RegisterListQuery: the matching rows joined by "^", no count header.
//   RegisterDeclaration: msg parsed by a field table, checked against the session; a row is
//     added, changed or removed, the counterparty's traders get a push, the reply is empty
//     (or the spec's success text).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "codec.h"

namespace exsim {

struct Table {
  std::vector<std::string> columns;
  std::vector<std::vector<AnsiString>> rows;  // each as long as columns
  // Moves on at every access that may change the table (the server's WithTable); a table
  // starts at a value no other table had, so that the paged queries keep the order of their
  // matching rows from page to page while nothing changed the table.
  unsigned long long generation = NewGeneration();

  // A value no table had: the high half counts the tables made.
  static unsigned long long NewGeneration();

  // What BusinessState::NextNumber last found of a column, so that it reads only the rows
  // appended since: the column, the rows read, the highest number and the row holding it, and
  // the last row's number then. Taken for what it says only while those rows still read so.
  struct Numbered {
    int column = -1;
    size_t rows = 0, at = 0;
    long long highest = 0, last = 0;
  };
  mutable Numbered numbered;

  int Column(const std::string& name) const;  // -1 when missing
  // The value of a column in a row; empty when the table has no such column.
  const AnsiString& Value(const std::vector<AnsiString>& row, const std::string& column) const;
};

// Parses a table text; throws std::runtime_error naming the line when a row has more fields
// than the header has columns. Lines that are blank are skipped; CR is dropped.
Table ParseTable(const AnsiString& text);
AnsiString TableText(const Table& table);
// A table text of these columns whose rows are records joined by "^" (a list reply's form).
AnsiString TableTextOfRecords(const std::string& columns, const AnsiString& records);

// n as ten digits, zero-filled: the count header of a paged reply, a push message number.
std::string Pad10(long long n);

class Exchange;

// How one "~" field of a request text is read.
struct RequestField {
  enum Kind {
    Page,         // page number, from 1
    Rows,         // rows per page, 1 to kMaxRows
    Equal,        // rows whose column equals the value
    CodeList,     // rows whose column is one of the ","-separated codes
    DateFrom,     // rows whose yyyymmdd column is on or after the value
    DateTo,       // rows whose yyyymmdd column is on or before the value
    Participant,  // rows of that participant in any of the columns; the session's own
                  // participant unless its role may name another
    Ignored,      // read and not used
  };
  Kind kind = Ignored;
  std::string column;  // Participant: columns separated by ","
  std::vector<std::string> any = {""};  // values that mean no condition
};

constexpr int kMaxRows = 100000;

struct QuerySpec {
  std::string command;  // the command number (the prefix of cmd)
  std::string path;     // servlet path part the command is served on (empty: any)
  std::string table;
  std::vector<std::string> reply;        // reply columns in order
  std::vector<RequestField> fields;      // per "~" field of the request text
  std::string sessionTraderColumn;       // set: only the rows of the session's trader
  // Only the rows whose column holds the value, whatever the request (the open declarations of
  // a table that keeps the answered ones too).
  std::vector<std::pair<std::string, AnsiString>> where = {};
};

// Roles that may query other participants than their own.
bool MayNameOtherParticipants(const AnsiString& role);

void RegisterPagedQuery(Exchange& server, const QuerySpec& spec);
void RegisterListQuery(Exchange& server, const QuerySpec& spec);
// The replies of those handlers, for a handler that does more around them.
struct Call;
struct Reply;
Reply PagedReply(const QuerySpec& spec, Call& call);
Reply ListReply(const QuerySpec& spec, Call& call);
// A paged or list reply on rows a handler put together (spec.table only names them in a
// refusal).
Reply PagedReplyOf(const QuerySpec& spec, Call& call, const Table& table);
Reply ListReplyOf(const QuerySpec& spec, Call& call, const Table& table);

struct DeclarationSpec {
  enum Action { Add, Change, Remove };
  std::string command;
  std::string path;
  std::string table;
  Action action = Add;
  // The column each "~" field of msg fills, in order; an empty name skips the field. The
  // count of fields must match.
  std::vector<std::string> fields;
  std::vector<std::string> key;  // Change, Remove: the columns that find the row
  // Columns checked against the session (empty: not checked): the participant and trader
  // must be the session's own, the account one of the trader's accounts.
  std::string participantColumn, traderColumn, accountColumn;
  // Push on success to the traders of the participant in this column (empty: none).
  std::string counterpartyColumn;
  int pushChannel = 0;
  std::vector<std::string> pushColumns;  // payload: these columns of the row, joined by "~"
  AnsiString okReply;                    // the reply on success
};

void RegisterDeclaration(Exchange& server, const DeclarationSpec& spec);

// A day statement: cmd the command, the session's own participant and the day as yyyymmdd run
// together; the rows of table with that PARTICIPANT and the day in dayColumn (yyyymmdd), the
// reply columns joined by "~", the rows by "^", no count header.
void RegisterDayStatement(Exchange& server, const std::string& command, const std::string& table,
                          const std::vector<std::string>& reply, const std::string& dayColumn = "DAY");

}  // namespace exsim
