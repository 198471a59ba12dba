// Memory in use as a benchmark of memory given back reads it: the bytes the allocator has in use
// after it gave back what it could (malloc_trim, then mallinfo2), so that memory freed shows as
// freed, with the allocator's per-thread caches off (their chunks count as in use, and a
// thread's cache fills over thousands of requests).
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace heapinuse {

inline double InUseBytes() {
  malloc_trim(0);
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
}

// Starts the program again with the per-thread caches off, unless they are; on failure the run
// goes on, caches on.
inline void RestartWithoutThreadCaches(char** argv) {
  constexpr const char* kNoThreadCaches = "glibc.malloc.tcache_count=0";
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  if (tunables && std::strstr(tunables, kNoThreadCaches)) return;
  const std::string set = tunables && *tunables ? std::string(tunables) + ":" + kNoThreadCaches : kNoThreadCaches;
  setenv("GLIBC_TUNABLES", set.c_str(), 1);
  execv("/proc/self/exe", argv);
}

// A benchmark program's main whose figures are of heap in use: the caches off, then the runs.
inline int BenchmarkMain(int argc, char** argv) {
  RestartWithoutThreadCaches(argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace heapinuse
