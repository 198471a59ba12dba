/*
 * Builds one table of variants, four kinds of declaration each for the member and the participant
 * side, from which the windows take their keys, captions, command numbers and columns. Variant
 * starts from put-back defaults and overrides them by kind, and Meta turns the column differences
 * into the grid's definition. The table is built on first use and then stays unchanged, so
 * pointers from FindBondholderVariant remain valid while the program runs.
 */
#include "Bondholder.h"

#include <algorithm>

#include "BondLists.h"
#include "HttpParameter.h"
#include "StockString.h"
#include "TextFields.h"

namespace {

// Variant fills this by position, so the order of the members must match its brace lists. The last
// three flags are easily swapped there without a compile error.
struct Columns {
  AnsiString code, codeCaption, volume, price;
  bool codeHidden, priceHidden, type;
};

// A hidden code or price column stays in the definition with Visible="false", whereas TYPE is left
// out entirely when its flag is false.
AnsiString Meta(const Columns& c, bool cp) {
  auto column = [](const AnsiString& name, const AnsiString& caption, const AnsiString& attrs) {
    return "<" + name + " " + attrs + ">" + caption + "</" + name + ">";
  };
  const AnsiString centred = "Align=\"center\" Width=\"80\"", number = "Type=\"number\" Align=\"right\" Width=\"100\"";
  AnsiString m = "<Meta>";
  m += column("DATE", "申报日期", "Type=\"date\" " + centred) + column("TIME", "申报时间", centred);
  m += column("BOND_ID", "证券代码", centred) + column("BOND_NAME", "证券简称", centred);
  m += column(c.code, c.codeCaption, centred + (c.codeHidden ? " Visible=\"false\"" : ""));
  m += column("VOLUMN", c.volume, number);
  m += column("PRICE", c.price, number + (c.priceHidden ? " Visible=\"false\"" : ""));
  m += column("ACCOUNTID", "证券账户", centred) + column("FIRM", cp ? "交易单元号" : "交易席位", centred);
  m += column("TRADER", "交易员代码", "Align=\"center\" Width=\"90\"");
  if (c.type) m += column("TYPE", "申报类型", "Align=\"center\" Width=\"90\"");
  m += column("ORDERNO", "申报编号", "Type=\"number\" Align=\"right\" Width=\"80\" PK=\"ORDERNO\"");
  return m + "</Meta>";
}

BondholderVariant Variant(BondholderKind kind, bool cp) {
  const AnsiString s = cp ? "CP" : "";
  const AnsiString unit = cp ? "千元面额" : "手";
  // Filled by position: the three zeros are the query, declaration and cancel numbers, 15 and 16
  // the security-list items for code and price, and the second cp sets typedAccount. The empty
  // texts and zeros are replaced for each kind below.
  BondholderVariant v{kind, cp, "", "", "", "", 0, 0, 0, "", "HSCODE", 15, 16, "回售", "", "", unit, unit,
                      cp, 472};
  // A put-back and its cancellation differ only in their names, numbers and quantity heading.
  struct Numbers {
    int query, declaration, cancel;
  };
  // Works on v by reference and composes the keys: "Cancel" on the participant side gives
  // "HSCancelStockManageCP" and "HSCancelStockInputCP".
  auto putBack = [&](const AnsiString& key, const AnsiString& word, Numbers n, const AnsiString& qtyHeading,
                     const AnsiString& qtyLabel) {
    v.listKey = "HS" + key + "StockManage" + s, v.inputKey = "HS" + key + "StockInput" + s;
    v.listCaption = "债券回售" + word + "申报", v.inputCaption = "债券回售" + word + "录入";
    v.query = n.query, v.declaration = n.declaration, v.cancel = n.cancel;
    // The participant side hides the code column, and a non-empty word, as the cancellation
    // passes, hides the price column.
    v.meta = Meta({"HSCODE", cp ? "回售批次号" : "回售代码", qtyHeading, "回售价格(元)", cp, !word.empty(), false}, cp);
    v.codeLabel = cp ? "回售批次号" : "回售代码", v.qtyLabel = qtyLabel;
  };
  switch (kind) {
    case BondholderKind::PutBack:
      putBack("", "", {3135, 1168, 1169}, cp ? "回售数量(千元面额)" : "回售数量(手)", "回售数量    ");
      break;
    case BondholderKind::PutBackCancel:
      putBack("Cancel", "撤销", {3166, 1212, 1213}, cp ? "回售撤销数量" : "回售撤销数量(手)", "回售撤销数量");
      break;
    case BondholderKind::Conversion:
      v.listKey = "ToStockManage" + s, v.inputKey = "ToStockInput" + s;
      v.listCaption = "双非可转债转股申报", v.inputCaption = "双非可转债转股录入";
      v.query = 3161, v.declaration = 1208, v.cancel = 1209;
      v.meta = Meta({"HSCODE", cp ? "转股状态" : "转股代码", cp ? "转股数量(千元面额)" : "转股数量(手)",
                     "转股价格(元)", false, false, true},
                    cp);
      // Conversions read their code and price from other items of the security list than the
      // put-back defaults 15 and 16.
      v.codeItem = 22, v.priceItem = 23, v.word = "转股";
      v.codeLabel = cp ? "转股状态" : "转股代码", v.qtyLabel = "转股数量    ";
      // Overrides the default taken from cp, so the account is typed on the member side too.
      v.typedAccount = true;
      v.width = cp ? 486 : 472;
      break;
    case BondholderKind::Exchange:
      // The member's list key does not follow the pattern of the others, and the entry key has a
      // small "i" in "input"; both must stay as spelled to match the keys used elsewhere.
      v.listKey = cp ? "ExchangeStockManageCP" : "EXCHANGSTOCK", v.inputKey = "ExchangeStockinput" + s;
      v.listCaption = "可交换债换股申报", v.inputCaption = "可交换债换股申报录入";
      // Cancel 0 means that the list offers no cancellation for this kind.
      v.query = 3133, v.declaration = 1167, v.cancel = 0;
      v.meta = Meta({"HGCODE", cp ? "换股状态" : "换股代码", cp ? "换股数量(千元面额)" : "换股数量(手)",
                     "换股价格(元)", false, false, false},
                    cp);
      v.codeField = "HGCODE", v.codeItem = 13, v.priceItem = 14, v.word = "换股";
      v.codeLabel = cp ? "换股状态" : "换股代码", v.qtyLabel = "换股数量    ";
      break;
  }
  return v;
}

}  // namespace

const std::vector<BondholderVariant>& BondholderVariants() {
  // A function-local static is initialised once, even when threads call at the same time. The
  // order is kind by kind, member side before participant side.
  static const std::vector<BondholderVariant> all = [] {
    std::vector<BondholderVariant> v;
    for (BondholderKind k :
         {BondholderKind::PutBack, BondholderKind::PutBackCancel, BondholderKind::Conversion, BondholderKind::Exchange})
      for (bool cp : {false, true}) v.push_back(Variant(k, cp));
    return v;
  }();
  return all;
}

const BondholderVariant* FindBondholderVariant(const AnsiString& key) {
  // List and entry keys share one search, so a key must be unique across both columns of the
  // table.
  for (const BondholderVariant& v : BondholderVariants())
    if (v.listKey == key || v.inputKey == key) return &v;
  return nullptr;
}

std::vector<AnsiString> BondholderBondEntries() {
  // This list names what is left out, so a product code unknown here is offered, the opposite of
  // AuctionBondEntries.
  static const AnsiString excluded[] = {"10", "23", "05", "11", "12"};
  return ListedSecurityEntries([](const AnsiString& product) {
    return std::find(std::begin(excluded), std::end(excluded), product) == std::end(excluded);
  });
}
