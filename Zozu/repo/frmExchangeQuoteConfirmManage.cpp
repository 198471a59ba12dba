#include "frmExchangeQuoteConfirmManage.h"

#include "frmExchangeConfirm.h"

const InboxSpec& TExchangeQuoteConfirmManage::Spec() {
  static const InboxSpec spec = PostTradeInbox<TExchangeConfirm>({
      "换券申报确认",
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
          {"NBOND_ID", "新质押券代码"},
          {"NBOND_NUM", "新质押数量"},
          {"NHG_RATIO", "新折算比例（%）", true, true},
          {"NHG_CHENGJIAO", "新成交金额"},
          {"INTEREST", "应计利息"},
          {"SETTLE_AMOUNT", "到期结算金额"},
          {"CLAUSE", "补充条款"},
          {"NBOND_ACCOUNTS", "新质押券面值总额", true, true},
          {"ODEAL_DATE", "原成交日期"},
          {"OEXEC_NO", "原成交编号"},
          {"ACCOUNT", "证券账户"},
          {"SEAT", "交易单元"},
          {"OBOND_ID", "原质押券代码"},
          {"OHG_CHENGJIAO", "原成交金额"},
          {"HG_ORDERNO", "订单编号", true, true},
          {"REQUESTNO", "要约号", true, true},
      },
      {{"DIR", "BOND_DIR_HG"}},
      'H',
      "TExchangeQuoteConfirmManage",
      "hgExchangePic",
      "HGEXCHANGECONFIRM",
  });
  return spec;
}

TExchangeQuoteConfirmManage::TExchangeQuoteConfirmManage(QWidget* owner) : TInboxForm(Spec(), owner) {}
