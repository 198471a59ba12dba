/*
 * Shows one settlement result without querying: the constructor ties each edit to a record field,
 * and LoadRecord empties the form, fills it from the record and lists the pledged bonds packed
 * into BOND_NUM.
 */
#include "Frmsfduplesettleview.h"

#include "SFShapes.h"
#include "XmlDom.h"
#include "XmlGrid.h"

namespace {
const char kMeta[] =
    "<Meta><STOCK_CODE Align=\"center\" Width=\"110\">质押券代码</STOCK_CODE>"
    "<STOCK_NUM Type=\"number\" Align=\"center\" Width=\"120\">质押数量(手)</STOCK_NUM>"
    "<NO PK=\"NO\" Type=\"number\" Visible=\"false\">编号</NO></Meta>";
int CollateralRowNumber = 0;  // for the life of the program: the numbers never repeat
}  // namespace

TSFDupleSettleView::TSFDupleSettleView(QWidget* owner) : TSFRecordView(owner, "三方回购交收质押券明细查看", 620, 560) {
  Name = Edit("Name", "正回购交易商", "ZHGSUPPNAME");
  COMPANY = Edit("COMPANY", "逆回购交易商", "YHGSUPPNAME");
  edtTRADERID = Edit("edtTRADERID", "正回购交易员代码", "ZHGTRADER");
  TRADERID = Edit("TRADERID", "逆回购交易员代码", "YHGTRADER");
  ACCOUNTID = Edit("ACCOUNTID", "正回购证券账户", "ZHGACCOUNT");
  CODE = Edit("CODE", "逆回购证券账户", "YHGACCOUNT");
  FIRMID = Edit("FIRMID", "正回购交易单元", "ZHGPBU");
  dlNO = Edit("dlNO", "逆回购交易单元", "YHGPBU");
  DATELIMIT = Edit("DATELIMIT", "回购期限", "DATELIMIT");
  RATIO = Edit("RATIO", "回购利率(%)", "RATE");
  edtFirstAmount = Edit("edtFirstAmount", "回购金额", "FIRST_SUM");
  edtInterest = Edit("edtInterest", "回购利息", "BQJSLX");
  zhgsum = Edit("zhgsum", "买方实际交收金额", "ZHGSUM");
  ENDAMOUNT = Edit("ENDAMOUNT", "到期结算金额", "DQJS_SUM");
  SettleNo = Edit("SettleNo", "交收编号", "SETTLE_NO");
  yhgsum = Edit("yhgsum", "卖方实际交收金额", "YHGSUM");
  // Date boxes are created without a field name; LoadRecord names their fields instead, in the
  // order the boxes are created, so DATE belongs to this one.
  DEAL_DATE = Date("DEAL_DATE", "成交日");
  SettleFirst = Edit("SettleFirst", "首次交收时间", "SETTLE_FIRST");
  edtHGEndDate = Date("edtHGEndDate", "回购到期日");
  SettleEnd = Edit("SettleEnd", "最后交收时间", "SETTLE_END");
  LIMIT_DATE = Date("LIMIT_DATE", "到期结算日");
  AddGrid(kMeta);
}

void TSFDupleSettleView::LoadRecord(const AnsiString& r) {
  // Emptied first: a date that does not convert leaves nothing of another result.
  Clear();
  Fill(r, "DATE", "HGEND_DATE", "HG_BEGINDATE");
  // Two values fit the columns STOCK_CODE and STOCK_NUM; the key NO comes from the counter, so
  // rows of results shown one after another don't share a key.
  ShowBonds(SFCollateralLines(GetRootAttribute(r, "BOND_NUM", ""), CollateralRowNumber, 2, ","));
}
