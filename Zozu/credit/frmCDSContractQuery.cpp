/*
 * Two list queries share one base: each constructor hands over a caption, the column meta, the
 * reply's fields and a command number, and each button handler assembles the request text, sends
 * it with Query and passes the result to Show. The contract summary sends a checked date range,
 * while the participant list sends just the user's own participant id.
 */
#include "frmCDSContractQuery.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "KitCommon.h"
#include "Messages.h"
#include "PagedQueryForm.h"
#include "gbk.h"

namespace {

const char kSummaryMeta[] =
    "<Meta><DATE Type=\"date\" Align=\"center\" Width=\"90\">成交日期</DATE><CREDITAAA Align=\"center\" Width=\"90\">信用等级AAA</CREDITAAA>"
    "<AAACAPITAL Align=\"center\" Width=\"90\">AAA名义本金</AAACAPITAL><AAAEQUAL Align=\"center\" "
    "Width=\"90\">AAA加权平均价</AAAEQUAL><CREDITSECOND Align=\"center\" Width=\"90\">信用等级AA+</CREDITSECOND>"
    "<SECONDCAPITAL Align=\"center\" Width=\"90\">AA+名义本金</SECONDCAPITAL><SECONDEQUAL Align=\"center\" "
    "Width=\"90\">AA+加权平均价</SECONDEQUAL><CREDITTHREE Align=\"center\" Width=\"90\">信用等级AA/其他</CREDITTHREE>"
    "<THREECAPITAL Align=\"center\" Width=\"90\">AA/其他名义本金</THREECAPITAL><THREEEQUAL Align=\"center\" "
    "Width=\"90\">AA/其他加权平均价</THREEEQUAL><NOWCAPITAL Align=\"center\" "
    "Width=\"90\">当日总成交名义本金</NOWCAPITAL><SEQUENCENO Type=\"number\" PK=\"SEQUENCENO\" "
    "Visible=\"false\">序号</SEQUENCENO></Meta>";

AnsiString Day(const TbsSkinDateEdit* d) { return ToGbk(d->Date().toString(QStringLiteral(u"yyyyMMdd"))); }

}  // namespace

// The reply fields stand in the same order as the twelve columns of kSummaryMeta, so a field added
// to one list needs its place in the other. The three rating codes become captions through
// CDS_RANK.
TCDSContractQuery::TCDSContractQuery(QWidget* owner)
    : TListQueryForm("合约汇总行情", kSummaryMeta,
                    {Kept("DATE"), Translated("CREDITAAA", "CDS_RANK"), Kept("AAACAPITAL"), Kept("AAAEQUAL"),
                     Translated("CREDITSECOND", "CDS_RANK"), Kept("SECONDCAPITAL"), Kept("SECONDEQUAL"),
                     Translated("CREDITTHREE", "CDS_RANK"), Kept("THREECAPITAL"), Kept("THREEEQUAL"),
                     Kept("NOWCAPITAL"), SequenceNo()},
                    3177, owner) {
  std::tie(DATE_START, DATE_END) = AddDateRange();
}

// Equal dates pass, so a single day can be queried; a reversed range ends here, before a request
// is sent. Each date is closed by a tilde, the last one too: 5 to 9 January 2026 gives
// 20260105~20260109~.
void TCDSContractQuery::BtnQueryAllClick(QObject*) {
  if (DATE_START->Date() > DATE_END->Date()) return ShowErrorOwned(this, "结束日期不能早于起始日期");
  Show(Query(Day(DATE_START) + "~" + Day(DATE_END) + "~"));
}

TCoreCompanyForm::TCoreCompanyForm(QWidget* owner)
    : TListQueryForm("核心债券交易参与人查询",
                    "<Meta><COMPANYID Align=\"center\" Width=\"120\">债券交易参与人</COMPANYID><NAME Align=\"center\" "
                    "Width=\"120\">债券交易参与人简称</NAME><SEQUENCENO Type=\"number\" PK=\"SEQUENCENO\" "
                    "Visible=\"false\">序号</SEQUENCENO></Meta>",
                    {Kept("COMPANYID"), Kept("NAME"), SequenceNo()}, 3176, owner) {}

void TCoreCompanyForm::BtnQueryAllClick(QObject*) { Show(Query(GetParticipantIdOfUser())); }
