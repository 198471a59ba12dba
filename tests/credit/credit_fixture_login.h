// The credit windows of a logged-in terminal on the live exchange: the terminal's trader, and the
// session of a trader of another firm (a scenario counterparty or a second trader) who declares
// to him, answers him and runs his own queries. The declarations that wait for the terminal's
// trader are pushed at his login.
#pragma once

#include <QPointer>

#include "PagedQueryForm.h"
#include "QueryConditions.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "grid_input.h"
#include "two_firms_fixture.h"

class CreditAtLogin : public TwoFirmsTest {
 protected:
  // The run on the machine's day, as a trader runs it: the scenario's dates moved to it; at a time
  // of its session, whatever the machine's hour.
  void Configure(exsim::Options& o) override {
    TwoFirmsTest::Configure(o);
    o.date.clear();
    o.time = "10:00:00";
  }
  // The request numbers (REQUESTNO) an inbox shows.
  static std::set<AnsiString> Requests(TInboxForm* inbox) {
    std::set<AnsiString> out;
    TXMLGrid* g = inbox->Grid;
    for (int r = g->FirstDataRow; !g->IsEmpty() && r < g->RowCount(); ++r)
      out.insert(GetRootAttribute(g->RowRecord(r), "REQUESTNO", ""));
    return out;
  }
  // The resident inbox the function code shows, shown by it.
  TInboxForm* ShowInbox(const char* code, const char* window) {
    ChooseInMenu(code);
    auto* inbox = qobject_cast<TInboxForm*>(form->ResidentWindow(window));
    EXPECT_TRUE(inbox && inbox->isVisible()) << code;
    return inbox;
  }
  // The query window the function code opens, run with the status of that caption (its first,
  // the default, when empty) and its other conditions as it opens with them.
  TPagedQueryForm* RunQuery(const char* code, const AnsiString& status = "") {
    ChooseInMenu(code);
    auto* q = qobject_cast<TPagedQueryForm*>(WindowManager->GetWindow(code));
    EXPECT_NE(q, nullptr) << code;
    if (!q) return nullptr;
    if (!status.empty()) {
      TbsSkinComboBox* box = q->Conditions->Combo("STATUS");
      box->SetItemIndex(box->Items.IndexOf(status));
      EXPECT_EQ(box->Text(), status);
    }
    q->QueryButton->click();
    return q;
  }
  // The record of the grid row whose field holds value; an empty record when none.
  static AnsiString RowWith(TXMLGrid* g, const char* field, const AnsiString& value) {
    const int row = gridinput::RowOfField(g, field, value);
    return row < 0 ? AnsiString("<Record/>") : g->RowRecord(row);
  }
  // A value of the row of a table whose key column holds key.
  AnsiString TableValue(const char* table, const char* keyColumn, const AnsiString& key, const char* column) const {
    const exsim::Table t = sim->GetTable(table);
    for (const auto& row : t.rows)
      if (Trim(t.Value(row, keyColumn)) == key) return Trim(t.Value(row, column));
    return "";
  }
};
