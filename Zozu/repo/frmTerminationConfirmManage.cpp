#include "frmTerminationConfirmManage.h"

#include "PostTradeManage.h"
#include "frmTerminationConfirm.h"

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
                 {{"DIR", 60}, {"RATE", 110}, {"YHG_TRADERNAME", 110}, {"YHG_SUPPNAME", 110}, {"HG_FIRSTDATE", 110},
                  {"CLAUSE", 110}, {"END_DATE", 110}, {"ODEAL_DATE", 110}, {"OEXEC_NO", 110}, {"ACCOUNT", 110},
                  {"SEAT", 110}}),
      {{"DIR", "BOND_DIR_HG"}},
      'Z',
      "TTerminationConfirmManage",
      "hgTermPic",
      "HGTERMINATIONCONFIRM",
  }));
  return spec;
}

TTerminationConfirmManage::TTerminationConfirmManage(QWidget* owner) : TInboxForm(Spec(), owner) {}
