/*
 * Shows one unsettled tri-party repo contract read-only, the two sides in paired fields, with its
 * baskets and pledged bonds. The constructor ties most fields to an attribute of the record, and
 * LoadRecord then fills them through the base class's Fill. The dates, the baskets and the bond
 * grid need steps of their own there. The attribute names are those of the columns in the
 * unsettled query, whose records arrive here.
 */
#include "Frmsfnotsettleview.h"

#include <QVBoxLayout>

#include "Controls.h"
#include "SFShapes.h"
#include "XmlDom.h"

using namespace Qt::StringLiterals;

namespace {
const char kMeta[] =
    "<Meta><STOCK_CODE Align=\"center\" Width=\"110\">质押券代码</STOCK_CODE>"
    "<STOCK_NUM Type=\"number\" Align=\"center\" Width=\"120\">质押数量(手)</STOCK_NUM>"
    "<ACCOUNT Type=\"number\" Align=\"right\" Width=\"130\">专户账号</ACCOUNT>"
    "<D_SUM Type=\"number\" Align=\"right\" Width=\"130\">担保价值(元)</D_SUM>"
    "<NO PK=\"NO\" Type=\"number\" Visible=\"false\">编号</NO></Meta>";
// LoadRecord hands this counter to SFCollateralLines for the rows' hidden key column NO.
int PledgeRowNumber = 0;  // for the life of the program: the numbers never repeat
}  // namespace

// The third argument of a field is the attribute it shows. The seller's names start with S_ and
// the other side's with B_, except COMPANYNAME, which has no prefix.
TSFNotSettleView::TSFNotSettleView(QWidget* owner) : TSFRecordView(owner, "未结算查询", 760, 640) {
  Name = Edit("Name", "正回购交易商", "COMPANYNAME");
  COMPANY = Edit("COMPANY", "逆回购交易商", "S_COMPANYNAME");
  edtTRADERID = Edit("edtTRADERID", "正回购交易员代码", "B_TRADER");
  TRADERID = Edit("TRADERID", "逆回购交易员代码", "S_TRADER");
  ACCOUNTID = Edit("ACCOUNTID", "正回购证券账户", "B_ACCOUNTID");
  SACCOUNTID = Edit("SACCOUNTID", "逆回购证券账户", "S_ACCOUNTID");
  ACCOUNTNAME = Edit("ACCOUNTNAME", "正回购账户名称", "B_NAME");
  SACCOUNTNAME = Edit("SACCOUNTNAME", "逆回购账户名称", "S_NAME");
  FIRMID = Edit("FIRMID", "正回购交易单元", "B_FIRMID");
  SFIRMID = Edit("SFIRMID", "逆回购交易单元", "S_FIRMID");
  edtInvest = Edit("edtInvest", "正回购投资者名称", "B_INVESTER");
  SedtInvest = Edit("SedtInvest", "逆回购投资者名称", "S_INVESTER");
  edtProduct = Edit("edtProduct", "正回购产品委托人", "B_PRODUCTER");
  SedtProduct = Edit("SedtProduct", "逆回购产品委托人", "S_PRODUCTER");
  edtLimit = Memo("edtLimit", "正回购杠杆运作限制", "B_LIMIT");
  SedtLimit = Memo("SedtLimit", "逆回购杠杆运作限制", "S_LIMIT");
  DATELIMIT = Edit("DATELIMIT", "回购期限(天)", "HG_TERM");
  // The three date fields name no attribute; LoadRecord passes the names EXEC_DATE, MATURITY_DATE
  // and END_DATE to Fill instead.
  DEAL_DATE = Date("DEAL_DATE", "成交日");
  edtHGEndDate = Date("edtHGEndDate", "回购到期日");
  LIMIT_DATE = Date("LIMIT_DATE", "到期结算日");
  TAKE_DATE = Edit("TAKE_DATE", "实际占款天数(天)", "TAKE_DATE");
  RATIO = Edit("RATIO", "回购利率(%)", "HG_RATE");
  edtFirstAmount = Amount("edtFirstAmount", "回购金额(元)", "HG_CHENGJIAO");
  edtInterest = Edit("edtInterest", "参考回购利息(元)", "INTEREST");
  ENDAMOUNT = Amount("ENDAMOUNT", "到期结算金额(元)", "SETTLE_AMOUNT");
  edtSettle = Edit("edtSettle", "违约后担保品是否由质权人处置", "ZHGSETTLE");
  edtSettleAmount = Amount("edtSettleAmount", "担保价值合计(元)", "ALLVALUE");
  TYPE = Edit("TYPE", "已操作类型", "OPERATE_TYPE");
  STATUS = Edit("STATUS", "到期状态", "MATURE_STATUS");
  dlNO = Edit("dlNO", "成交编号", "EXEC_NO");
  USER = Edit("USER", "质权人名称", "USER_NAME");
  CODE = Edit("CODE", "交收编号", "CODE");
  edtMemo = Memo("edtMemo", "补充约定", "OLDMEMO");
  Baskets = std::make_unique<TSFBasketBoxes>(ImagePanel1, SFBaskets());
  Baskets->Group->setObjectName(u"GroupBox1"_s);
  // The boxes only display the contract's baskets, so the user cannot tick them.
  Baskets->SetEnabled(false);
  Body->addWidget(Baskets->Group);
  AddGrid(kMeta);
}

// Defined here, where SFShapes.h is included, because destroying the basket boxes needs their
// complete type.
TSFNotSettleView::~TSFNotSettleView() = default;

// Can be called again on a window that is already open, each call replacing the contract shown.
void TSFNotSettleView::LoadRecord(const AnsiString& r) {
  // Emptied first: a date that does not convert leaves nothing of another contract.
  Clear();
  Baskets->Tick("");
  Fill(r, "EXEC_DATE", "MATURITY_DATE", "END_DATE");
  Baskets->Tick(GetRootAttribute(r, "BASKET", ""));
  // COMBINATION packs all pledged bonds into one text, which is split into grid rows; a record
  // without it passes the empty text.
  ShowBonds(SFCollateralLines(GetRootAttribute(r, "COMBINATION", ""), PledgeRowNumber, 4));
}
