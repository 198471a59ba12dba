#include "frmTradeManage_HGForm.h"

namespace {

ListSpec TradeManageSpec() {
  ListSpec s;
  s.caption = "协议回购成交申报 ";
  s.width = 780;
  s.height = 420;
  s.meta =
      "<Meta><HG_ORDERNO Type=\"number\" Width=\"90\">申报编号</HG_ORDERNO><HG_DATE Width=\"90\">申报时间</HG_DATE>"
      "<DIR Width=\"90\">本方回购方向</DIR><DATELIMIT Type=\"number\" Width=\"90\">回购期限(天)</DATELIMIT>"
      "<RATIO Type=\"number\" Width=\"90\">回购利率(%)</RATIO><HG_FIRSTDATE Type=\"date\" Width=\"110\">首次结算日</HG_FIRSTDATE>"
      "<HG_ENDDATE Type=\"date\" Width=\"90\">回购到期日</HG_ENDDATE><HG_BEGINDATE Type=\"date\" Width=\"90\">到期结算日</HG_BEGINDATE>"
      "<HG_ACTUAL_DATE Type=\"number\" Width=\"90\">实际占款天数</HG_ACTUAL_DATE>"
      "<ZHG_SUPPNAME Width=\"110\">正回购债券交易参与人简称</ZHG_SUPPNAME><ZHG_TRADERNAME Width=\"110\">正回购交易员代码</ZHG_TRADERNAME>"
      "<ZHG_ACCOUNT Width=\"110\">正回购证券账号</ZHG_ACCOUNT><ZHG_PBU Width=\"110\">正回购交易单元</ZHG_PBU>"
      "<YHG_SUPPNAME Width=\"110\">逆回购债券交易参与人简称</YHG_SUPPNAME><YHG_TRADERNAME Width=\"110\">逆回购交易员代码</YHG_TRADERNAME>"
      "<HG_STATUS Width=\"80\">申报状态</HG_STATUS><HG_MEMO Width=\"110\">备注</HG_MEMO><NAME Width=\"90\">账户名称</NAME>"
      "<COMBINATION Visible=\"false\"> </COMBINATION></Meta>";
  s.query.request.number = 3119;
  s.query.request.wait = false;  // a plain synchronous send
  s.query.fieldRows = true;
  s.captions = {{"DIR", "BOND_DIR_HG"}, {"HG_STATUS", "HG_ORDER_STATUS"}};
  s.buttons = {
      {"TeButton1", "刷新(&R)", "", false, "", [](TListForm& f, const AnsiString&) { f.Refresh(); }},
  };
  return s;
}

}  // namespace

TTradeManage_HGForm::TTradeManage_HGForm(QWidget* owner) : TListForm(TradeManageSpec(), owner) {}

void TTradeManage_HGForm::TeButton1Click(QObject*) { Refresh(); }
