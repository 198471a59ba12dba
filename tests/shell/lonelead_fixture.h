// A logged-in terminal whose exchange serves texts cut in the middle of a character: a field
// that ends in a lone GBK lead byte, then the separator. The repo, credit and bond windows'
// tests of such rows share it. The rows go into the simulator's data itself (its scenario, its
// tables), since its table text is read by GBK character, where the lead byte would take the
// "~" after it.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QTest>

#include <map>

#include "HttpParameter.h"
#include "Messages.h"
#include "XmlGrid.h"
#include "gbk.h"
#include "grid_input.h"
#include "menu_windows.h"
#include "terminal_fixture.h"

// A security of the initial data's security list: code, name, product, bond type, status,
// the fields given by their number (from 1), the rest empty up to the list's width.
inline std::vector<AnsiString> ListedSecurity(const char* code, const AnsiString& name, const char* product,
                                              const char* status, const std::map<int, AnsiString>& more = {}) {
  std::vector<AnsiString> items = {code, name, product, "N", status};
  items.resize(TInitData::kBondListWidth);
  for (const auto& [n, value] : more) items.at(static_cast<size_t>(n - 1)) = value;
  return items;
}

// Four securities of codes stem + 1 to 4 whose names end in a lone lead byte: 1 "截断" of
// product first (status N, with the fields more), 2 "国债" an agreement repo (product 05, N),
// 3 "停牌" of product third, suspended (S), 4 "退市" delisted (D).
inline void AddCutSecurities(exsim::Scenario& s, const std::string& stem, const char* first,
                             const std::map<int, AnsiString>& more, const char* third) {
  s.securities.push_back(ListedSecurity((stem + "1").c_str(), "截断\xD6", first, "N", more));
  s.securities.push_back(ListedSecurity((stem + "2").c_str(), "国债\xB0", "05", "N"));
  s.securities.push_back(ListedSecurity((stem + "3").c_str(), "停牌\xFE", third, "S"));
  s.securities.push_back(ListedSecurity((stem + "4").c_str(), "退市\xC8", third, "D"));
}

class LoneLeadTerminal : public TerminalTest {
 protected:
  void Configure(exsim::Options& o) override {
    exsim::Scenario s = exsim::LoadScenario(scenario);
    Cut(s);
    o.scenario = s;
    o.scenarioDir.clear();
  }
  // The scenario's texts that a test cuts.
  virtual void Cut(exsim::Scenario&) {}

  // Every row of a table of the simulator replaced by rows of values by column name.
  void SetRows(const char* table, const std::vector<std::map<std::string, AnsiString>>& rows) {
    sim->WithTable(table, [&](exsim::Table* t) {
      ASSERT_NE(t, nullptr) << table;
      t->rows.clear();
      for (const auto& values : rows) {
        std::vector<AnsiString> row;
        for (const std::string& c : t->columns) row.push_back(values.count(c) ? values.at(c) : AnsiString());
        t->rows.push_back(row);
      }
    });
  }
  static AnsiString Cell(TXMLGrid* g, const char* field, int row) {
    const int col = GridColumnOfField(g, field);
    return col < 0 ? AnsiString("<no column>") : g->GetCell(col, row);
  }
  // The values of fields in the row of the grid whose field key holds value.
  static std::vector<AnsiString> RowOf(TXMLGrid* g, const char* key, const AnsiString& value,
                                       const std::vector<const char*>& fields) {
    const int row = gridinput::RowOfField(g, key, value);
    if (row < 0) return {"<no row " + value + ">"};
    std::vector<AnsiString> out;
    for (const char* f : fields) out.push_back(Cell(g, f, row));
    return out;
  }
  // The entries that begin with prefix, in their order.
  static std::vector<AnsiString> Starting(const std::vector<AnsiString>& entries, const char* prefix) {
    std::vector<AnsiString> out;
    for (const AnsiString& e : entries)
      if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
  }
  // As a control or a grid shows a text: a lone lead byte is no character it can hold.
  static QString AsShown(const AnsiString& text) { return FromGbk(text); }
  // The item text chosen in a combo with the arrow keys; false when no item reads so.
  static bool Choose(QComboBox* box, const QString& text) {
    const int wanted = box->findText(text);
    if (wanted < 0) return false;
    box->setFocus();
    for (int i = 0; i <= box->count() && box->currentIndex() != wanted; ++i)
      QTest::keyClick(box, box->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
    return box->currentText() == text;
  }
  // A value typed into an edit, which the trader then leaves.
  static void TypeAndLeave(QWidget* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClicks(edit, text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
  }
  ScopedMessageRecorder boxes;
};
