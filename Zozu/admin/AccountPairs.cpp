/*
 * Keeps an editable list of account and seat pairs beside a grid of candidates to pick from.
 * LoadFirm fills the candidate grid, and LoadPairs or SetPairs replaces the list. Row selection in
 * either grid stores a pair, which Add then copies into the list or Remove takes out of it. The
 * vector pairs_ is the master copy: the second grid is rebuilt from it after every change, and
 * PairText writes it out. Add and Remove set Modified, loading does not.
 */
#include "AccountPairs.h"

#include <QVBoxLayout>

#include <algorithm>

#include "Controls.h"
#include "HttpClient.h"
#include "Messages.h"
#include "QueryKit.h"
#include "RecordText.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "XmlString.h"
#include "gbk.h"

namespace {

AnsiString Meta(const AnsiString& unitCaption, bool firm) {
  return "<Meta><ACCOUNT Align=\"center\">账户</ACCOUNT><SEAT Align=\"center\">" + unitCaption + "</SEAT>" +
         (firm ? "<ISMART Align=\"center\">是否做市</ISMART>" : "") +
         "<PAIRKEY PK=\"PAIRKEY\" Visible=\"false\">PAIRKEY</PAIRKEY></Meta>";
}

TXMLGrid* PairGrid(TbsSkinGroupBox* box, const char* name, const AnsiString& meta) {
  auto* grid = new TXMLGrid(box);
  grid->setObjectName(QString::fromLatin1(name));
  grid->SetSort(true);
  grid->SetFixedRows(1);
  grid->LoadDefinition(meta);
  (new QVBoxLayout(box))->addWidget(grid);
  return grid;
}

// A null isMart leaves the ISMART attribute out. PAIRKEY joins both parts, so account A1 with seat
// S1 gets "A1|S1" and one account can appear with several seats.
AnsiString PairRecord(const AnsiString& account, const AnsiString& seat, const AnsiString* isMart) {
  mox::XmlString r("<Record />");
  r.AddAttribute("ACCOUNT", account);
  r.AddAttribute("SEAT", seat);
  if (isMart) r.AddAttribute("ISMART", *isMart);
  r.AddAttribute("PAIRKEY", account + "|" + seat);
  return r.GetRecord();
}

// The reply's records as lists of their "~" fields, untrimmed.
std::vector<std::vector<AnsiString>> ReplyFields(THttpClient* client, const AnsiString& command) {
  // The first four characters of command are the request number and the rest is the request text.
  // A shorter or non-numeric command throws, so callers run this inside a try block.
  QueryRequest q;
  q.request = command.substr(4);
  q.number = std::stoi(command.substr(0, 4));
  q.wait = false;
  q.showFailure = false;
  const AnsiString reply = QueryText(client, q);
  std::vector<std::vector<AnsiString>> rows;
  // An empty reply and a plain "0" both count as no records.
  if (reply.empty() || reply == "0") return rows;
  rec::ForEachLine(reply, [&](std::string_view line) {
    std::vector<AnsiString> fields;
    AnsiString rest(line);
    // Exactly three fields are stored per line, so callers may index f[0] to f[2] without checking
    // the size.
    for (int i = 1; i <= 3; ++i) fields.push_back(GetNthField(rest, "~", i));
    rows.push_back(std::move(fields));
  });
  return rows;
}

}  // namespace

TAccountPairs::TAccountPairs(QWidget* parent, const AnsiString& firmCaption, const AnsiString& pairsCaption,
                             const AnsiString& unitCaption) {
  FirmBox = new TbsSkinGroupBox(parent, "FirmBox");
  FirmBox->SetCaption(firmCaption);
  PairsBox = new TbsSkinGroupBox(parent, "PairsBox");
  PairsBox->SetCaption(pairsCaption);
  XWXMLGrid = PairGrid(FirmBox, "XWXMLGrid", Meta(unitCaption, true));
  XMLGrid2 = PairGrid(PairsBox, "XMLGrid2", Meta(unitCaption, false));
  // Only "M" shows as yes; any other value, an empty one included, shows as no.
  XWXMLGrid->OnFormat = [](TXMLGrid*, const AnsiString& field, AnsiString& value) {
    if (Trim(field) == "ISMART") value = value == "M" ? "是" : "否";
  };
  // Both selection handlers capture this, so the object must stay at its address for as long as
  // the grids can call them.
  XWXMLGrid->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& record) { candidate_ = PairOf(record); };
  XMLGrid2->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& record) { chosen_ = PairOf(record); };
}

TAccountPairs::Pair TAccountPairs::PairOf(const AnsiString& record) {
  // A selection without a record resets the stored pair to two empty strings.
  if (record.empty()) return {};
  return {GetRootAttribute(record, "ACCOUNT", ""), GetRootAttribute(record, "SEAT", "")};
}

void TAccountPairs::LoadFirm(THttpClient* client, const AnsiString& participant) {
  // The grid and the candidate are cleared before the request, so after a failure no pair of the
  // previous participant can still be added.
  XWXMLGrid->Clear();
  candidate_ = {};
  try {
    AnsiString text = "<Root>";
    for (const auto& f : ReplyFields(client, "3011" + participant)) text += PairRecord(f[0], f[1], &f[2]);
    XWXMLGrid->AppendRecords(text + "</Root>", true);
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

// With unitFirst the reply has the seat before the account: "S1~A1" is stored as account A1, seat
// S1.
void TAccountPairs::LoadPairs(THttpClient* client, const AnsiString& command, bool unitFirst) {
  std::vector<Pair> pairs;
  try {
    for (const auto& f : ReplyFields(client, command))
      pairs.push_back(unitFirst ? Pair{f[1], f[0]} : Pair{f[0], f[1]});
  } catch (const std::exception& e) {
    ShowException(e);
  }
  // This also runs after a failed request, so the old list is replaced by an empty one and not
  // kept.
  SetPairs(pairs);
}

void TAccountPairs::SetPairs(const std::vector<Pair>& pairs) {
  pairs_ = pairs;
  chosen_ = {};
  ShowPairs();
}

void TAccountPairs::ShowPairs() {
  AnsiString text = "<Root>";
  for (const Pair& p : pairs_) text += PairRecord(p.first, p.second, nullptr);
  XMLGrid2->Clear();
  XMLGrid2->AppendRecords(text + "</Root>", true);
  if (pairs_.empty()) chosen_ = {};
}

bool TAccountPairs::Add(QWidget* owner) {
  // Only a pair with both parts empty is refused here; one filled part is enough to go on.
  if (candidate_.first.empty() && candidate_.second.empty()) return false;
  // Both parts are compared, so a known account with a different seat is a new pair.
  if (std::find(pairs_.begin(), pairs_.end(), candidate_) != pairs_.end()) {
    ShowInfoOwned(owner, "已经有了该账户交易单元号了!");
    return false;
  }
  pairs_.push_back(candidate_);
  ShowPairs();
  Modified = true;
  return true;
}

bool TAccountPairs::Remove() {
  auto it = std::find(pairs_.begin(), pairs_.end(), chosen_);
  if (pairs_.empty() || it == pairs_.end()) return false;
  pairs_.erase(it);
  // The erased pair is forgotten, so a second call without a new selection doesn't look for it
  // again.
  chosen_ = {};
  ShowPairs();
  Modified = true;
  return true;
}

// The seat is written before the account: owner O with pairs (A1, S1) and (A2, S2) gives
// "O~S1~A1~O~S2~A2". For an empty list emptyTail follows owner directly, so it must bring any
// separator itself.
AnsiString TAccountPairs::PairText(const AnsiString& owner, const AnsiString& emptyTail) const {
  if (pairs_.empty()) return owner + emptyTail;
  AnsiString text;
  for (const Pair& p : pairs_) text += (text.empty() ? "" : "~") + owner + "~" + p.second + "~" + p.first;
  return text;
}
