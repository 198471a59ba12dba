/*
 * Builds a window with two lists, auctions above and own bids below, and holds the checks on a
 * bid's price and fields. DeskSpec turns the desk's description into the spec of the base form,
 * and the constructor adds the second list with a refresh button of its own. The lists load
 * separately, the upper through Refresh and the lower through TeButton2Click. A double click or 申报
 * passes the current auction's record to OpenBid, which a derived desk must supply.
 */
#include "AuctionBidDesk.h"

#include <QHBoxLayout>

#include "BondLists.h"
#include "EntryChecks.h"
#include "FloatFormat.h"
#include "Validators.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "XmlGrid.h"

namespace {

TAuctionBidDesk& Self(TListForm& f) { return static_cast<TAuctionBidDesk&>(f); }

ListSpec DeskSpec(const AuctionDeskSpec& d) {
  ListSpec s;
  s.caption = d.caption;
  s.width = 900;
  s.height = 520;
  s.meta = d.upperMeta;
  // The kind is not set here; RequestText supplies it, so a desk of kind "2" asks for 3201
  // followed by 2.
  s.query.request = {3201, "", servlet::kQuery, false};
  s.query.fieldRows = true;
  s.showOnLoad = false;
  s.buttonsOnTop = true;
  // The left names are columns of AuctionColumns, so a column renamed there must be renamed here
  // too.
  s.captions = {{"DIR", "QUOTE_DIRECTION"}, {"AUCTIONWAY", "AUCTION_WAY"}, {"STATUS", "AUCTION_STATUS"},
                {"MODE", "PAIR_SETTLEMODE"}};
  s.buttons = {
      {"TeThemeButton1", "申报(&N)", "", false, "",
       [](TListForm& f, const AnsiString&) { Self(f).TeThemeButton1Click(nullptr); }},
      {"TeButton1", "刷新(&R)", "", false, "", [](TListForm& f, const AnsiString&) { Self(f).TeButton1Click(nullptr); }},
  };
  return s;
}

}  // namespace

// bestPriceField becomes both the opening and the closing tag, so it must be a valid XML name;
// companyCaption goes in unescaped and must hold no markup characters.
AnsiString AuctionColumns(const AnsiString& companyCaption, const AnsiString& bestPriceField) {
  return "<Meta><DATE Type=\"date\" Align=\"center\" Width=\"100\">竞买预约日</DATE>"
         "<ORDERNO Type=\"number\" Align=\"center\">竞买编号</ORDERNO>"
         "<AUCTIONWAY Align=\"center\" Width=\"110\">竞买方式</AUCTIONWAY>"
         "<DIR Align=\"center\" Visible=\"false\">买卖方向</DIR><BONDID Align=\"center\" Width=\"90\">证券代码</BONDID>"
         "<BOND_NAME Align=\"center\" Width=\"90\">证券名称</BOND_NAME>"
         "<QTY Type=\"number\" Align=\"center\" Width=\"90\">数量</QTY>"
         "<PRICE Type=\"number\" Align=\"center\" Width=\"90\">价格</PRICE>"
         "<SETTLEDATE Type=\"date\" Align=\"center\" Width=\"90\">竞买申报日</SETTLEDATE>"
         "<COMPANY Align=\"center\" Width=\"90\">" +
         companyCaption +
         "</COMPANY><TRADER Align=\"center\" Width=\"90\">交易员</TRADER>"
         "<STATUS Align=\"center\">状态</STATUS><MODE Align=\"center\">结算方式</MODE>"
         "<NUM Align=\"center\" Visible=\"false\">当前笔数</NUM><" +
         bestPriceField + " Align=\"center\" Visible=\"false\">最优价格</" + bestPriceField +
         "><NO PK=\"NO\" Align=\"center\" Visible=\"false\">记录编号</NO></Meta>";
}

// The base is built from the caller's spec because desk_ does not exist yet; the copy serves
// RequestText and the loads of the own bids later.
TAuctionBidDesk::TAuctionBidDesk(const AuctionDeskSpec& spec, QWidget* owner)
    : TListForm(DeskSpec(spec), owner), desk_(spec) {
  auto* heading = new TLabel(ImagePanel1, "bsSkinStdLabel1");
  heading->SetCaption("列表中为当日市场发起的竞买");
  Body->insertWidget(0, heading);
  Grid->OnDblClick = [this](TXMLGrid*, int, int, const AnsiString&) {
    Guard(this, [this] { TeThemeButton1Click(nullptr); });
  };
  XMLGrid2 = AddSecondList(*this, "XMLGrid2", desk_.lowerMeta, "列表中为竞买应价申报", &LowerBar);
  TeButton2 = new TbsSkinButton(ImagePanel1, "TeButton2");
  TeButton2->SetCaption("刷新(&R)");
  TeButton2->OnClick = [this](QObject* s) { Guard(this, [&] { TeButton2Click(s); }); };
  LowerBar->addWidget(TeButton2);
}

void TAuctionBidDesk::TeButton1Click(QObject*) {
  Refresh();
  TeButton2Click(nullptr);
}

void TAuctionBidDesk::TeButton2Click(QObject*) {
  // A failure is shown here and not passed on, so the caller carries on with the auctions it has
  // loaded.
  try {
    LoadRows(http, XMLGrid2, std::to_string(desk_.ownBids));
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

void TAuctionBidDesk::TeThemeButton1Click(QObject*) {
  const AnsiString record = CurrentRecordOf(Grid);
  if (record.empty()) {
    ShowInfoOwned(this, "请选择一条记录！");
    return;
  }
  OpenBid(record);
}

void CheckPriceOnExit(const AnsiString& price) {
  long double v = 0;
  CheckInput(TryStrToFloat(price, v), price + "不是正确的数值！");
  const float single = static_cast<float>(v);
  const size_t dot = price.find('.');
  // Decimals are counted in the text, trailing zeros included: "99.125" gives 6 - 2 - 1 = 3 and
  // passes, "99.1250" gives 4 and fails.
  if (dot != AnsiString::npos)
    CheckInput(single > 0 && price.size() - dot - 1 <= 3, "价格必须大于零,并且小数点后最多为3位");
  else
    CheckInput(single > 0, "价格必须大于零!");
}

void CheckBidFields(const AnsiString& qty, const AnsiString& price, const AnsiString& account, const AnsiString& unit) {
  CheckNotEmpty(qty, "请输入数量！");
  CheckNotEmpty(price, "请输入价格！");
  CheckNotEmpty(account, "请输入证券账户！");
  CheckNotEmpty(unit, "交易单元号不能为空！");
  // The forms are checked last, so an empty account or unit is reported as missing and not as
  // malformed.
  CheckAccountId(account);
  CheckTradingUnit(unit);
}

void CheckBidPrice(const AnsiString& price, const AnsiString& floor) {
  long double p = 0, least = 0;
  CheckInput(TryStrToFloat(price, p), "价格" + price + "不是正确的数值！");
  TryStrToFloat(Trim(floor), least);
  // Compared before the narrowing to single precision; a price equal to the floor passes.
  CheckInput(p >= least, "价格不得低于底价！");
  const float single = static_cast<float>(p);
  // The narrowing can round up to the limit: 999.99999 becomes 1000 as a float and fails here,
  // while 999.999 stays below it.
  CheckInput(single > 0 && single < 1000, "价格必须是在0-1000之间！");
  const size_t dot = price.find('.');
  if (dot != AnsiString::npos)
    CheckInput(single > 0 && price.size() - dot - 1 <= 3, "价格大于零,并且小数点后最多为3位小数！");
}
