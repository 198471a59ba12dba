// Bond windows made directly against an in-process exchange simulator on the default
// scenario: a session of a scenario user, the code tables loaded, the message boxes recorded.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "BaseData.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "WaitExport.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "gbk.h"
#include "commands.h"
#include "exsim.h"
#include "window_sim.h"

class BondWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { Start("zuser", "Z"); }
  void Start(const char* user, const char* role) {
    if (sim) TearDown();
    sim = StartWindowSim(user, quiet, [this](exsim::Server& s) {
      kit = exsim::RegisterKitCommands(s);
      kit->participants = "101~东方证券交易商~M^102~南山银行~ ^ALL~全部~";
    });
    InitData.UserRole() = role;
    trader = sim->scenario().FindTrader(user);
    InitData.ParticipantInfo() = trader->participant + "~";
    InitData.BondList() = "019001~国债~01~Y^122001~电力~03~N^033001~短融~04~N^210001~资产~21~N^060001~企业~06~N";
    ServerDateTime = "2024-01-03 10:00:00";
    TWaitExportForm::IntervalMs = 1;
  }
  void TearDown() override {
    Close();
    StopWindowSim(sim, quiet);
  }
  // Frees the windows of the test.
  virtual void Close() {}
  AnsiString LastCmd() { return sim->Requests().back().cmd; }
  exsim::Request Last() { return sim->Requests().back(); }
  static void ClickButton(QWidget* w, const char* name) {
    auto* b = w->findChild<TbsSkinButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }
  // The shown text of a field in a data row (from 1).
  static AnsiString GridCell(TXMLGrid* grid, const char* field, int row) {
    std::vector<AnsiString> names;
    int key = 0;
    grid->GetFieldNames(names, key);
    const int c = static_cast<int>(std::find(names.begin(), names.end(), field) - names.begin()) + 1;
    return grid->GetCell(grid->GridColumnOf(c), row);
  }
  // Selects the row of a key as a click does; false when no row has it.
  static bool SelectRow(TXMLGrid* grid, const AnsiString& key) {
    for (int r = grid->FirstDataRow; r < grid->RowCount(); ++r)
      if (grid->GetCell(grid->KeyColumn, r) == key) {
        grid->SelectedRow = r;
        grid->RestoreSelection(key);
        return true;
      }
    return false;
  }
  static std::vector<AnsiString> Texts(const ScopedMessageRecorder& boxes) {
    std::vector<AnsiString> out;
    for (const auto& b : boxes->Boxes()) out.push_back(b.text);
    return out;
  }

  std::unique_ptr<exsim::Server> sim;
  std::shared_ptr<exsim::KitSettings> kit;
  std::unique_ptr<ScopedMessageRecorder> quiet;
  const exsim::Trader* trader = nullptr;
};
