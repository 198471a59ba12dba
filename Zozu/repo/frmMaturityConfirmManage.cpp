/*
 * Configures the inbox for incoming rollover declarations: one InboxSpec ties the columns,
 * captions and pushed kind to TMaturityConfirm as the answering form. The column keys are also the
 * attribute names its LoadRecord reads, so renaming one here without the other leaves a field
 * blank there.
 */
#include "frmMaturityConfirmManage.h"

#include "frmMaturityConfirm.h"

const InboxSpec& TMaturityConfirmManage::Spec() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid for every caller.
  static const InboxSpec spec = KeepingLeftRecord(PostTradeInbox<TMaturityConfirm>({
      "到期续做确认",
      1076,
      572,
      {
          {"DIR", "回购方向"},
          {"NRATE", "新回购利率(%)", true, true},
          {"NDATELIMIT", "新回购期限(天)", true, true},
          {"YHG_TRADERNAME", "对手方交易员"},
          {"YHG_SUPPNAME", "对手方债券交易参与人"},
          {"NHG_FIRSTDATE", "新首次结算日", true, true},
          {"NHG_MATUREDATE", "新回购到期日"},
          {"NHG_ENDDATE", "新到期结算日"},
          {"NHG_ACTUAL_DATE", "新实际占款天数", true, true},
          {"BOND_ID", "质押券代码"},
          {"BOND_NUM", "质押数量"},
          {"NHG_RATIO", "新折算比例（%）", true, true},
          {"NHG_CHENGJIAO", "新成交金额"},
          {"NINTEREST", "新应计利息"},
          {"NSETTLE_AMOUNT", "新到期结算金额"},
          {"CLAUSE", "补充条款"},
          {"ODEAL_DATE", "原成交日期"},
          {"OEXEC_NO", "原成交编号"},
          {"ACCOUNT", "证券账户"},
          {"SEAT", "交易单元"},
          {"TYPE", "到期续做类型"},
          {"HG_ORDERNO", "订单编号", true, true},
          {"REQUESTNO", "要约号", true, true},
          {"NAME", "账户名称"},
      },
      {{"DIR", "BOND_DIR_HG"}, {"TYPE", "HG_CONTINUE_TYPE"}},
      'X',
      "TMaturityConfirmManage",
      "hgContinuePic",
      "HGCONTINUECONFIRM",
      "请选择一条续作合约数据！",
  }));
  return spec;
}

TMaturityConfirmManage::TMaturityConfirmManage(QWidget* owner) : TInboxForm(Spec(), owner) {}
