// The system's text: GBK bytes. Everything that crosses the wire, a file or the business logic
// is an AnsiString; widgets hold QString and convert at their boundary (gbk.h).
#pragma once

#include <string>

using AnsiString = std::string;
