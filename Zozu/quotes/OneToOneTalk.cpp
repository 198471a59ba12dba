/*
 * Holds the single talk opener, which callers set or call through the returned reference.
 */
#include "OneToOneTalk.h"

TOneToOneTalk& OneToOneTalk() {
  static TOneToOneTalk talk;
  return talk;
}
