// Loaded into a program the benchmarks start (LD_PRELOAD), so that they read its heap as the
// allocator sees it: each line written into the FIFO that BENCH_HEAP_ASK names is answered, on
// the FIFO that BENCH_HEAP_TELL names, with the bytes the allocator has in use (its per-thread
// caches off, as heap_in_use.h has them). Nothing is given back to the system for the reading,
// so that the program's resident set stays what the program alone makes it. Without the two
// names it does nothing.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

void Answer(const std::string& ask, const std::string& tell) {
  for (;;) {
    FILE* in = std::fopen(ask.c_str(), "r");  // waits for the benchmark to open it
    if (!in) return;
    char line[64];
    while (std::fgets(line, sizeof line, in)) {
      const struct mallinfo2 m = mallinfo2();
      FILE* out = std::fopen(tell.c_str(), "w");
      if (!out) break;
      std::fprintf(out, "%zu\n", m.uordblks + m.hblkhd);
      std::fclose(out);
    }
    std::fclose(in);
  }
}

[[gnu::constructor]] void Start() {
  const char* ask = std::getenv("BENCH_HEAP_ASK");
  const char* tell = std::getenv("BENCH_HEAP_TELL");
  if (!ask || !tell) return;
  std::thread(Answer, std::string(ask), std::string(tell)).detach();
}

}  // namespace
