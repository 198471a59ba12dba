/*
 * Fetches the own participant's limit records with query 3026 and shows them in the list form's
 * grid. QueryLimits replaces the product identifier in each reply row with its name through
 * GetProductName. The constructor stores a first result in records_ without filling the grid; the
 * query button fetches again and then fills it.
 */
#include "Frmcompanylimit.h"

#include <QVBoxLayout>

#include "Exceptions.h"
#include "HttpParameter.h"
#include "StockString.h"
#include "AdminCommon.h"
#include "TextFields.h"
#include "XmlGrid.h"

namespace {

const char kMeta[] =
    "<Meta><PRODUCT Align=\"center\">产品</PRODUCT><DIF Align=\"center\">买卖净限额(千元面额)</DIF>"
    "<DIFUSED Align=\"center\">已用买卖差限额(千元面额)</DIFUSED>"
    "<SEQUENCENO PK=\"SEQUENCENO\" Type=\"number\" Visible=\"false\">序号</SEQUENCENO></Meta>";

// The cast in the button handler holds because only TCompanyLimitForm's constructor passes this
// specification on.
ListSpec CompanyLimitSpec() {
  ListSpec s;
  s.caption = "债券交易参与人限额查询";
  s.width = 460;
  s.height = 300;
  s.meta = kMeta;
  s.sort = false;
  s.showOnLoad = false;
  s.buttons = {
      {"BtnQueryAll", "查询(&Q)", "", false, "",
       [](TListForm& f, const AnsiString&) { static_cast<TCompanyLimitForm&>(f).BtnQueryAllClick(); }},
      {"TeEffectButton3", "关闭(&C)", "", false, "", [](TListForm& f, const AnsiString&) { f.close(); }},
  };
  return s;
}

}  // namespace

TCompanyLimitForm::TCompanyLimitForm(QWidget* owner) : TListForm(CompanyLimitSpec(), owner) {
  setObjectName("TCompanyLimitForm");
  RecordsCount = new TLabel(ImagePanel1, "RecordsCount");
  Body->addWidget(RecordsCount);
  // The limits are fetched at creation; the list fills on 查询 only, which fetches again.
  records_ = QueryLimits();
  RecordsCount->SetCaption("共查询到0条记录");
}

AnsiString TCompanyLimitForm::GetProductName(const AnsiString& id) {
  AnsiString name;
  bool found = false;
  mox::ForEachRecord(InitData.ProductList(), TInitData::kProductListWidth, [&](mox::StockString& record) {
    // The callback cannot end the walk, so found makes later records return at once and the first
    // match wins.
    if (found || record.Item(1) != id) return;
    name = record.Item(2);
    found = true;
  });
  if (!found) throw AppException("产品ID不存在！");
  return name;
}

std::vector<AnsiString> TCompanyLimitForm::QueryLimits() {
  static const ReplyLayout layout = {
      Computed("PRODUCT", [](const ReplyRow& r) { return GetProductName(AnsiString(r.Raw("PRODUCT"))); }),
      Kept("DIF"), Kept("DIFUSED"), SequenceNo()};
  return QueryOwnParticipant(http, 3026, layout, RecordsCount);
}

void TCompanyLimitForm::BtnQueryAllClick() {
  // Assigned only once QueryLimits has returned, so an unknown product leaves both records_ and
  // the grid as they were.
  records_ = QueryLimits();
  FillGrid(Grid, records_);
}

QWidget* CreateCompanyLimitForm() { return new TCompanyLimitForm(); }
