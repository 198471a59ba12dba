/*
 * Sets up the three managers that list open CDX contracts above the participant's own
 * declarations. Each constructor passes its differing values as a Member to LifecycleSpec, which
 * adds the common ones and returns the spec for the contract manager base. The contract request is
 * shared by all three.
 */
#include "Frmcdxlifecyclemanage.h"

#include "CDXLifecycle.h"
#include "CreditShapes.h"
#include "Frmcdxeventsettleadd.h"
#include "Frmcdxsettleadd.h"
#include "Frmcdxterminalinput.h"

namespace {

// Filled by position in the constructors below. The query and cancel commands are both int, so
// swapping them would still compile.
struct Member {
  const char* caption;
  const char* label;
  int query, cancel;
  char family;
  AnsiString entryKey;
  TWindowCreator entry;
};

ManageSpec LifecycleSpec(const Member& m) {
  ManageSpec s;
  s.list.caption = m.caption;
  s.list.width = 720;
  s.list.height = 722;
  // The family letter picks the columns of both grids, here and in own.meta, so one wrong letter
  // alters both lists.
  s.list.meta = CdsContractMeta(m.family, true);
  s.list.captions = kCdxContractCaptions;
  s.contractLabel = "列表中为CDX合约信息";
  s.entryCaption = "申报(&N)";
  s.noSelection = "请选择一条未到期合约记录！";
  s.entryKey = m.entryKey;
  s.entryCreator = m.entry;
  // The contract list uses the same command for every manager; only the declaration query and the
  // cancel command come from the Member.
  s.contractQuery = 3218;
  s.contractLayout = CdsContractLayout();
  s.own.label = m.label;
  s.own.meta = CdsDeclarationMeta(m.family, true);
  s.own.query = m.query;
  s.own.cancelCommand = m.cancel;
  s.own.cancelFields = {"SB_NO", ""};
  s.own.cancelQuestion = "是否要撤销该条数据？";
  s.own.captions = kCdxDeclarationCaptions;
  return s;
}

}  // namespace

TCDXLifecycleManage::TCDXLifecycleManage(const ManageSpec& spec, QWidget* owner) : TContractManageForm(spec, owner) {}

AnsiString TCDXLifecycleManage::ContractRequest() { return CdsContractRequest(); }

// The creator only runs when an entry is opened. The cast gives the lambda the QWidget pointer as
// its return type.
TCDXTerminationManage::TCDXTerminationManage(QWidget* owner)
    : TCDXLifecycleManage(LifecycleSpec({"CDX合约提前终止申报", "列表中为提前终止申报", 3215, 1275, 'T',
                                         TCDXTerminalInputForm::Key,
                                         [] { return static_cast<QWidget*>(new TCDXTerminalInputForm()); }}),
                          owner) {}

TCDXEventSettleManage::TCDXEventSettleManage(QWidget* owner)
    : TCDXLifecycleManage(LifecycleSpec({"CDX合约信用事件结算申报", "列表中为信用事件申报", 3216, 1279, 'E',
                                         TCDXEventSettleAdd::Key,
                                         [] { return static_cast<QWidget*>(new TCDXEventSettleAdd()); }}),
                          owner) {}

TCDXSettleManage::TCDXSettleManage(QWidget* owner)
    : TCDXLifecycleManage(LifecycleSpec({"CDX合约了结申报", "列表中为合约了结申报", 3217, 1283, 'S',
                                         TCDXSettleAddForm::Key,
                                         [] { return static_cast<QWidget*>(new TCDXSettleAddForm()); }}),
                          owner) {}
