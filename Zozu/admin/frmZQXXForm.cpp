/*
 * Lays out seven values of one security in two columns, filled once SetBondInfo has handed the
 * reply to the window.
 */
#include "frmZQXXForm.h"

namespace {
const InfoSpec kZQXX{
    .caption = "证券信息",
    .width = 442,
    .height = 312,
    .columns = 2,
    .fields = {{"BOQ_BONDID", "证券代码：", "", 6},
               {"BOQ_BOND_NAME", "证券名称：", "", 7},
               {"Lbl_begindate", "发行日：", "", 1, true},
               {"lbl_enddate", "到期日：", "", 2, true},
               {"lbl_sum", "发行量：", "亿元", 3, true},
               {"lbl_rate", "票面利率：", "", 4, true},
               {"lbl_closeprice", "上日加权平均价：", "元", 5, true}},
    .replyWidth = 7,
};
}  // namespace

TZQXXForm::TZQXXForm(QWidget* owner) : TInfoForm(kZQXX, owner) { setObjectName(QStringLiteral("ZQXXForm")); }

// A null window or one of another class is left alone, since qobject_cast gives null for both.
void TZQXXForm::SetBondInfo(QWidget* window, const AnsiString& reply) {
  if (auto* form = qobject_cast<TZQXXForm*>(window)) form->SetReply(reply);
}

QWidget* CreateZQXXForm() { return new TZQXXForm(); }
