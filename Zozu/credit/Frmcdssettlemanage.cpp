/*
 * Describes close-outs to the shared lifecycle manager, including the function that creates a
 * parentless entry window.
 */
#include "Frmcdssettlemanage.h"

#include "Frmcdssettleadd.h"

TCDSSettleManage::TCDSSettleManage(QWidget* owner)
    : TCDSLifecycleManage({'S', "CDS合约了结申报", "列表中为合约了结申报", 3174, 1227, TCDSSettleAddForm::Key,
                           [] { return static_cast<QWidget*>(new TCDSSettleAddForm()); }},
                          owner) {}
