// The fixture of the query window tests: an in-process exchange simulator, a client set up
// for one user, and helpers that drive a window's controls and read what reached the server.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

#include "BaseData.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "PagedQueryForm.h"
#include "grid_input.h"
#include "WaitExport.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "commands.h"
#include "exsim.h"
#include "gbk.h"
#include "tables.h"
#include "window_sim.h"

inline AnsiString ReadWholeFile(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : AnsiString();
}

inline TXMLGrid* GridOf(TPagedQueryForm& f) { return f.Grid; }

template <class Base, class Window = TPagedQueryForm>
class QueryFixture : public Base {
 protected:
  void SetUp() override { Start("zuser", "Z", "101~东方证券交易商"); }
  void Start(const char* user, const char* role, const char* participant) {
    if (sim) TearDown();
    sim = StartWindowSim(user, quiet, [this](exsim::Server& s) {
      kit = exsim::RegisterKitCommands(s);
      kit->participants = "101~东方证券交易商~M^102~南山银行~ ^103~西湖基金~N^ALL~全部~";
    });
    InitData.UserRole() = role;
    InitData.ParticipantInfo() = participant;
    InitData.BondList() = "019001~国债~01~Y^122001~电力~03~N^033001~短融~04~N^100001~ETF~10~N";
    ServerDateTime = "2024-01-03 10:00:00";
    TWaitExportForm::IntervalMs = 1;
  }
  void TearDown() override {
    w.reset();
    StopWindowSim(sim, quiet);
  }
  // A user of role M of the participant 102.
  void StartAsMarketMaker() { Start("muser", "M", "102~南山银行"); }
  // A table of n rows; row i is varied by f.
  void TableRows(const char* table, int n, const std::map<std::string, AnsiString>& base,
                 const std::function<void(int, std::map<std::string, AnsiString>&)>& f = {}) {
    exsim::Table t = sim->GetTable(table);
    t.rows.clear();
    for (int i = 0; i < n; ++i) {
      std::map<std::string, AnsiString> v = base;
      if (f) f(i, v);
      std::vector<AnsiString> row;
      for (const std::string& c : t.columns) row.push_back(v.count(c) ? v[c] : AnsiString());
      t.rows.push_back(row);
    }
    sim->SetTable(table, exsim::TableText(t));
  }
  void Click(const char* name) {
    auto* b = w->template findChild<TbsSkinButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }
  AnsiString LastCmd() { return sim->TradersRequests().back().cmd; }
  // An entry of a box chosen with the keyboard, as a trader steps to it: Up to the first entry,
  // then Down to the one wanted (what the box does on its change runs from the keys).
  static ::testing::AssertionResult ChooseWithKeys(QComboBox* box, int index) {
    if (index < 0 || index >= box->count()) return ::testing::AssertionFailure() << "the box has no entry " << index;
    box->setFocus();
    for (int i = box->currentIndex(); i > 0; --i) QTest::keyClick(box, Qt::Key_Up);
    for (int i = 0; i < box->count() && box->currentIndex() < index; ++i) QTest::keyClick(box, Qt::Key_Down);
    if (box->currentIndex() != index) return ::testing::AssertionFailure() << "the box shows " << box->currentIndex();
    return ::testing::AssertionSuccess();
  }
  // The inner-grid column of a field.
  int ColumnOf(const char* field) {
    std::vector<AnsiString> names;
    int key = 0;
    GridOf(*w)->GetFieldNames(names, key);
    for (size_t c = 0; c < names.size(); ++c)
      if (names[c] == field) return GridOf(*w)->GridColumnOf(static_cast<int>(c) + 1);
    return -1;
  }
  AnsiString Cell(const char* field, int row) { return GridOf(*w)->GetCell(ColumnOf(field), row); }
  // The pointer moved onto the cell of field in row (its title at row 0), from the grid's corner.
  void PointAt(const char* field, int row) {
    TXMLGrid* g = GridOf(*w);
    gridinput::MoveTo(g->InnerGrid->viewport(), QPoint(0, 0));
    if (row == 0)
      gridinput::PointAtTitle(g, ColumnOf(field));
    else
      gridinput::PointAt(g, ColumnOf(field), row);
  }
  AnsiString Caption(TLabel* l) { return l->Caption(); }
  std::vector<AnsiString> Texts(const ScopedMessageRecorder& boxes) {
    std::vector<AnsiString> out;
    for (const auto& b : boxes->Boxes()) out.push_back(b.text);
    return out;
  }

  std::unique_ptr<exsim::Server> sim;
  std::shared_ptr<exsim::KitSettings> kit;
  std::unique_ptr<Window> w;
  std::unique_ptr<ScopedMessageRecorder> quiet;
};
