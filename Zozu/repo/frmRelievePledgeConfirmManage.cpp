/*
 * Describes the inbox of incoming pledge-release declarations and ties it to TPledgeConfirm as the
 * answering form.
 */
#include "frmRelievePledgeConfirmManage.h"

#include "frmPledgeConfirm.h"

const InboxSpec& TRelievePledgeConfirmManage::Spec() {
  // Built on the first call and shared afterwards, so the returned reference stays valid while
  // forms use it.
  static const InboxSpec spec = KeepingLeftRecord(PostTradeInbox<TPledgeConfirm>({
      "解除质押确认",
      1070,
      629,
      InboxColumns({
          .own = PledgedColumns({
              {"SETTLE_AMOUNT", "到期结算金额"},
              {"CLAUSE", "补充条款"},
          }),
      }),
      {{"DIR", "BOND_DIR_HG"}},
      'C',
      "TRelievePledgeConfirmManage",
      "hgRelePic",
      "HGRELIEVECONFIRM",
  }));
  return spec;
}

TRelievePledgeConfirmManage::TRelievePledgeConfirmManage(QWidget* owner) : TInboxForm(Spec(), owner) {}
