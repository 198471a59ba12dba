// Handing a freed window's windows on: on the desk, a chain of windows, each opened from the one
// before (each owns the next), freed from its first window on, so that each window freed hands the
// rest of the chain to the main window. Every window carries the skin, as the terminal's do.
// Figure: the time per window freed, for chains of 16, 64 and 256 windows; the baseline frees the
// same chain from its last window on, where no window has any window left to hand on. A hand-over
// linear in the windows handed keeps the ratio near 1 at every length.
#include <benchmark/benchmark.h>

#include <QPointer>
#include <QWidget>

#include <vector>

#include "BenchApp.h"
#include "Ownership.h"
#include "baseForm.h"

namespace {

std::vector<QPointer<TbaseForm>> Chain(int64_t length) {
  std::vector<QPointer<TbaseForm>> chain;
  TbaseForm* owner = nullptr;  // the first belongs to the desk's main window
  for (int64_t i = 0; i < length; ++i) {
    owner = new TbaseForm(owner);
    owner->show();
    chain.emplace_back(owner);
  }
  QCoreApplication::processEvents();
  return chain;
}

void FreeChain(benchmark::State& state, bool firstOn) {
  QWidget main;
  main.show();
  SetDeskWindow(&main);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<QPointer<TbaseForm>> chain = Chain(state.range(0));
    state.ResumeTiming();
    if (firstOn) {
      for (QPointer<TbaseForm>& w : chain) delete w.data();
    } else {
      for (auto w = chain.rbegin(); w != chain.rend(); ++w) delete w->data();
    }
  }
  SetDeskWindow(nullptr);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FreedFromTheFirst(benchmark::State& state) { FreeChain(state, true); }
void BM_FreedFromTheLast(benchmark::State& state) { FreeChain(state, false); }

BENCHMARK(BM_FreedFromTheFirst)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreedFromTheLast)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  BenchApp app(argc, argv);
  app.Run(argc, argv);
  return 0;
}
