#include "frmOutStockInput.h"
