#include "Frmcdssettlemanage.h"

#include "HttpParameter.h"
#include "Frmcdssettleadd.h"
#include "TextFields.h"

namespace {

ManageSpec TCDSSettleManageSpec() {
  ManageSpec m;
  m.list.caption = "CDS合约了结申报";
  m.list.width = 722;
  m.list.height = 722;
  m.list.meta = CdsContractMeta('S');
  m.list.captions = kCdsContractCaptions;
  m.contractLabel = "列表中为CDS合约信息";
  m.entryCaption = "申报(&N)";
  m.noSelection = "请选择一条未到期合约记录！";
  m.entryKey = TCDSSettleAddForm::Key;
  m.entryCreator = [] { return static_cast<QWidget*>(new TCDSSettleAddForm()); };
  m.contractQuery = 3171;
  m.contractLayout = CdsContractLayout();
  m.own.label = "列表中为合约了结申报";
  m.own.meta = CdsDeclarationMeta('S');
  m.own.query = 3174;
  m.own.cancelCommand = 1227;
  m.own.cancelFields = {"SB_NO", ""};
  m.own.cancelQuestion = "是否要撤销该条数据？";
  m.own.captions = kCdsDeclarationCaptions;
  return m;
}

}  // namespace

TCDSSettleManage::TCDSSettleManage(QWidget* owner) : TContractManageForm(TCDSSettleManageSpec(), owner) {}

AnsiString TCDSSettleManage::ContractRequest() { return CdsContractRequest(); }
