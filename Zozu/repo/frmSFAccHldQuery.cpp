/*
 * Defines the collateral holdings query for tri-party repo, command 3160; everything but the
 * title, the command and the columns comes from TSFAccountQuery.
 */
#include "frmSFAccHldQuery.h"

namespace {
// Only DJQTY and QJGZ are typed as numbers and aligned right; other quantities and values, such as
// QTY and DBJZ, are centred without a type. ZYQNAME2 is part of the description but kept
// invisible.
const char kMeta[] =
    "<Meta><COMPANYID Align=\"center\" Width=\"30\">债券交易参与人代码</COMPANYID>"
    "<COMPANYNAME Align=\"center\" Width=\"120\">债券交易参与人名称</COMPANYNAME>"
    "<ACCOUNTID Align=\"center\" Width=\"120\">证券账户</ACCOUNTID><ACCOUNTNAME Align=\"center\" Width=\"120\">证券账户名称</ACCOUNTNAME>"
    "<SPECIALACCOUNTID Align=\"center\" Width=\"120\">三方回购专用账户</SPECIALACCOUNTID>"
    "<SFACCNAME Align=\"center\" Width=\"130\">三方回购专用账户名称</SFACCNAME>"
    "<TZZNAME Align=\"center\" Width=\"120\">投资者名称</TZZNAME><ZYQCODE Align=\"center\" Width=\"80\">质押券代码</ZYQCODE>"
    "<ZYQNAME Align=\"center\" Width=\"130\">质押券名称</ZYQNAME><QTY Align=\"center\" Width=\"130\">数量（千元面额）</QTY>"
    "<DJQTY Align=\"right\" Width=\"130\" Type=\"number\">已质押登记数量（千元面额）</DJQTY>"
    "<ZYQKEPT Align=\"center\" Width=\"80\">质押券所属篮子</ZYQKEPT><ZHEKOULV Align=\"center\" Width=\"130\">折扣率(%)</ZHEKOULV>"
    "<QJGZ Align=\"right\" Width=\"130\" Type=\"number\">全价估值（元）</QJGZ><DBJZ Align=\"center\" Width=\"130\">担保价值（元）</DBJZ>"
    "<YZYJZ Align=\"center\" Width=\"130\">已质押登记价值（元）</YZYJZ>"
    "<ZYQNAME2 Align=\"center\" Width=\"130\" Visible=\"false\">质押券简称</ZYQNAME2></Meta>";
}  // namespace

TSFAccHldQuery::TSFAccHldQuery(QWidget* owner) : TSFAccountQuery({"三方回购担保品查询", 3160, kMeta}, owner) {}
