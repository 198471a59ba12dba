#include "Notify.h"

#include <QApplication>
#include <QAbstractButton>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "Functions.h"
#include "InboxForm.h"
#include "SysServices.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "RecordText.h"
#include "frmMain.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {
const TInbox kTerminalInboxes[] = {
    {'S', "TRfqInfoForm", "RfqGrid", "rfqpic"},
    {'R', "TRfqResponseAreaForm", "RfqResponseGrid", "rfqrsppic"},
    {'T', "TTradeConfirmManage_OTOForm", "XMLGrid1", "OTOpic"},
    {'F', "TTradeConfirmManage_HGForm", "XMLGrid1", "hgpic"},
    {'U', "TTradeConfirmManage_REITsForm", "XMLGrid1", "rspic"},
    {'X', "TMaturityConfirmManage", "XMLGrid1", "hgContinuePic"},
    {'C', "TRelievePledgeConfirmManage", "XMLGrid1", "hgRelePic"},
    {'H', "TExchangeQuoteConfirmManage", "XMLGrid1", "hgExchangePic"},
    {'Z', "TTerminationConfirmManage", "XMLGrid1", "hgTermPic"},
    {'B', "TTradeConfirmManage_SFForm", "XMLGrid1", "sfpic"},
    {'D', "TSFMaturityConfirmManage", "XMLGrid1", "sfContinuePic"},
    {'G', "TSFRelievePledgeConfirmManage", "XMLGrid1", "sfRelePic"},
    {'I', "TSFTerminationConfirmManage", "XMLGrid1", "sfTermPic"},
    {'J', "TSFExchangeQuoteConfirmManage", "XMLGrid1", "sfExchangePic"},
    {'K', "TCDSTradeConfirmManageForm", "XMLGrid1", "cdsTradePic"},
    {'L', "TCDSTerminalConfirmManage", "XMLGrid1", "cdsTerminalPic"},
    {'N', "TCDSSettleConfirmManage", "XMLGrid1", "cdsSettlePic"},
    {'M', "TCDSEventConfirmManage", "XMLGrid1", "cdsEventPic"},
    {'V', "TCDXTradeConfirmManageForm", "XMLGrid1", "cdxTradePic"},
    {'W', "TCDXTerminalConfirmManage", "XMLGrid1", "cdxTerminalPic"},
    {'0', "TCDXSettleConfirmManage", "XMLGrid1", "cdxSettlePic"},
    {'Y', "TCDXEventConfirmManage", "XMLGrid1", "cdxEventPic"},
    {'O', "TPairConfirmManage", "XMLGrid1", "pairPic"},
};

// The order in which a batch's gathered records are applied: 'A' additions, 'R' removals.
const std::pair<char, char> kApplyOrder[] = {
    {'S', 'A'}, {'R', 'A'}, {'F', 'A'}, {'U', 'A'}, {'X', 'A'}, {'C', 'A'}, {'H', 'A'}, {'Z', 'A'}, {'T', 'A'},
    {'S', 'R'}, {'F', 'R'}, {'U', 'R'},
    {'B', 'A'}, {'B', 'R'}, {'D', 'A'}, {'D', 'R'}, {'G', 'A'}, {'G', 'R'}, {'I', 'A'}, {'I', 'R'}, {'J', 'A'}, {'J', 'R'},
    {'X', 'R'}, {'C', 'R'}, {'H', 'R'}, {'Z', 'R'}, {'T', 'R'}, {'R', 'R'},
    {'K', 'A'}, {'K', 'R'}, {'L', 'A'}, {'L', 'R'}, {'N', 'A'}, {'N', 'R'}, {'M', 'A'}, {'M', 'R'},
    {'V', 'A'}, {'V', 'R'}, {'W', 'A'}, {'W', 'R'}, {'0', 'A'}, {'0', 'R'}, {'Y', 'A'}, {'Y', 'R'},
    {'O', 'A'}, {'O', 'R'},
};

struct Inbox {
  const TInbox* entry;
  QWidget* window;
  TXMLGrid* grid;
  AnsiString additions, removals;
  size_t width;  // the fields of its records: its grid's columns
};

// A pushed notification record: its kind and its action, then its fields.
constexpr size_t kNotificationPrefix = 2;

bool EndsWith(const char* s, const char* tail) {
  size_t n = std::strlen(s), m = std::strlen(tail);
  return n >= m && std::strcmp(s + n - m, tail) == 0;
}

// Kind "A": the outcome of this trader's pending-quote response, shown in its response window.
void ApplyResponseOutcome(char action, const AnsiString& payload) {
  if (action != 'D') return;
  AnsiString key = Trim(GetNthField(payload, "~", 1));
  if (key.empty() || WindowManager == nullptr) return;
  QWidget* w = WindowManager->GetWindow(key);
  if (w == nullptr) return;
  w->show();
  w->raise();
  const char* cls = w->metaObject()->className();
  if (!EndsWith(cls, "TIfqBuyResponseForm") && !EndsWith(cls, "TIfqSellResponseForm")) return;
  if (auto* status = w->findChild<QLabel*>(u"STATUS"_s)) status->setText(FromGbk(Trim(GetNthField(payload, "~", 2))));
  if (auto* t = w->findChild<QTimer*>(u"Timer1"_s)) t->stop();
  if (auto* b = w->findChild<QAbstractButton*>(u"btn_close"_s)) b->setEnabled(false);
}
}  // namespace

AnsiString RemovalRecord(const AnsiString& keyField, const AnsiString& key) {
  AnsiString out = " ";
  rec::RecordWriter record(out);
  record.Field(keyField, rec::TrimBlanks(key));
  record.Close();
  return out + " ";
}

void RegisterInboxWindow(TFunctionTable& table, const InboxSpec& spec, std::function<QWidget*(QWidget*)> create) {
  bool made = false;
  for (const TFunctionTable::ResidentWindow& r : table.ResidentWindows()) made = made || r.name == spec.window;
  if (!made) table.AddResidentWhenNeeded(spec.window, std::move(create));
  InboxTable().Add(spec.kind, spec.window, spec.list.grid, spec.lamp);
  if (!spec.functionCode.empty()) table.AddResident(spec.functionCode, spec.window, true);
}

TInboxTable::TInboxTable() { Reset(); }

void TInboxTable::Add(char kind, const AnsiString& window, const AnsiString& grid, const AnsiString& lamp) {
  inboxes_[kind] = {kind, window, grid, lamp};
}

const TInbox* TInboxTable::Find(char kind) const {
  auto it = inboxes_.find(kind);
  return it == inboxes_.end() ? nullptr : &it->second;
}

void TInboxTable::Reset() {
  inboxes_.clear();
  for (const TInbox& i : kTerminalInboxes) inboxes_[i.kind] = i;
}

TInboxTable& InboxTable() {
  static TInboxTable table;
  return table;
}

void DispatchNotifications(TMainForm& form, const AnsiString& raw) {
  if (raw.empty()) return;
  // The records' values become XML once, where each record is built.
  const AnsiString& batch = raw;

  std::map<char, Inbox> inboxes;
  auto inboxOf = [&](char kind) -> Inbox* {
    auto it = inboxes.find(kind);
    if (it != inboxes.end()) return &it->second;
    const TInbox* e = InboxTable().Find(kind);
    if (e == nullptr) return nullptr;
    QWidget* w = form.ResidentWindow(e->window);
    TXMLGrid* g = w ? w->findChild<TXMLGrid*>(FromGbk(e->grid)) : nullptr;
    if (g == nullptr) return nullptr;  // that inbox does not exist in this terminal
    std::vector<AnsiString> names;
    int key = 0;
    const size_t width = static_cast<size_t>(std::max(g->GetFieldNames(names, key), 0));
    return &inboxes.emplace(kind, Inbox{e, w, g, "", "", width}).first->second;
  };

  auto handle = [&](const AnsiString& record) {
    if (record.empty()) return;
    try {
      char kind = record[0];
      char action = record.size() > 2 ? record[2] : '\0';
      AnsiString payload = record.size() > 4 ? record.substr(4) : AnsiString();
      if (kind == 'A') {
        ApplyResponseOutcome(action, payload);
        return;
      }
      if (kind == 'Q') {
        // Applied at once: each record may go to another pending-quote window.
        ApplyPendingQuoteRecord(form, action, payload);
        return;
      }
      Inbox* in = inboxOf(kind);
      if (in == nullptr) return;
      if (action == 'D') {
        in->removals += RemovalRecord("REQUESTNO", payload);
      } else {
        // A record of another width than its inbox's columns, or one with a NUL, adds nothing.
        const AnsiString row = in->grid->FieldsToRecord(payload);
        if (row.empty() || row == "0")
          WriteLogLine("notification record skipped: not a record of its inbox: " + record.substr(0, 200));
        in->additions += row;
      }
      // Lit unless the trader has the inbox in front of him (a hidden window is never in front,
      // whatever window the platform still counts as active).
      if (!in->window->isVisible() || !in->window->isActiveWindow()) form.SetLampFlag(in->entry->lamp, true);
    } catch (const std::exception& e) {
      WriteLogLine("notification record skipped: " + AnsiString(e.what()) + ": " + record.substr(0, 200));
    }
  };

  // A record for an inbox ends where its inbox's width ends it, so that one whose last field
  // ends in a lone lead byte keeps the "^" after it; a removal, a response outcome and a
  // pending-quote record end at the next "^".
  auto widthAt = [&](size_t start) -> size_t {
    if (start + 2 >= batch.size() || batch[start + 2] == 'D') return 0;
    const Inbox* in = inboxOf(batch[start]);
    return in == nullptr || in->width == 0 ? 0 : kNotificationPrefix + in->width;
  };
  for (size_t start = 0;;) {
    const size_t end = rec::RecordEnd(batch, start, widthAt(start));
    QCoreApplication::processEvents();
    handle(batch.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start));
    if (end == AnsiString::npos) break;
    start = end + 1;
  }
  QCoreApplication::processEvents();

  for (const auto& [kind, op] : kApplyOrder) {
    auto it = inboxes.find(kind);
    if (it == inboxes.end()) continue;
    Inbox& in = it->second;
    try {
      if (op == 'A') {
        if (!in.additions.empty() && in.additions != "0") {
          const AnsiString records = "<Root>" + in.additions + "</Root>";
          in.grid->UpdateRecords(records, "*", "");
          // The requests for quote show the time left to answer them.
          if (kind == 'S' || kind == 'R') form.SetRfqCountdowns(in.grid, records);
        }
      } else if (!in.removals.empty() && in.removals != "0") {
        in.grid->RemoveRecords("<Root>" + in.removals + "</Root>");
        if (in.grid->IsEmpty()) form.SetLampFlag(in.entry->lamp, false);
      }
    } catch (const std::exception& e) {
      WriteLogLine("notifications of kind " + AnsiString(1, kind) + " not applied: " + AnsiString(e.what()));
    }
  }
}
