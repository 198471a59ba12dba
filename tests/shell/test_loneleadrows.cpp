// Reply rows whose field ends in a lone lead byte (a text cut in the middle of a character),
// served by the exchange to a logged-in terminal: in the security lists of the bond list, the
// monitor's pushed table and the own statements, every later column of the row keeps
// its own value. The rows go into the simulator's data itself, since its table text is read by
// GBK character, where the lead byte would take the "~" after it.
#include <gtest/gtest.h>

#include <QTest>

#include <map>

#include "HttpParameter.h"
#include "Messages.h"
#include "XmlGrid.h"
#include "frmPauseTimeForm.h"
#include "frmReports.h"
#include "frmStoreForm.h"
#include "frmTrusteeshipForm.h"
#include "frmYieldQueryForm.h"
#include "menu_windows.h"
#include "terminal_fixture.h"

using namespace Qt::StringLiterals;

namespace {

// What a grid shows of a text: a lone lead byte at its end as the replacement character.
AnsiString Shown(const AnsiString& text) {
  size_t i = 0;
  bool lone = false;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    lone = c >= 0x81 && c <= 0xFE && i + 1 == text.size();
    i += c >= 0x81 && c <= 0xFE ? 2 : 1;
  }
  return lone ? text.substr(0, text.size() - 1) + ToGbk(QString(QChar(0xFFFD))) : text;
}

// A security of the initial data's bond list: code, name, product, bond type, status, the
// rest empty up to the list's width.
std::vector<AnsiString> Security(const char* code, const AnsiString& name, const char* product, const char* status) {
  std::vector<AnsiString> items = {code, name, product, "N", status};
  items.resize(TInitData::kBondListWidth);
  return items;
}

class LoneLeadRows : public TerminalTest {
 protected:
  void Configure(exsim::Options& o) override {
    exsim::Scenario s = exsim::LoadScenario(scenario);
    s.securities.push_back(Security("019991", "截断\xD6", "01", "N"));
    s.securities.push_back(Security("019992", "国债\xB0", "05", "N"));  // an agreement repo: left out
    s.securities.push_back(Security("019993", "停牌\xFE", "02", "S"));
    s.securities.push_back(Security("019994", "退市\xC8", "02", "D"));  // neither N nor S: left out
    o.scenario = s;
    o.scenarioDir.clear();
  }
  static AnsiString Cell(TXMLGrid* g, const char* field, int row) {
    const int col = GridColumnOfField(g, field);
    return col < 0 ? AnsiString("<no column>") : g->GetCell(col, row);
  }
  ScopedMessageRecorder boxes;
};

}  // namespace

// The security lists read from the initial data's bond list (质押券出入库 by code, the custody
// transfer by code and name, the yield query by code): the product and status after a cut name
// still decide whether a security is offered, and its name is its own.
TEST_F(LoneLeadRows, BondListSecuritiesKeepTheirProductAndStatus) {
  LogIn("zuser", "zpass");
  auto ours = [](const std::vector<AnsiString>& items) {
    std::vector<AnsiString> out;
    for (const AnsiString& item : items)
      if (item.compare(0, 5, "01999") == 0) out.push_back(item);
    return out;
  };
  TStoreForm store;
  store.show();
  EXPECT_EQ(ours(store.BONDID->Items.Strings()), (std::vector<AnsiString>{"019991", "019993"}));
  TTrusteeshipForm transfer;
  transfer.show();
  // As the combo holds them: a lone lead byte is no character it can keep.
  EXPECT_EQ(ours(transfer.BONDID->Items.Strings()), (std::vector<AnsiString>{"019991  截断", "019993  停牌"}));
  TYieldQueryForm yield;  // products 01, 03, 05, 06 and 09 with status N
  yield.show();
  EXPECT_EQ(ours(yield.BONDID->Items.Strings()), (std::vector<AnsiString>{"019991", "019992"}));
}

// The monitor's table pushed by the exchange: a name cut in the middle of a character keeps the
// tracked value in its column (so the window shows itself), and a table whose last value ends in
// a lone lead byte keeps the "|" after it in the pushes' reply, so that value stands alone.
TEST_F(LoneLeadRows, MonitorTableKeepsItsColumns) {
  LogIn("zuser", "zpass");
  auto* w = qobject_cast<TPauseTimeForm*>(form->ResidentWindow("TPauseTimeForm"));
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(w->isVisible());
  sim->Push(2012, "NAME~T1~T2^M1\xD6~45~10^M2~50~x\xB0");
  TXMLGrid* g = w->xgrid_Pausetime;
  ASSERT_TRUE(Until([&] { return !g->IsEmpty() && g->RowCount() - g->FirstDataRow == 2; }));
  std::vector<std::vector<AnsiString>> rows;
  for (int r = g->FirstDataRow; r < g->RowCount(); ++r)
    rows.push_back({Cell(g, "Column_0", r), Cell(g, "Column_1", r), Cell(g, "Column_2", r)});
  EXPECT_EQ(rows, (std::vector<std::vector<AnsiString>>{{Shown("M1\xD6"), "45", "10"}, {"M2", "50", Shown("x\xB0")}}));
  EXPECT_TRUE(w->isVisible());  // 45 and 50 are tracked values above 30
  EXPECT_EQ(w->StoredValue(0, 1), 45);
  EXPECT_EQ(w->StoredValue(1, 1), 50);
}

// 本方协议交易明细表 (the own agreement trades of the day) queried from its button: rows whose
// security name ends in a lone lead byte show every later column in its place.
TEST_F(LoneLeadRows, StatementRowsKeepTheirColumns) {
  LogIn("zuser", "zpass");
  const AnsiString own = sim->scenario().FindTrader("zuser")->participant;
  TCurbReportForm w;
  w.show();
  const AnsiString day = w.Conditions->Date("TeDateTimePicker1")->Date().toString(u"yyyyMMdd"_s).toStdString();
  struct Row {
    AnsiString name, account, rival, trader;
  } rows[] = {{"截断\xD6", "A1", "R1", "T1"}, {"国债\xB0", "A2", "R2", "T2"}, {"国债", "A3", "R3", "T3"}};
  sim->WithTable("stmtcurb", [&](exsim::Table* t) {
    ASSERT_NE(t, nullptr);
    t->rows.clear();
    for (const Row& r : rows) {
      std::map<std::string, AnsiString> v = {{"DATE", day},          {"BOND_ID", "019001"}, {"BOND_NAME", r.name},
                                             {"ACCOUNT", r.account}, {"DIRECTION", "B"},    {"RIVAL", r.rival},
                                             {"PRICE", "100"},       {"VOL_DEAL", "1000"},  {"TRADER", r.trader},
                                             {"BOND_TYPE", "Y"},     {"PARTICIPANT", own},  {"DAY", day}};
      std::vector<AnsiString> row;
      for (const std::string& c : t->columns) row.push_back(v.count(c) ? v[c] : AnsiString());
      t->rows.push_back(row);
    }
  });
  w.BtnQuery->click();
  TXMLGrid* g = w.XMLGridReport;
  ASSERT_TRUE(Until([&] { return !g->IsEmpty() && g->ShownCount == 3; }));
  std::map<AnsiString, std::vector<AnsiString>> shown;  // by account
  for (int r = g->FirstDataRow; r < g->FirstDataRow + 3; ++r)
    shown[Cell(g, "ACCOUNT", r)] = {Cell(g, "BOND_ID", r), Cell(g, "BOND_NAME", r), Cell(g, "RIVAL", r),
                                    Cell(g, "TRADER", r)};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.account);
    EXPECT_EQ(shown[r.account], (std::vector<AnsiString>{"019001", Shown(r.name), r.rival, r.trader}));
  }
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}
