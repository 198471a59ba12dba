#include "AdminFunctions.h"

#include "Frmcompanylimit.h"
#include "Frmcompanyshort.h"
#include "Frmdbpwmodify.h"
#include "Frmtradermanage.h"
#include "Frmtraderregist.h"
#include "Functions.h"
#include "frmOnlineUserQueryForm.h"
#include "frmTraderLimitQueryForm.h"

void RegisterAdminFunctions(TFunctionTable& table) {
  // Trader administration
  table.AddWindow("JYYGL", [] { return static_cast<QWidget*>(new TTraderManageForm()); });
  table.AddWindow("ZXYH", [] { return CreateOnlineUserQueryForm(); });
  table.AddWindow("TraderLimitQuery", [] { return CreateTraderLimitQueryForm(); });
  table.AddWindow("TraderRegist", [] { return CreateTraderRegistForm(); });
  table.AddWindow("MZKEDCX", [] { return CreateCompanyShortsForm(); });
  table.AddWindow("MXECX", [] { return CreateCompanyLimitForm(); });
  table.AddWindow("KLXG", [] { return static_cast<QWidget*>(new TDBPassModifyForm()); });
}
