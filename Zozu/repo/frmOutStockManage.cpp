#include "frmOutStockManage.h"
