#include "Frmsfexchangequoteconfirmmanage.h"

#include "Frmsfexchangeconfirm.h"
#include "PostTradeConfirm.h"

const InboxSpec& TSFExchangeQuoteConfirmManage::Spec() {
  static const InboxSpec spec = PostTradeInbox<TSFExchangeConfirm>({
      "三方回购换券申报确认",
      1110,
      633,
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
          {"NBOND_ID", "换入质押券代码"},
          {"NBOND_NUM", "换入质押数量"},
          {"NHG_CHENGJIAO", "回购金额"},
          {"INTEREST", "应计利息", false, false, false},
          {"SETTLE_AMOUNT", "到期结算金额", false, false, false},
          {"BASKET", "篮子编码"},
          {"CLAUSE", "补充约定", false, false, false},
          {"ODEAL_DATE", "原成交日期"},
          {"OEXEC_NO", "原成交编号"},
          {"ACCOUNT", "证券账户"},
          {"SEAT", "交易单元"},
          {"OBOND_ID", "换出质押券代码"},
          {"OHG_CHENGJIAO", "换出质押券数量"},
          {"OALLVALUE", "换出担保价值合计", true, true},
          {"HG_ORDERNO", "订单编号", true, true},
          {"REQUESTNO", "要约号", true, true, false},
      },
      {{"DIR", "BOND_DIR_HG"}},
      'J',
      "TSFExchangeQuoteConfirmManage",
      "sfExchangePic",
      "SFHGEXCHANGECONFIRM",
  });
  return spec;
}

TSFExchangeQuoteConfirmManage::TSFExchangeQuoteConfirmManage(QWidget* owner) : TInboxForm(Spec(), owner) {}
