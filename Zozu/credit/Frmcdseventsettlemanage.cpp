/*
 * Hands the shared lifecycle manager one description, whose last member creates a new parentless
 * entry window per call.
 */
#include "Frmcdseventsettlemanage.h"

#include "Frmcdseventsettleadd.h"

TCDSEventSettleManage::TCDSEventSettleManage(QWidget* owner)
    : TCDSLifecycleManage({'E', "CDS信用事件结算申报", "列表中为信用事件申报", 3173, 1223, TCDSEventSettleAdd::Key,
                           [] { return static_cast<QWidget*>(new TCDSEventSettleAdd()); }},
                          owner) {}
