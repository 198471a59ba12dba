#include "Des.h"
