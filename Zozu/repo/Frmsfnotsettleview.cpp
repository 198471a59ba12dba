#include "Frmsfnotsettleview.h"

#include <QDate>
#include <QGridLayout>
#include <QVBoxLayout>

#include "Controls.h"
#include "SFShapes.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"

using namespace Qt::StringLiterals;

namespace {
const char kMeta[] =
    "<Meta><STOCK_CODE Align=\"center\" Width=\"110\">质押券代码</STOCK_CODE>"
    "<STOCK_NUM Type=\"number\" Align=\"center\" Width=\"120\">质押数量(手)</STOCK_NUM>"
    "<ACCOUNT Type=\"number\" Align=\"right\" Width=\"130\">专户账号</ACCOUNT>"
    "<D_SUM Type=\"number\" Align=\"right\" Width=\"130\">担保价值(元)</D_SUM>"
    "<NO PK=\"NO\" Type=\"number\" Visible=\"false\">编号</NO></Meta>";
int PledgeRowNumber = 0;  // for the life of the program: the numbers never repeat
const QDate kEmptyDate(1900, 1, 1);
}  // namespace

TSFNotSettleView::TSFNotSettleView(QWidget* owner) : TKitForm(owner, "未结算查询", 760, 640) {
  btn_commit->hide();
  btn_close->hide();
  QGridLayout* grid = FieldGrid(Body);
  int cell = 0;
  auto edit = [&](const char* name, const char* label, const char* field) {
    auto* e = new TbsSkinEdit(ImagePanel1, name);
    e->setEnabled(false);
    PlaceField(grid, 2, cell, label, e);
    fields_.push_back({e, field});
    return e;
  };
  auto date = [&](const char* name, const char* label) {
    auto* d = new TbsSkinDateEdit(ImagePanel1, name);
    d->setDisplayFormat(u"yyyy-MM-dd"_s);
    d->SetDate(kEmptyDate);
    d->setEnabled(false);
    PlaceField(grid, 2, cell, label, d);
    return d;
  };
  Name = edit("Name", "正回购交易商", "COMPANYNAME");
  COMPANY = edit("COMPANY", "逆回购交易商", "S_COMPANYNAME");
  edtTRADERID = edit("edtTRADERID", "正回购交易员代码", "B_TRADER");
  TRADERID = edit("TRADERID", "逆回购交易员代码", "S_TRADER");
  ACCOUNTID = edit("ACCOUNTID", "正回购证券账户", "B_ACCOUNTID");
  SACCOUNTID = edit("SACCOUNTID", "逆回购证券账户", "S_ACCOUNTID");
  ACCOUNTNAME = edit("ACCOUNTNAME", "正回购账户名称", "B_NAME");
  SACCOUNTNAME = edit("SACCOUNTNAME", "逆回购账户名称", "S_NAME");
  FIRMID = edit("FIRMID", "正回购交易单元", "B_FIRMID");
  SFIRMID = edit("SFIRMID", "逆回购交易单元", "S_FIRMID");
  edtInvest = edit("edtInvest", "正回购投资者名称", "B_INVESTER");
  SedtInvest = edit("SedtInvest", "逆回购投资者名称", "S_INVESTER");
  edtProduct = edit("edtProduct", "正回购产品委托人", "B_PRODUCTER");
  SedtProduct = edit("SedtProduct", "逆回购产品委托人", "S_PRODUCTER");
  edtLimit = edit("edtLimit", "正回购杠杆运作限制", "B_LIMIT");
  SedtLimit = edit("SedtLimit", "逆回购杠杆运作限制", "S_LIMIT");
  DATELIMIT = edit("DATELIMIT", "回购期限(天)", "HG_TERM");
  DEAL_DATE = date("DEAL_DATE", "成交日");
  edtHGEndDate = date("edtHGEndDate", "回购到期日");
  LIMIT_DATE = date("LIMIT_DATE", "到期结算日");
  TAKE_DATE = edit("TAKE_DATE", "实际占款天数(天)", "TAKE_DATE");
  RATIO = edit("RATIO", "回购利率(%)", "HG_RATE");
  edtFirstAmount = edit("edtFirstAmount", "回购金额(元)", "HG_CHENGJIAO");
  edtInterest = edit("edtInterest", "参考回购利息(元)", "INTEREST");
  ENDAMOUNT = edit("ENDAMOUNT", "到期结算金额(元)", "SETTLE_AMOUNT");
  edtSettle = edit("edtSettle", "违约后担保品是否由质权人处置", "ZHGSETTLE");
  edtSettleAmount = edit("edtSettleAmount", "担保价值合计(元)", "ALLVALUE");
  TYPE = edit("TYPE", "已操作类型", "OPERATE_TYPE");
  STATUS = edit("STATUS", "到期状态", "MATURE_STATUS");
  dlNO = edit("dlNO", "成交编号", "EXEC_NO");
  USER = edit("USER", "质权人名称", "USER_NAME");
  CODE = edit("CODE", "交收编号", "CODE");
  edtMemo = edit("edtMemo", "补充约定", "OLDMEMO");
  Baskets = std::make_unique<TSFBasketBoxes>(ImagePanel1, SFBaskets());
  Baskets->Group->setObjectName(u"GroupBox1"_s);
  Baskets->SetEnabled(false);
  Body->addWidget(Baskets->Group);
  XMLGrid1 = new TXMLGrid(ImagePanel1);
  XMLGrid1->setObjectName(u"XMLGrid1"_s);
  XMLGrid1->SetFixedRows(1);
  XMLGrid1->SetSort(true);
  XMLGrid1->LoadDefinition(kMeta);
  Body->addWidget(XMLGrid1, 1);
}

TSFNotSettleView::~TSFNotSettleView() = default;

void TSFNotSettleView::LoadRecord(const AnsiString& r) {
  // Emptied first: a date that does not convert leaves nothing of another contract.
  for (auto& [e, field] : fields_) e->SetText("");
  for (TbsSkinDateEdit* d : {DEAL_DATE, edtHGEndDate, LIMIT_DATE}) d->SetDate(kEmptyDate);
  Baskets->Tick("");
  XMLGrid1->Clear();
  auto at = [&](const char* name) { return GetRootAttribute(r, name, ""); };
  const QDate deal = SFDate(GetNthField(Trim(at("EXEC_DATE")), " ", 1));
  const QDate maturity = SFDate(GetNthField(Trim(at("MATURITY_DATE")), " ", 1));
  const QDate end = SFDate(GetNthField(Trim(at("END_DATE")), " ", 1));
  for (auto& [e, field] : fields_) e->SetText(Trim(GetRootAttribute(r, field, "")));
  DEAL_DATE->SetDate(deal);
  edtHGEndDate->SetDate(maturity);
  LIMIT_DATE->SetDate(end);
  Baskets->Tick(at("BASKET"));
  AnsiString rows, rest = at("COMBINATION");
  for (size_t star = rest.find('*'); star != AnsiString::npos; star = rest.find('*')) {
    const AnsiString item = rest.substr(0, star);
    rest.erase(0, star + 1);
    AnsiString line;
    for (int n = 1; n <= 4; ++n) line += Trim(GetNthField(item, "`", n)) + "~";
    rows += XMLGrid1->FieldsToRecord(line + std::to_string(++PledgeRowNumber));
  }
  XMLGrid1->AppendRecords("<Root>" + rows + "</Root>", false);
}
