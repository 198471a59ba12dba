#include "figures.h"

#include <cmath>
#include <cstdio>

#include "clock.h"

namespace exsim::figure {

AnsiString Fixed(double v, int decimals) {
  // Half away from zero on the decimal value written, not on its binary neighbour: 2.675 is
  // 2.67499999... in binary and still rounds to 2.68.
  const double scale = std::pow(10.0, decimals);
  double scaled = std::fabs(v) * scale;
  scaled = std::floor(scaled + 0.5 + 1e-9 + scaled * 1e-13);
  const double rounded = std::copysign(scaled / scale, v);
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, scaled == 0 ? 0.0 : rounded);
  return text;
}

AnsiString Volume(long long v) { return std::to_string(v); }

AnsiString Day(long day) { return day ? AnsiString(DayText(day)) : AnsiString(); }

AnsiString IsoDay(long day) {
  if (!day) return {};
  const std::string d = DayText(day);
  return d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2);
}

AnsiString Clock(const std::string& time) {
  const std::string t = time.size() >= 14 ? time.substr(8, 6) : time;
  if (t.size() < 6) return t;
  return t.substr(0, 2) + ":" + t.substr(2, 2) + ":" + t.substr(4, 2);
}

}  // namespace exsim::figure
