/*
 * Asks for the CDX contract summary of a date range and shows one row per reply record. A click
 * runs QuerySummary, which checks the dates and sends the request, and the records reach the grid
 * only if it returns true.
 */
#include "frmCDXContractQuery.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "KitCommon.h"
#include "Messages.h"
#include "PagedQueryForm.h"
#include "gbk.h"

namespace {

const char kMeta[] =
    "<Meta><DATE Type=\"date\" Align=\"center\" Width=\"90\">成交日期</DATE><CREDITAAA Align=\"center\" Width=\"90\">信用等级AAA</CREDITAAA>"
    "<AAACAPITAL Align=\"center\" Width=\"90\">AAA名义本金</AAACAPITAL><AAAEQUAL Align=\"center\" "
    "Width=\"90\">AAA加权平均价</AAAEQUAL><CREDITSECOND Align=\"center\" Width=\"90\">信用等级AA+</CREDITSECOND>"
    "<SECONDCAPITAL Align=\"center\" Width=\"90\">AA+名义本金</SECONDCAPITAL><SECONDEQUAL Align=\"center\" "
    "Width=\"90\">AA+加权平均价</SECONDEQUAL><CREDITTHREE Align=\"center\" Width=\"90\">信用等级AA/其他</CREDITTHREE>"
    "<THREECAPITAL Align=\"center\" Width=\"90\">AA/其他名义本金</THREECAPITAL><THREEEQUAL Align=\"center\" "
    "Width=\"90\">AA/其他加权平均价</THREEEQUAL><NOWCAPITAL Align=\"center\" "
    "Width=\"90\">当日总成交名义本金</NOWCAPITAL><SEQUENCENO Type=\"number\" PK=\"SEQUENCENO\" "
    "Visible=\"false\">序号</SEQUENCENO></Meta>";

// Names the reply fields in order, under the same names as the tags of kMeta. The three rating
// fields are translated through CDX_RANK; the sequence number serves the hidden key column.
ReplyLayout Layout() {
  return {Kept("DATE"),         Translated("CREDITAAA", "CDX_RANK"),   Kept("AAACAPITAL"),
          Kept("AAAEQUAL"),     Translated("CREDITSECOND", "CDX_RANK"), Kept("SECONDCAPITAL"),
          Kept("SECONDEQUAL"),  Translated("CREDITTHREE", "CDX_RANK"),  Kept("THREECAPITAL"),
          Kept("THREEEQUAL"),   Kept("NOWCAPITAL"),                     SequenceNo()};
}

// Gives eight digits without separators: 5 March 2024 becomes "20240305".
AnsiString Day(const TbsSkinDateEdit* d) { return ToGbk(d->Date().toString(QStringLiteral(u"yyyyMMdd"))); }

}  // namespace

TCDXContractQuery::TCDXContractQuery(QWidget* owner) : TListQueryForm("合约汇总行情", kMeta, Layout(), 3220, owner) {
  std::tie(DATE_START, DATE_END) = AddDateRange();
}

bool TCDXContractQuery::QuerySummary(std::vector<AnsiString>& records) {
  // Equal dates pass and ask for a single day.
  if (DATE_START->Date() > DATE_END->Date()) {
    ShowErrorOwned(this, "结束日期不能早于起始日期");
    return false;
  }
  // For 5 to 6 March 2024 the text is "20240305~20240306~", the last field closed too.
  records = Query(Trim(Day(DATE_START)) + "~" + Trim(Day(DATE_END)) + "~");
  return true;
}

void TCDXContractQuery::BtnQueryAllClick(QObject*) {
  std::vector<AnsiString> records;
  // After refused dates the grid is left as it was.
  if (QuerySummary(records)) Show(records);
}
