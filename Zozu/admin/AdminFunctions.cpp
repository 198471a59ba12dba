#include "AdminFunctions.h"

#include "Functions.h"
#include "TraderInfo.h"
#include "frmFormTraderInfo.h"
#include "frmZQXXForm.h"

void RegisterAdminFunctions(TFunctionTable& table) {
  (void)table;
  // The two information windows every grid's "证券信息" and "交易员信息" open.
  RegisterSecurityInfoWindow(CreateZQXXForm, &TZQXXForm::SetBondInfo);
  RegisterTraderInfoWindow(CreateTraderInfoForm, &TFormTraderInfo::SetTraderInfo);
}
