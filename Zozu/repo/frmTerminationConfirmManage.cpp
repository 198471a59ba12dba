/*
 * Describes the inbox for early terminations of agreement repos, answered in TTerminationConfirm,
 * and hands it to TInboxForm.
 */
#include "frmTerminationConfirmManage.h"

#include "frmTerminationConfirm.h"

// Built once, on the first call, and shared from then on. Unlike the tri-party inbox, this one
// passes its description through KeepingLeftRecord and takes its own columns from PledgedColumns.
const InboxSpec& TTerminationConfirmManage::Spec() {
  static const InboxSpec spec = KeepingLeftRecord(PostTradeInbox<TTerminationConfirm>({
      "提前终止确认",
      1001,
      642,
      WithWidths(InboxColumns({
          .own = PledgedColumns({
              {"SETTLE_AMOUNT", "实际结算金额"},
              {"CLAUSE", "补充条款"},
              {"END_DATE", "提前终止日期"},
          }),
          .rate = "实际回购利率(%)",
          .term = "提前后回购期限(天)",
          .days = "提前后实际占款天数",
      }),
                 {60, 110, 90, 110, 110, 110, 90, 90, 90, 90, 90, 90, 90, 90, 90, 110, 110, 110, 110, 110, 110, 90, 90}),
      {{"DIR", "BOND_DIR_HG"}},
      'Z',
      "TTerminationConfirmManage",
      "hgTermPic",
      "HGTERMINATIONCONFIRM",
  }));
  return spec;
}

TTerminationConfirmManage::TTerminationConfirmManage(QWidget* owner) : TInboxForm(Spec(), owner) {}
