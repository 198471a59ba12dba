#include "Frmsfduplesettleview.h"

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
    "<NO PK=\"NO\" Type=\"number\" Visible=\"false\">编号</NO></Meta>";
int CollateralRowNumber = 0;  // for the life of the program: the numbers never repeat
}  // namespace

TSFDupleSettleView::TSFDupleSettleView(QWidget* owner) : TKitForm(owner, "三方回购交收质押券明细查看", 620, 560) {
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
    d->SetDate(QDate(1900, 1, 1));
    d->setEnabled(false);
    PlaceField(grid, 2, cell, label, d);
    return d;
  };
  Name = edit("Name", "正回购交易商", "ZHGSUPPNAME");
  COMPANY = edit("COMPANY", "逆回购交易商", "YHGSUPPNAME");
  edtTRADERID = edit("edtTRADERID", "正回购交易员代码", "ZHGTRADER");
  TRADERID = edit("TRADERID", "逆回购交易员代码", "YHGTRADER");
  ACCOUNTID = edit("ACCOUNTID", "正回购证券账户", "ZHGACCOUNT");
  CODE = edit("CODE", "逆回购证券账户", "YHGACCOUNT");
  FIRMID = edit("FIRMID", "正回购交易单元", "ZHGPBU");
  dlNO = edit("dlNO", "逆回购交易单元", "YHGPBU");
  DATELIMIT = edit("DATELIMIT", "回购期限", "DATELIMIT");
  RATIO = edit("RATIO", "回购利率(%)", "RATE");
  edtFirstAmount = edit("edtFirstAmount", "回购金额", "FIRST_SUM");
  edtInterest = edit("edtInterest", "回购利息", "BQJSLX");
  zhgsum = edit("zhgsum", "买方实际交收金额", "ZHGSUM");
  ENDAMOUNT = edit("ENDAMOUNT", "到期结算金额", "DQJS_SUM");
  SettleNo = edit("SettleNo", "交收编号", "SETTLE_NO");
  yhgsum = edit("yhgsum", "卖方实际交收金额", "YHGSUM");
  DEAL_DATE = date("DEAL_DATE", "成交日");
  SettleFirst = edit("SettleFirst", "首次交收时间", "SETTLE_FIRST");
  edtHGEndDate = date("edtHGEndDate", "回购到期日");
  SettleEnd = edit("SettleEnd", "最后交收时间", "SETTLE_END");
  LIMIT_DATE = date("LIMIT_DATE", "到期结算日");
  XMLGrid1 = new TXMLGrid(ImagePanel1);
  XMLGrid1->setObjectName(u"XMLGrid1"_s);
  XMLGrid1->SetFixedRows(1);
  XMLGrid1->SetSort(true);
  XMLGrid1->LoadDefinition(kMeta);
  Body->addWidget(XMLGrid1, 1);
}

void TSFDupleSettleView::LoadRecord(const AnsiString& r) {
  // Emptied first: a date that does not convert leaves nothing of another result.
  for (auto& [e, field] : fields_) e->SetText("");
  for (TbsSkinDateEdit* d : {DEAL_DATE, edtHGEndDate, LIMIT_DATE}) d->SetDate(QDate(1900, 1, 1));
  XMLGrid1->Clear();
  auto at = [&](const char* name) { return GetRootAttribute(r, name, ""); };
  const QDate deal = SFDate(GetNthField(Trim(at("DATE")), " ", 1));
  const QDate end = SFDate(GetNthField(Trim(at("HGEND_DATE")), " ", 1));
  const QDate settle = SFDate(GetNthField(Trim(at("HG_BEGINDATE")), " ", 1));
  for (auto& [e, field] : fields_) e->SetText(Trim(GetRootAttribute(r, field, "")));
  DEAL_DATE->SetDate(deal);
  edtHGEndDate->SetDate(end);
  LIMIT_DATE->SetDate(settle);
  AnsiString rows, rest = at("BOND_NUM");
  for (size_t star = rest.find('*'); star != AnsiString::npos; star = rest.find('*')) {
    const AnsiString item = rest.substr(0, star);
    rest.erase(0, star + 1);
    rows += XMLGrid1->FieldsToRecord(Trim(GetNthField(item, ",", 1)) + "~" + Trim(GetNthField(item, ",", 2)) + "~" +
                                     std::to_string(++CollateralRowNumber));
  }
  XMLGrid1->AppendRecords("<Root>" + rows + "</Root>", false);
}
