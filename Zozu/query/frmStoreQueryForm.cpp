/*
 * Queries movements into and out of pledge storage and shows the direction code as text. Spec
 * holds nearly the whole window: conditions with adjusted labels, the checks, the reply fields and
 * the settings of the grid and its security information. The constructor hands it to
 * TPagedQueryForm and afterwards replaces a few texts on what the base class has built.
 */
#include "frmStoreQueryForm.h"

#include <QAction>

#include "HttpParameter.h"
#include "KitCommon.h"

namespace {

// ORDERNO is the key of the rows, so there is no SEQUENCENO column here and no SequenceNo entry in
// the reply fields of Spec.
const char kMeta[] =
    "<Meta><ORDERNO PK=\"ORDERNO\" Type=\"number\" Align=\"center\" Width=\"100\">订单号</ORDERNO>"
    "<DEAL_NO Type=\"number\" Align=\"center\" Width=\"100\">成交编号</DEAL_NO>"
    "<DATE Type=\"date\" Align=\"center\" Width=\"100\">申报日期</DATE><TIME Align=\"center\" Width=\"100\">申报时间</TIME>"
    "<COMPANY_NAME Align=\"center\" Width=\"100\">交易商简称</COMPANY_NAME>"
    "<BONDID Align=\"center\" Width=\"100\">证券代码</BONDID>"
    "<BOND_NAME Align=\"center\" Width=\"100\">证券名称</BOND_NAME>"
    "<DIR Align=\"center\" Width=\"100\">出入库</DIR><FIRMID Align=\"center\" Width=\"100\">席位</FIRMID>"
    "<ACCOUNTID Align=\"center\" Width=\"100\">账户</ACCOUNTID>"
    "<QTY Type=\"number\" Align=\"right\" Width=\"100\">数量</QTY></Meta>";

// "B" leaves pledge storage, "S" enters it; any other code stays as it came.
AnsiString Direction(const ReplyRow& row) {
  const std::string_view dir = row.Raw("DIR");
  if (dir == "B") return "出库";
  if (dir == "S") return "入库";
  return AnsiString(dir);
}

}  // namespace

QuerySpec TStoreQueryForm::Spec() {
  QuerySpec s;
  s.caption = "质押券出入库查询";
  s.command = 3057;
  QueryCondition type = ParticipantTypeCondition("TYPE_COMPANY", "交易商类型：");
  type.labelName = "LableTypeCompany";
  type.anonymous = false;
  QueryCondition participant = ParticipantCondition("NAME_COMPANY", "交易商代码：");
  participant.labelName = "LableIDCompany";
  QueryCondition from = DateFromCondition();
  // The message is changed before the list of conditions is built, because a braced list copies
  // its elements and a later change to the local would not reach it.
  from.message = "结束日期不能早于起始日期!";
  s.conditions = {SecurityCategoryCondition(), SecurityCodeCondition({"05"}), type, participant, from,
                  DateToCondition()};
  s.requestOrder = {"TYPE_COMPANY", "NAME_COMPANY", "BOND_TYPE", "BOND_ID", "DATE_START", "DATE_END"};
  // The date order first, then the go-to page; no repeat-query lock.
  s.steps = {"DATE_START", kPageCheck};
  s.reply = {Kept("ORDERNO"), Kept("DEAL_NO"), Kept("DATE"),      Kept("TIME"),
             Kept("COMPANY_NAME"), Kept("BONDID"), Kept("BOND_NAME"), Computed("DIR", Direction),
             Kept("FIRMID"), Kept("ACCOUNTID"), Kept("QTY")};
  s.gridName = "XMLGrid1";
  s.meta = kMeta;
  s.infoColumns = {"BOND_NAME"};
  // The reply calls the security code BONDID, while the condition and the request call it BOND_ID;
  // this setting needs the reply's name.
  s.infoCodeField = "BONDID";
  s.infoFromMouseRow = true;
  s.sortFirstColumn = false;
  s.queryButton = {"btQuery", "查询(&Q)"};
  s.resetButton = {"btReset", "重置(&R)"};
  s.ownParticipantOutsideMSJ = true;
  return s;
}

TStoreQueryForm::TStoreQueryForm(QWidget* owner) : TPagedQueryForm(Spec(), owner) {
  // Paging is there once the base constructor has run, so its message can be replaced here but not
  // in Spec.
  Paging->NotIntegerMessage = "页码输入不合法，请重新输入!";
  I1->setObjectName(QStringLiteral("BondInfo"));
  I1->setText(QStringLiteral(u"证券信息"));
}
