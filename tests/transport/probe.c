/* Exports that the tests of the library services call. */
#include <stdint.h>

/* Keeps the last value given to Remember and a count of registrations less unregistrations, both
   in static storage that lasts as long as the library stays loaded. */
static intptr_t last;
__attribute__((visibility("default"))) void Remember(intptr_t value) { last = value; }
__attribute__((visibility("default"))) intptr_t Remembered(void) { return last; }
static int registered;
__attribute__((visibility("default"))) int DllRegisterServer(void) { return ++registered; }
__attribute__((visibility("default"))) int DllUnregisterServer(void) { return --registered; }
__attribute__((visibility("default"))) int Registered(void) { return registered; }
