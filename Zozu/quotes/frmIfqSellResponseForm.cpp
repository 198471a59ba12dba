/*
 * Sets up the shared response form for sell quotes, with direction "B".
 */
#include "frmIfqSellResponseForm.h"

TIfqSellResponseForm::TIfqSellResponseForm(QWidget* owner)
    : TIfqResponseForm({"SELL", "B", "请输入账户！"}, owner) {}

QWidget* CreateIfqSellResponseForm() { return new TIfqSellResponseForm(); }
