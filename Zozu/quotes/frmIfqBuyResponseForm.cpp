/*
 * Sets up the shared response form for buy quotes, with direction "S".
 */
#include "frmIfqBuyResponseForm.h"

TIfqBuyResponseForm::TIfqBuyResponseForm(QWidget* owner)
    : TIfqResponseForm({"BUY", "S", "请输入证券账户！"}, owner) {}

QWidget* CreateIfqBuyResponseForm() { return new TIfqBuyResponseForm(); }
