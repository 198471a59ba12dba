/*
 * Describes the inbox of exchange declarations and hands that description to the general inbox
 * form, with TExchangeConfirm as the window that answers a record.
 */
#include "frmExchangeQuoteConfirmManage.h"

#include "frmExchangeConfirm.h"

const InboxSpec& TExchangeQuoteConfirmManage::Spec() {
  // Built on the first call and kept until the program ends. The constructor passes it to the base
  // class before this object is complete, so it cannot be an ordinary member.
  static const InboxSpec spec = KeepingLeftRecord(PostTradeInbox<TExchangeConfirm>({
      "换券申报确认",
      1110,
      633,
      InboxColumns({
          .own = {
              {"NBOND_ID", "新质押券代码"},
              {"NBOND_NUM", "新质押数量"},
              {"NHG_RATIO", "新折算比例（%）", true, true},
              {"NHG_CHENGJIAO", "新成交金额"},
              {"INTEREST", "应计利息"},
              {"SETTLE_AMOUNT", "到期结算金额"},
              {"CLAUSE", "补充条款"},
              {"NBOND_ACCOUNTS", "新质押券面值总额", true, true},
          },
          .last = {
              {"OBOND_ID", "原质押券代码"},
              {"OHG_CHENGJIAO", "原成交金额"},
          },
      }),
      {{"DIR", "BOND_DIR_HG"}},
      'H',
      "TExchangeQuoteConfirmManage",
      "hgExchangePic",
      "HGEXCHANGECONFIRM",
  }));
  return spec;
}

TExchangeQuoteConfirmManage::TExchangeQuoteConfirmManage(QWidget* owner) : TInboxForm(Spec(), owner) {}
