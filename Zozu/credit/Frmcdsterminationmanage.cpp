/*
 * Describes early terminations to the shared lifecycle manager, including the function that
 * creates a parentless entry window.
 */
#include "Frmcdsterminationmanage.h"

#include "Frmcdsterminalinput.h"

TCDSTerminationManage::TCDSTerminationManage(QWidget* owner)
    : TCDSLifecycleManage({'T', "CDS提前终止申报", "列表中为提前终止申报", 3172, 1219, TCDSTerminalInputForm::Key,
                           [] { return static_cast<QWidget*>(new TCDSTerminalInputForm()); }},
                          owner) {}
