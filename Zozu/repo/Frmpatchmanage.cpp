/*
 * Configures the inherited post-trade list for collateral top-ups, with a button whose factory
 * creates the entry window when needed.
 */
#include "Frmpatchmanage.h"

#include "Frmsfpatchmanageadd.h"
#include "SFContracts.h"

TPatchManage::TPatchManage(QWidget* owner)
    : TPostTradeManage(SFContractSpec("三方回购补券申报", "补券(&N)", TSFPatchManageAdd::Key,
                                      [] { return static_cast<QWidget*>(new TSFPatchManageAdd()); }, true),
                       "6", "W", owner) {}
