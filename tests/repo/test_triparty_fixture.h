// The tri-party window tests: the simulator in process for trader zuser with the initial data
// its login gives, the windows a test makes freed after it, and the requests and boxes it saw.
#pragma once

#include <gtest/gtest.h>

#include <QPointer>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "boxes.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "grid_rows.h"
#include "window_sim.h"

class TriPartyWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = StartWindowSim("zuser", quiet);
    THttpClient c;
    c.Send(servlet::kInitData, "");
    AnsiString work = c.GetResult();
    for (int part = 1; part <= 17; ++part) InitData.Part(part) = CutFirstField(work, "|");
  }
  void TearDown() override {
    for (auto& w : made)
      if (w) delete w.data();
    delete WindowManager;
    WindowManager = nullptr;
    StopWindowSim(sim, quiet);
  }
  // A window of the test, freed after it unless it went before.
  template <class W>
  W* Make() {
    auto* w = new W();
    made.push_back(w);
    return w;
  }
  static std::vector<AnsiString> Column(TXMLGrid* grid, int col = -1) { return ColumnCells(grid, col); }
  std::vector<exsim::Request> Sent(const char* cmd) const {
    return sim->RequestsOf(cmd);
  }
  std::vector<AnsiString> Texts() const {
    std::vector<AnsiString> out;
    for (const auto& b : (*quiet)->Boxes()) out.push_back(b.text);
    return out;
  }
  AnsiString LastBox() const { return testboxes::LastText(**quiet); }
  // The message a step refuses with: what it raises, else the last box it showed.
  AnsiString Refusal(const std::function<void()>& step) { return testboxes::Refusal(**quiet, step); }

  std::vector<QPointer<QWidget>> made;
  std::unique_ptr<ScopedMessageRecorder> quiet;
  std::unique_ptr<exsim::Server> sim;
};
