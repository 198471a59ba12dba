/*
 * Describes the inbox of rollover declarations waiting for this firm's answer and hands that
 * description to TInboxForm. Spec() can be read without a window, and the constructor uses the
 * same object.
 */
#include "frmSFMaturityConfirmManage.h"

#include "Frmsfmaturityconfirm.h"

const InboxSpec& TSFMaturityConfirmManage::Spec() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Widths go to columns by position: ZHGSETTLE is the 24th column and takes the 24th
  // width, 180, so a new column needs its width at the same place. TYPE is translated through
  // HG_CONTINUE_TYPE, the dictionary that the declaring window also takes its type code from.
  static const InboxSpec spec = PostTradeInbox<TSFMaturityConfirm>({
      "三方回购到期续做确认",
      1001,
      642,
      WithWidths({
          {"DIR", "回购方向"},
          {"NRATE", "续做利率(%)", true, true},
          {"NDATELIMIT", "续做期限(天)", true, true},
          {"YHG_TRADERNAME", "对手方交易员"},
          {"YHG_SUPPNAME", "对手方债券交易参与人"},
          {"NHG_FIRSTDATE", "续做日期", true, true},
          {"NHG_MATUREDATE", "续做回购到期日"},
          {"NHG_ENDDATE", "续做到期结算日"},
          {"NHG_CHENGJIAO", "续做金额(元)"},
          {"NINTEREST", "续做利息(元)"},
          {"NMONEY", "续做到期结算金额(元)"},
          {"BASKET", "篮子编码"},
          {"CLAUSE", "补充约定"},
          {"ODEAL_DATE", "原成交日期"},
          {"OEXEC_NO", "原成交编号"},
          {"DSFNAME", "对手方账户名称"},
          {"DSFINVESTER", "对手方投资者名称"},
          {"ACCOUNT", "证券账户"},
          {"SEAT", "交易单元"},
          {"NAME", "账户名称"},
          {"INVESTOR", "投资者名称"},
          {"PRODUCTOR", "产品委托人"},
          {"LIMIT", "杆运作限制"},
          {"ZHGSETTLE", "违约后担保品是否由质权人处置"},
          {"ALLVALUE", "担保价值合计(元)"},
          {"MORTGAGE", "质权人名称"},
          {"TYPE", "到期续做类型"},
          {"HG_ORDERNO", "订单编号", true, true},
          {"REQUESTNO", "要约号", true, true, false},
      },
                 {90, 90, 100, 110, 110, 110, 110, 110, 90, 90, 160, 60, 60, 110, 110, 120, 120, 60, 60, 90, 90, 90, 90, 180, 120,
                  110, 110, 90, 90}),
      {{"DIR", "BOND_DIR_HG"}, {"TYPE", "HG_CONTINUE_TYPE"}, {"ZHGSETTLE", "IS_BASE_STOCK"}},
      'D',
      "TSFMaturityConfirmManage",
      "sfContinuePic",
      "SFHGCONTINUECONFIRM",
      "请选择一条续作合约数据！",
  });
  return spec;
}

TSFMaturityConfirmManage::TSFMaturityConfirmManage(QWidget* owner) : TInboxForm(Spec(), owner) {}
