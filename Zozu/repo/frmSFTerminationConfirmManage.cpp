#include "frmSFTerminationConfirmManage.h"

#include "Frmsfterminationconfirm.h"

const InboxSpec& TSFTerminationConfirmManage::Spec() {
  static const InboxSpec spec = PostTradeInbox<TSFTerminationConfirm>({
      "三方回购提前终止确认",
      1001,
      642,
      {
          {"DIR", "回购方向"},
          {"RATE", "提前终止回购利率(%)", true, true},
          {"DATELIMIT", "终止后回购期限(天)", true, true},
          {"YHG_TRADERNAME", "对手方交易员"},
          {"YHG_SUPPNAME", "对手方债券交易参与人"},
          {"HG_FIRSTDATE", "首次结算日", true, true},
          {"HG_MATUREDATE", "回购到期日"},
          {"HG_ENDDATE", "到期结算日"},
          {"HG_ACTUAL_DATE", "终止后实际占款天数", true, true},
          {"HG_CHENGJIAO", "回购金额"},
          {"INTEREST", "回购利息"},
          {"SETTLE_AMOUNT", "提前终止结算金额"},
          {"BASKET", "篮子编码"},
          {"CLAUSE", "补充约定", false, false, false},
          {"END_DATE", "提前终止日期"},
          {"ODEAL_DATE", "原成交日期"},
          {"OEXEC_NO", "原成交编号"},
          {"ACCOUNT", "证券账户"},
          {"SEAT", "交易单元"},
          {"NAME", "账号名称"},
          {"INVESTOR", "投资者名称"},
          {"PRODUCTOR", "产品委托人"},
          {"LIMIT", "杠杆运作限制"},
          {"HG_ORDERNO", "订单编号", true, true},
          {"REQUESTNO", "要约号", true, true, false},
      },
      {{"DIR", "BOND_DIR_HG"}},
      'I',
      "TSFTerminationConfirmManage",
      "sfTermPic",
      "SFHGTERMINATIONCONFIRM",
  });
  return spec;
}

TSFTerminationConfirmManage::TSFTerminationConfirmManage(QWidget* owner) : TInboxForm(Spec(), owner) {}
