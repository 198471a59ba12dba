/*
 * Maps one family row onto the spec of the shared contract-and-declaration window. Caption, entry
 * window, declaration query and cancel command come from the row, while the contract query and its
 * layout are the same for every family.
 */
#include "CDSLifecycleManage.h"

#include "CreditShapes.h"

namespace {

ManageSpec LifecycleSpec(const CdsLifecycleFamily& f) {
  ManageSpec m;
  m.list.caption = f.caption;
  m.list.width = 722;
  m.list.height = 722;
  // The family letter selects the columns of both grids, here for the contracts and below for the
  // declarations.
  m.list.meta = CdsContractMeta(f.family);
  m.list.captions = kCdsContractCaptions;
  m.contractLabel = "列表中为CDS合约信息";
  m.entryCaption = "申报(&N)";
  m.noSelection = "请选择一条未到期合约记录！";
  m.entryKey = f.entryKey;
  m.entryCreator = f.entryCreator;
  m.contractQuery = 3171;
  m.contractLayout = CdsContractLayout();
  m.own.label = f.label;
  m.own.meta = CdsDeclarationMeta(f.family);
  m.own.query = f.query;
  m.own.cancelCommand = f.cancel;
  m.own.cancelFields = {"SB_NO", ""};
  m.own.cancelQuestion = "是否要撤销该条数据？";
  m.own.captions = kCdsDeclarationCaptions;
  return m;
}

}  // namespace

TCDSLifecycleManage::TCDSLifecycleManage(const CdsLifecycleFamily& family, QWidget* owner)
    : TContractManageForm(LifecycleSpec(family), owner) {}

AnsiString TCDSLifecycleManage::ContractRequest() { return CdsContractRequest(); }
