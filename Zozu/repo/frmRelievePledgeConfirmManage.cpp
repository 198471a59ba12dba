#include "frmRelievePledgeConfirmManage.h"

#include "frmPledgeConfirm.h"

const InboxSpec& TRelievePledgeConfirmManage::Spec() {
  static const InboxSpec spec = PostTradeInbox<TPledgeConfirm>({
      "解除质押确认",
      1070,
      629,
      {
          {"DIR", "回购方向"},
          {"RATE", "回购利率(%)", true, true},
          {"DATELIMIT", "回购期限(天)", true, true},
          {"YHG_TRADERNAME", "对手方交易员"},
          {"YHG_SUPPNAME", "对手方债券交易参与人"},
          {"HG_FIRSTDATE", "首次结算日", true, true},
          {"HG_MATUREDATE", "回购到期日"},
          {"HG_ENDDATE", "到期结算日"},
          {"HG_ACTUAL_DATE", "实际占款天数", true, true},
          {"BOND_ID", "质押券代码"},
          {"BOND_NUM", "质押数量"},
          {"HG_RATIO", "折算比例（%）", true, true},
          {"HG_CHENGJIAO", "成交金额"},
          {"INTEREST", "应计利息"},
          {"SETTLE_AMOUNT", "到期结算金额"},
          {"CLAUSE", "补充条款"},
          {"ODEAL_DATE", "原成交日期"},
          {"OEXEC_NO", "原成交编号"},
          {"ACCOUNT", "证券账户"},
          {"SEAT", "交易单元"},
          {"HG_ORDERNO", "订单编号", true, true},
          {"REQUESTNO", "要约号", true, true},
      },
      {{"DIR", "BOND_DIR_HG"}},
      'C',
      "TRelievePledgeConfirmManage",
      "hgRelePic",
      "HGRELIEVECONFIRM",
  });
  return spec;
}

TRelievePledgeConfirmManage::TRelievePledgeConfirmManage(QWidget* owner) : TInboxForm(Spec(), owner) {}
