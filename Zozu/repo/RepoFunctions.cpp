#include "RepoFunctions.h"

#include "Functions.h"
#include "frmTradeManage_HGForm.h"

void RegisterRepoFunctions(TFunctionTable& table) {
  table.AddWindow("CJSBGL", [] { return static_cast<QWidget*>(new TTradeManage_HGForm()); },
                  TTradeManage_HGForm::Key);
}
