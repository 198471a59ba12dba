#include "AdminFunctions.h"

#include "frmBondDetailQueryForm.h"
#include "frmBondDetailQueryFormCP.h"
#include "frmFormStandardInterestQuery.h"
#include "frmFormTraderInfo.h"
#include "frmZQXXForm.h"
#include "Functions.h"
#include "TraderInfo.h"

void RegisterAdminFunctions(TFunctionTable& table) {
  // The two information windows every grid's "证券信息" and "交易员信息" open.
  RegisterSecurityInfoWindow(CreateZQXXForm, &TZQXXForm::SetBondInfo);
  RegisterTraderInfoWindow(CreateTraderInfoForm, &TFormTraderInfo::SetTraderInfo);

  // Securities reference data.
  table.AddWindow("ZQCX", [] { return new TBondDetailQueryForm(); });
  table.AddWindow("ZQCXCP", [] { return new TBondDetailQueryFormCP(); });
  table.AddWindow("XGLV", [] { return new TFormStandardInterestQuery(); });
}
