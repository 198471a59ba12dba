/*
 * Sets up the account query window for the filings: the constructor hands TSFAccountQuery a title,
 * the query number 3159 and a column description, and adds no behaviour of its own.
 */
#include "frmSFAccRegQuery.h"

namespace {
// Each element names a field of the result; its attributes set alignment and width and its text is
// the heading, so COMPANYID is shown centred with width 30. A tag has to match the field's name in
// the reply, or the column finds no value.
const char kMeta[] =
    "<Meta><COMPANYID Align=\"center\" Width=\"30\">债券交易参与人代码</COMPANYID>"
    "<COMPANYNAME Align=\"center\" Width=\"120\">债券交易参与人名称</COMPANYNAME>"
    "<TZZNAME Align=\"center\" Width=\"120\">投资者名称</TZZNAME><DIR Align=\"center\" Width=\"20\">方向</DIR>"
    "<ACCOUNTID Align=\"center\" Width=\"120\">证券账户</ACCOUNTID><FIRMID Align=\"center\" Width=\"80\">证券账户交易单元</FIRMID>"
    "<ACCOUNTNAME Align=\"center\" Width=\"130\">证券账户名称</ACCOUNTNAME>"
    "<SPECIALACCOUNTID Align=\"center\" Width=\"120\">三方回购专用账户</SPECIALACCOUNTID>"
    "<SFFIRM Align=\"center\" Width=\"80\">三方回购专用账户交易单元</SFFIRM>"
    "<SFACCNAME Align=\"center\" Width=\"130\">三方回购专用账户名称</SFACCNAME>"
    "<PPCOMPANY Align=\"center\" Width=\"130\">三方回购负责人</PPCOMPANY><NAME Align=\"center\" Width=\"130\">三方回购日常联络人</NAME>"
    "<PHONE Align=\"right\" Width=\"130\" Type=\"number\">三方回购日常联络人联系方式</PHONE>"
    "<ADDRESS Align=\"right\" Width=\"130\" Type=\"number\">三方回购日常联络人联系地址</ADDRESS>"
    "<LEVERLIMIT Align=\"center\" Width=\"130\">杠杆运作限制</LEVERLIMIT><PAWNEENAME Align=\"center\" Width=\"130\">质权人名称</PAWNEENAME>"
    "<WTNAME Align=\"right\" Width=\"130\" Type=\"number\">产品委托人</WTNAME>"
    "<PRODMANAGENAME Align=\"right\" Width=\"130\" Type=\"number\">产品管理人</PRODMANAGENAME>"
    "<ZCNAME Align=\"right\" Width=\"130\" Type=\"number\">资产托管人</ZCNAME></Meta>";
}  // namespace

TSFAccRegQuery::TSFAccRegQuery(QWidget* owner) : TSFAccountQuery({"三方回购备案查询", 3159, kMeta}, owner) {}
