// A deterministic mutation loop over the targets' seed corpora (the program: fuzz_parsers or
// fuzz_windows):
//   PROGRAM TARGET [--runs N] [--seed S]   N mutants from the seeds (seed S, default 1)
//   PROGRAM TARGET FILE...                 the files as inputs (a kept crash, say)
//   PROGRAM --list
// The input running when the program dies is written to crash-TARGET.bin in the current folder.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "fuzz.h"

// The font library of the windows' targets keeps its caches to the end of the program.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

const fuzz::Target* current = nullptr;
const std::string* currentInput = nullptr;

void KeepInput() {
  if (!current || !currentInput) return;
  std::string name = std::string("crash-") + current->name + ".bin";
  if (FILE* f = std::fopen(name.c_str(), "wb")) {
    std::fwrite(currentInput->data(), 1, currentInput->size(), f);
    std::fclose(f);
    std::fprintf(stderr, "fuzz: input kept in %s\n", name.c_str());
  }
  currentInput = nullptr;  // kept once, though a broken check's abort comes here again
}

// Keeps the running input when the program dies: from the sanitizers' report, else from the
// signal that ends it (a crash, or the abort of a broken check or an escaped exception).
void KeptOnSignal(int signal) {
  KeepInput();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}
void KeepInputOnDeath() {
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(KeepInput);
#else
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, KeptOnSignal);
#endif
}

struct Random {
  uint64_t state;
  explicit Random(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(Next() % n); }
};

const char kInteresting[] = {'\0', '\xFF', '\x80', '\x81', '\xFE', '\x7F', '<', '>', '"', '\'', '&', '=',
                             '~', '^', '|', '#', '[', ']', '(', ')', '$', '@', '/', ';', '\r', '\n', ' ', '0'};

void Mutate(std::string& s, const fuzz::Target& t, const std::vector<std::string>& pool, Random& r) {
  const int steps = 1 + static_cast<int>(r.Below(8));
  for (int k = 0; k < steps; ++k) {
    switch (r.Below(10)) {
      case 0:
        if (!s.empty()) s[r.Below(s.size())] ^= static_cast<char>(1 << r.Below(8));
        break;
      case 1:
        if (!s.empty()) s[r.Below(s.size())] = static_cast<char>(r.Next());
        break;
      case 2:
        if (!s.empty()) s[r.Below(s.size())] = kInteresting[r.Below(sizeof kInteresting)];
        break;
      case 3: {  // a piece of the input again elsewhere
        if (s.empty()) break;
        size_t from = r.Below(s.size()), n = 1 + r.Below(std::min<size_t>(s.size() - from, 64));
        s.insert(r.Below(s.size() + 1), s.substr(from, n));
        break;
      }
      case 4: {
        if (s.empty()) break;
        size_t from = r.Below(s.size());
        s.erase(from, 1 + r.Below(std::min<size_t>(s.size() - from, 32)));
        break;
      }
      case 5: {  // a piece repeated: deep nesting, long runs
        if (s.empty()) break;
        size_t from = r.Below(s.size()), n = 1 + r.Below(std::min<size_t>(s.size() - from, 8));
        std::string piece = s.substr(from, n), run;
        for (size_t i = 1 + r.Below(200); i > 0; --i) run += piece;
        s.insert(from, run);
        break;
      }
      case 6: {  // spliced with another input
        const std::string& other = pool[r.Below(pool.size())];
        if (other.empty()) break;
        size_t from = r.Below(other.size());
        s.insert(r.Below(s.size() + 1), other.substr(from, 1 + r.Below(other.size() - from)));
        break;
      }
      case 7:
        if (!s.empty()) s.resize(r.Below(s.size()));
        break;
      case 8:
        if (!t.tokens.empty()) s.insert(r.Below(s.size() + 1), t.tokens[r.Below(t.tokens.size())]);
        break;
      case 9: {  // a number
        static const char* numbers[] = {"0", "-1", "1", "2147483647", "-2147483648", "4294967296", "999999999999",
                                        "ffffff", "1000000", "00000000000000000001"};
        s.insert(r.Below(s.size() + 1), numbers[r.Below(sizeof numbers / sizeof *numbers)]);
        break;
      }
    }
  }
  if (s.size() > t.maxLength) s.resize(t.maxLength);
}

void RunOne(const fuzz::Target& t, const std::string& input) {
  currentInput = &input;
  t.run(input);
  currentInput = nullptr;
}

int Usage(const char* program) {
  std::cerr << "usage: " << program << " TARGET [--runs N] [--seed S] | TARGET FILE... | --list\n";
  return 2;
}

}  // namespace

namespace fuzz {
void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz: %s: check failed: %s\n", current ? current->name : "?", what);
  KeepInput();
  std::abort();
}
}  // namespace fuzz

int main(int argc, char** argv) {
  if (argc < 2) return Usage(argv[0]);
  if (std::strcmp(argv[1], "--list") == 0) {
    for (const fuzz::Target& t : fuzz::Targets()) std::cout << t.name << "\n";
    return 0;
  }
  for (const fuzz::Target& t : fuzz::Targets())
    if (t.name == std::string(argv[1])) current = &t;
  if (!current) return Usage(argv[0]);
  KeepInputOnDeath();

  long runs = 2000, seed = 1;
  std::vector<std::string> files;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--runs" || a == "--seed") && i + 1 < argc) (a == "--runs" ? runs : seed) = std::atol(argv[++i]);
    else files.push_back(a);
  }
  if (!files.empty()) {
    for (const std::string& f : files) {
      std::ifstream in(f, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      RunOne(*current, bytes.str());
    }
    std::cout << "fuzz: " << current->name << ": " << files.size() << " files\n";
    return 0;
  }

  std::vector<std::string> pool = current->seeds();
  if (pool.empty()) pool.push_back(std::string());
  const size_t seeds = pool.size();
  for (const std::string& s : std::vector<std::string>(pool)) RunOne(*current, s);
  Random r(static_cast<uint64_t>(seed));
  for (long i = 0; i < runs; ++i) {
    std::string input = pool[r.Below(pool.size())];
    Mutate(input, *current, pool, r);
    RunOne(*current, input);
    // Some mutants become bases themselves, so that mutations pile up.
    if (r.Below(4) == 0) {
      if (pool.size() < seeds + 256) pool.push_back(std::move(input));
      else pool[seeds + r.Below(256)] = std::move(input);
    }
  }
  std::cout << "fuzz: " << current->name << ": " << seeds << " seeds, " << runs << " mutants\n";
  return 0;
}
