#include "frmInStockManage.h"
