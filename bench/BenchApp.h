#pragma once
// The frame of the benchmark programs that need a Qt application.
#include <QApplication>
#include <malloc.h>
#include <chrono>
#include <cstdlib>
#include <benchmark/benchmark.h>

// Freed memory stays with the process and large blocks come from the heap as well: left to
// itself the allocator returns the pages of one side's large frees and not another's, and the
// side that frees many small blocks at once pays for every page again at each iteration. Set
// before the application so that both sides of every ratio run on the same heap.
struct BenchHeap {
  BenchHeap() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  }
};

class BenchApp {
 public:
  BenchApp(int& argc, char** argv) : app_(argc, argv) {}
  void Run(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }

 private:
  BenchHeap heap_;
  QApplication app_;
};

// Seconds that one call of work takes.
template <class F>
double Seconds(F&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Milliseconds per iteration of the benchmark loop over work.
template <class F>
double TimedMs(benchmark::State& state, F&& work) {
  const double seconds = Seconds([&] {
    for (auto _ : state) work();
  });
  return seconds * 1e3 / static_cast<double>(state.iterations());
}
