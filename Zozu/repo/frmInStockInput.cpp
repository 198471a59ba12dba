#include "frmInStockInput.h"
