/*
 * Describes the inbox for incoming exchange requests and hands that description to TInboxForm.
 * PostTradeInbox ties it to TSFExchangeConfirm as the form for the answer; the constructor adds
 * nothing of its own.
 */
#include "Frmsfexchangequoteconfirmmanage.h"

#include "Frmsfexchangeconfirm.h"
#include "PostTradeConfirm.h"

const InboxSpec& TSFExchangeQuoteConfirmManage::Spec() {
  // Built on the first call and kept for the life of the program, so the reference handed to
  // TInboxForm stays valid. The widths go by position, so a changed column means changing its
  // width too.
  static const InboxSpec spec = PostTradeInbox<TSFExchangeConfirm>({
      "三方回购换券申报确认",
      1110,
      633,
      WithWidths(InboxColumns({
          .own = {
              {"NBOND_ID", "换入质押券代码"},
              {"NBOND_NUM", "换入质押数量"},
              {"NHG_CHENGJIAO", "回购金额"},
              {"INTEREST", "应计利息", false, false, false},
              {"SETTLE_AMOUNT", "到期结算金额", false, false, false},
              {"BASKET", "篮子编码"},
              {"CLAUSE", "补充约定", false, false, false},
          },
          .last = {
              {"OBOND_ID", "换出质押券代码"},
              {"OHG_CHENGJIAO", "换出质押券数量"},
              {"OALLVALUE", "换出担保价值合计", true, true},
          },
          .offerShown = false,
      }),
                 {60, 90, 90, 110, 110, 110, 90, 90, 90, 90, 90, 90, 90, 90, 110, 110, 110, 110, 110, 110, 100, 100, 90, 90, 90}),
      {{"DIR", "BOND_DIR_HG"}},
      'J',
      "TSFExchangeQuoteConfirmManage",
      "sfExchangePic",
      "SFHGEXCHANGECONFIRM",
  });
  return spec;
}

TSFExchangeQuoteConfirmManage::TSFExchangeQuoteConfirmManage(QWidget* owner) : TInboxForm(Spec(), owner) {}
