/*
 * Describes the inbox for tri-party early terminations and ties it to the form that answers them,
 * TSFTerminationConfirm. The description is one shared constant, and TInboxForm works from it.
 */
#include "frmSFTerminationConfirmManage.h"

#include "Frmsfterminationconfirm.h"

// The description is built on the first call and lives until the program ends, so a caller may
// keep the reference. Being static, the method can also run before any window exists, as the
// constructor below needs when it feeds its base class.
const InboxSpec& TSFTerminationConfirmManage::Spec() {
  static const InboxSpec spec = PostTradeInbox<TSFTerminationConfirm>({
      "三方回购提前终止确认",
      1001,
      642,
      WithWidths(InboxColumns({
          .own = {
              {"HG_CHENGJIAO", "回购金额"},
              {"INTEREST", "回购利息"},
              {"SETTLE_AMOUNT", "提前终止结算金额"},
              {"BASKET", "篮子编码"},
              {"CLAUSE", "补充约定", false, false, false},
              {"END_DATE", "提前终止日期"},
          },
          .last = {
              {"NAME", "账号名称"},
              {"INVESTOR", "投资者名称"},
              {"PRODUCTOR", "产品委托人"},
              {"LIMIT", "杠杆运作限制"},
          },
          .rate = "提前终止回购利率(%)",
          .term = "终止后回购期限(天)",
          .days = "终止后实际占款天数",
          .offerShown = false,
      }),
                 {60, 110, 140, 110, 110, 110, 90, 90, 160, 90, 90, 90, 110, 110, 120, 110, 110, 110, 110, 110, 110, 110, 110, 90, 90}),
      {{"DIR", "BOND_DIR_HG"}},
      'I',
      "TSFTerminationConfirmManage",
      "sfTermPic",
      "SFHGTERMINATIONCONFIRM",
  });
  return spec;
}

TSFTerminationConfirmManage::TSFTerminationConfirmManage(QWidget* owner) : TInboxForm(Spec(), owner) {}
