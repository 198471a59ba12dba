/*
 * Runs a query for interest rate records and lists them in a grid, with a line below that tells
 * how many there are. Spec() describes the window, the grid and the reply fields to the base list
 * form, Fetch() cuts the reply into records, and Loaded() writes the count from the grid. The two
 * share failed_, so the count text is left alone after a failed query. Type names and percent
 * signs are put in by the format handler, not by Fetch().
 */
#include "frmFormStandardInterestQuery.h"

#include <QVBoxLayout>

#include "BaseData.h"
#include "Controls.h"
#include "HttpClient.h"
#include "KitCommon.h"
#include "Messages.h"
#include "StockString.h"
#include "XmlGrid.h"

namespace {

const char kMeta[] =
    "<Meta><INTEREST_TYPE Align=\"center\" Width=\"120\">利率类型</INTEREST_TYPE>"
    "<INTEREST_VALUE Type=\"number\" Align=\"right\" Width=\"80\">利率值</INTEREST_VALUE>"
    "<BEGIN_DATE Type=\"date\" Align=\"center\" Width=\"80\">起始日期</BEGIN_DATE>"
    "<END_DATE Type=\"date\" Align=\"center\" Width=\"80\">结束日期</END_DATE>"
    "<ID PK=\"ID\" Visible=\"false\">primary_key</ID></Meta>";

// Written without the leading "/": the client joins it to the server address.
const char kPath[] = "zori/logic/query/QueryServlet.zq";

}  // namespace

ListSpec TFormStandardInterestQuery::Spec() {
  ListSpec s;
  s.caption = "基准利率查询";
  s.width = 555;
  s.height = 355;
  s.grid = "xmlgrid_interestMaintance";
  s.meta = kMeta;
  s.query.request = {3041, "", kPath};
  // The order follows the values of a reply record, and the number of entries is the width that
  // Fetch() demands of each record.
  s.query.layout = {Kept("INTEREST_TYPE"), Kept("INTEREST_VALUE"), Kept("BEGIN_DATE"), Kept("END_DATE"), Kept("ID")};
  return s;
}

TFormStandardInterestQuery::TFormStandardInterestQuery(QWidget* owner) : TListForm(Spec(), owner) {
  xmlgrid_interestMaintance = Grid;
  btn_commit->hide();
  btn_close->hide();
  RecordsCount = new TLabel(this, "RecordsCount");
  RecordsCount->SetCaption("共查询到0条记录");
  Body->addWidget(RecordsCount);
  Grid->OnFormat = [this](TXMLGrid*, const AnsiString& field, AnsiString& value) {
    xmlgrid_interestMaintanceFormat(field, value);
  };
}

std::vector<AnsiString> TFormStandardInterestQuery::Fetch() {
  Grid->Clear();
  // Reset on each run, or one failure would stop the count for all later queries.
  failed_ = false;
  std::vector<AnsiString> records;
  try {
    http->SetParameter("cmd", "3041");
    http->SetWaitForm("系统正在初始化", "请稍侯...");
    http->SendForm(kPath, "");
    const AnsiString reply = http->GetResult();
    // This is no failure: failed_ stays false and Loaded() still rewrites the count.
    if (reply.empty() || reply == "0") return records;
    int number = 0;
    const ReplyLayout layout = Spec().query.layout;
    rec::ForEachLine(reply, layout.Width(), [&](std::string_view piece) {
      // A record of other than five values is left out.
      if (rec::Fields(piece, layout.Width()).size() != layout.Width()) return;
      // The number rises only for records that are kept: with a bad second record of three, the
      // others get 0 and 1.
      records.push_back(layout.Record(piece, number++));
    });
  } catch (const std::exception& e) {
    // The list stays empty and the count keeps its earlier text.
    ShowInfoOwned(this, ExceptionMessage(e));
    failed_ = true;
    // Drops what was gathered before the exception, so no partial list is returned.
    records.clear();
  }
  return records;
}

void TFormStandardInterestQuery::Loaded() {
  if (failed_) return;
  RecordsCount->SetCaption("共查询到" + std::to_string(Grid->ShownCount) + "条记录");
}

void TFormStandardInterestQuery::btn_QueryClick() { Refresh(); }

void TFormStandardInterestQuery::xmlgrid_interestMaintanceFormat(const AnsiString& field, AnsiString& value) {
  if (field == "INTEREST_TYPE")
    value = BaseData().GetCaption("FLOAT_TYPE", value, "");
  else if (field == "INTEREST_VALUE")
    value += "%";
}
