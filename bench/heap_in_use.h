// Memory in use as a benchmark of memory given back reads it, beside the resident set: the bytes
// the allocator has in use (mallinfo2; what it holds free, given back or not, is not counted, so
// the reading gives nothing back and leaves the resident set as the program makes it), with
// the allocator's per-thread caches off (their chunks count as in use, and a thread's cache
// fills over thousands of requests); and the allocator set up as the exsim program sets it.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace heapinuse {

// The resident set of a process (its own by default) as the operating system counts it, in bytes.
inline double ResidentBytes(const std::string& pid = "self") {
  FILE* status = std::fopen(("/proc/" + pid + "/status").c_str(), "r");
  if (!status) return 0;
  char line[256];
  double kib = 0;
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::strtod(line + 6, nullptr);
  std::fclose(status);
  return kib * 1024;
}

// The least resident set over six seconds, read ten times a second: the exsim program gives back
// what it freed every five seconds, and this is what it holds then.
inline double LeastResidentBytes(const std::string& pid = "self") {
  double least = ResidentBytes(pid);
  for (int i = 0; i < 60; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    least = std::min(least, ResidentBytes(pid));
  }
  return least;
}

inline double InUseBytes() {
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
  mallopt(M_ARENA_MAX, 1);  // as the exsim program's main sets it
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace heapinuse
