#include "Frmcdsterminationmanage.h"

#include "HttpParameter.h"
#include "Frmcdsterminalinput.h"
#include "TextFields.h"

namespace {

ManageSpec TCDSTerminationManageSpec() {
  ManageSpec m;
  m.list.caption = "CDS提前终止申报";
  m.list.width = 722;
  m.list.height = 722;
  m.list.meta = CdsContractMeta('T');
  m.list.captions = kCdsContractCaptions;
  m.contractLabel = "列表中为CDS合约信息";
  m.entryCaption = "申报(&N)";
  m.noSelection = "请选择一条未到期合约记录！";
  m.entryKey = TCDSTerminalInputForm::Key;
  m.entryCreator = [] { return static_cast<QWidget*>(new TCDSTerminalInputForm()); };
  m.contractQuery = 3171;
  m.contractLayout = CdsContractLayout();
  m.own.label = "列表中为提前终止申报";
  m.own.meta = CdsDeclarationMeta('T');
  m.own.query = 3172;
  m.own.cancelCommand = 1219;
  m.own.cancelFields = {"SB_NO", ""};
  m.own.cancelQuestion = "是否要撤销该条数据？";
  m.own.captions = kCdsDeclarationCaptions;
  return m;
}

}  // namespace

TCDSTerminationManage::TCDSTerminationManage(QWidget* owner) : TContractManageForm(TCDSTerminationManageSpec(), owner) {}

AnsiString TCDSTerminationManage::ContractRequest() { return CdsContractRequest(); }
