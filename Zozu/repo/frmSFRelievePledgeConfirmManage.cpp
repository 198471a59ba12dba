/*
 * Describes the inbox of pledge release declarations that await this firm's answer, given in
 * TSFPledgeConfirm, and passes the description to TInboxForm.
 */
#include "frmSFRelievePledgeConfirmManage.h"

#include "Frmsfpledgeconfirm.h"

const InboxSpec& TSFRelievePledgeConfirmManage::Spec() {
  // Built once and shared by later calls. InboxColumns supplies further columns besides the nine
  // named here, so the widths count positions in the combined list, not in this one.
  static const InboxSpec spec = PostTradeInbox<TSFPledgeConfirm>({
      "三方回购解除质押确认",
      1001,
      642,
      WithWidths(InboxColumns({
          .own = {
              {"HG_CHENGJIAO", "回购金额(元)"},
              {"INTEREST", "回购利息"},
              {"SETTLE_AMOUNT", "到期结算金额"},
              {"BASKET", "篮子编码"},
              {"CLAUSE", "补充约定", false, false, false},
          },
          .last = {
              {"NAME", "账号名称"},
              {"INVESTER", "投资者名称"},
              {"PRODUCTOR", "产品委托人"},
              {"LIMIT", "杠杆运作限制"},
          },
      }),
                 {60, 90, 90, 110, 110, 110, 90, 90, 90, 90, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 90, 90}),
      {{"DIR", "BOND_DIR_HG"}},
      'G',
      "TSFRelievePledgeConfirmManage",
      "sfRelePic",
      "SFHGRELIEVECONFIRM",
      "请选择一条申报数据！",
      "  确认解除质押(&N)",
  });
  return spec;
}

TSFRelievePledgeConfirmManage::TSFRelievePledgeConfirmManage(QWidget* owner) : TInboxForm(Spec(), owner) {}
