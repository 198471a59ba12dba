#include "errortable.h"

#include <cstdlib>
#include <cstring>

namespace vesk {

void ReadErrorTable(std::FILE* f, std::map<int, std::string>& table) {
  char line[1000];
  while (std::fgets(line, sizeof line, f)) {
    char* eq = std::strchr(line, '=');
    if (!eq || eq - line >= 128) continue;
    *eq = 0;
    int code = std::atoi(line);
    if (code == 0) continue;
    std::string text = eq + 1;
    // Lines read as text: a carriage return before the line feed is not part of the text.
    if (text.size() >= 2 && text[text.size() - 2] == '\r' && text.back() == '\n') text.erase(text.size() - 2, 1);
    table[code] = text;
  }
}

}  // namespace vesk
