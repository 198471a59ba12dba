/*
 * Describes the grid of open tri-party contracts and the manager window around it, by adapting the
 * shared post-trade definitions. The topUp flag passes through SFContractSpec to the columns
 * alone.
 */
#include "SFContracts.h"

#include "SFPostTrade.h"

AnsiString SFContractMeta(bool topUp) {
  if (topUp) {
    std::vector<int> widths = SFContractWidths();
    // The widths are a copy, so widening the column at index 30 leaves the exchange manager's grid
    // alone. The index counts from 0 and must follow the column if the order changes.
    widths[30] = 170;  // ZHGSETTLE
    return SFContractMeta({"OPERATE_TYPE"}, false, {}, widths);
  }
  return SFContractMeta({"OPERATE_TYPE"}, false,
                        {{"TAKE_DATE", "实际占款天数"},
                         {"B_NAME", "正回购方证券账户名称"},
                         {"B_INVESTOR", "正回购方方投资者名称"},
                         {"S_NAME", "逆回购方证券账户名称"}});
}

ReplyLayout SFContractLayout() { return SFContractLayout(false); }

ManageSpec SFContractSpec(const AnsiString& caption, const AnsiString& entryCaption, const AnsiString& entryKey,
                          TWindowCreator entryCreator, bool topUp) {
  ManageSpec m = SFPostTradeSpec(caption, "列表中为未到期三方回购", entryCaption, "请选择一条合约记录！", entryKey,
                                 std::move(entryCreator));
  m.list.meta = SFContractMeta(topUp);
  m.declarations = false;
  return m;
}
