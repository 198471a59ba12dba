// A declaration of another trader sent to the simulator as his own terminal would send it.
#pragma once

#include "post_as.h"

inline exsim::AnsiString SendAs(exsim::Server& sim, const char* user, const char* cmd, const exsim::AnsiString& text) {
  return PostAs(sim, sim.OpenSession(user), cmd, text);
}
