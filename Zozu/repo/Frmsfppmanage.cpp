#include "Frmsfppmanage.h"

#include "Frmsfpptradedeclare.h"
#include "Frmsftradedeclareview.h"
#include "Messages.h"
#include "XmlGrid.h"

namespace {

const char* const kNoDeclaration = "请选择一条申报数据！";

ListSpec SFManageSpec() {
  ListSpec s;
  s.caption = "三方回购协商成交申报";
  s.width = 780;
  s.height = 420;
  s.meta =
      "<Meta><HG_ORDERNO Type=\"number\" Width=\"90\" Align=\"right\">申报编号</HG_ORDERNO>"
      "<HG_DATE Width=\"90\" Align=\"right\">申报时间</HG_DATE><DIR Width=\"90\" Align=\"center\">回购方向</DIR>"
      "<DATELIMIT Type=\"number\" Width=\"90\" Align=\"right\">回购期限(天)</DATELIMIT>"
      "<RATIO Type=\"number\" Width=\"90\" Align=\"right\">回购利率(%)</RATIO>"
      "<HG_FIRSTDATE Type=\"date\" Width=\"110\" Align=\"center\">首次结算日</HG_FIRSTDATE>"
      "<HG_ENDDATE Type=\"date\" Width=\"90\" Align=\"center\">回购到期日</HG_ENDDATE>"
      "<HG_BEGINDATE Type=\"date\" Width=\"90\" Align=\"center\">到期结算日</HG_BEGINDATE>"
      "<TAKE_DATE Type=\"number\" Width=\"90\" Align=\"center\" Visible=\"false\">实际占款天数(天)</TAKE_DATE>"
      "<ZHGSETTLE Width=\"170\" Align=\"center\">违约后担保品是否由质权人处置</ZHGSETTLE>"
      "<ZHG_SUPPNAME Width=\"110\" Align=\"center\">正回购方债券交易参与人简称</ZHG_SUPPNAME>"
      "<ZHG_TRADERNAME Width=\"110\" Align=\"center\">正回购方交易员代码</ZHG_TRADERNAME>"
      "<ZHG_ACCOUNT Width=\"110\" Align=\"center\">正回购方证券账号</ZHG_ACCOUNT>"
      "<ZHG_PBU Width=\"110\" Align=\"center\">正回购方交易单元</ZHG_PBU>"
      "<ZHG_NAME Width=\"110\" Align=\"center\">正回购方账户名称</ZHG_NAME>"
      "<INVESTER Width=\"110\" Align=\"center\">投资者名称</INVESTER>"
      "<PRODUCTER Width=\"110\" Align=\"center\">产品委托人</PRODUCTER>"
      "<LIMIT Width=\"110\" Align=\"center\">杠杆运作限制</LIMIT>"
      "<YHG_SUPPNAME Width=\"110\" Align=\"center\">逆回购方债券交易参与人简称</YHG_SUPPNAME>"
      "<YHG_TRADERNAME Width=\"110\" Align=\"center\">逆回购方交易员代码</YHG_TRADERNAME>"
      "<HG_MEMO Width=\"110\" Align=\"center\">补充约定</HG_MEMO>"
      "<DEAL Width=\"100\" Align=\"center\">回购金额(元)</DEAL>"
      "<MATURITY Width=\"100\" Align=\"center\">到期结算金额(元)</MATURITY>"
      "<INTEREST Width=\"100\" Align=\"center\">回购利息(元)</INTEREST>"
      "<SF_BASKET Width=\"110\" Align=\"center\" Visible=\"false\">篮子编码</SF_BASKET>"
      "<COMBINATION Width=\"110\" Align=\"center\" Visible=\"false\">"
      "质押券代码+质押券简称(元)+质押券数量(手)+质押券全价估值(元)+质押券担保价值(元)</COMBINATION>"
      "<HG_STATUS Width=\"80\" Align=\"center\">申报状态</HG_STATUS></Meta>";
  s.query.request.number = 3143;
  s.query.request.wait = false;  // without the wait window
  s.query.fieldRows = true;
  s.captions = {{"DIR", "BOND_DIR_HG"}, {"HG_STATUS", "HG_ORDER_STATUS"}, {"ZHGSETTLE", "IS_BASE_STOCK"}};
  s.buttonsOnTop = true;
  s.buttons = {
      {"TeThemeButton1", "新增(&N)", "", false, "",
       [](TListForm& f, const AnsiString&) { static_cast<TTradeManage_SFForm&>(f).TeThemeButton1Click(nullptr); }},
      {"TeThemeButton3", "撤销(&D)", "", false, "",
       [](TListForm& f, const AnsiString&) { static_cast<TTradeManage_SFForm&>(f).TeThemeButton3Click(nullptr); }},
      {"TeButton1", "刷新(&R)", "", false, "", [](TListForm& f, const AnsiString&) { f.Refresh(); }},
  };
  return s;
}

}  // namespace

TTradeManage_SFForm::TTradeManage_SFForm(QWidget* owner) : TListForm(SFManageSpec(), owner) {
  // The span titles of the grid's definition, drawn in a first title row over the captions;
  // the columns are then those of the definition again (the spans rebuild them from the Meta).
  Grid->SetNewMeta({"<Meta><A StartCol=\"1\" EndCol=\"1\">证券名称</A><B StartCol=\"2\" EndCol=\"2\">证券代码</B>"
                    "<C StartCol=\"3\" EndCol=\"3\" Align=\"right\">最新价</C></Meta>"});
  Grid->SetFixedRows(2);
  Grid->LoadDefinition(Spec().meta);
  // A declaration's day and time of day show whole.
  WidenToValues(Grid, {{"HG_DATE", kLongestMoment}});
  btn_commit->hide();
  btn_commit->setEnabled(false);
  btn_close->hide();
  btn_close->setEnabled(false);
}

void TTradeManage_SFForm::TeButton1Click(QObject*) { Refresh(); }

void TTradeManage_SFForm::TeThemeButton1Click(QObject*) {
  auto* w = qobject_cast<TSFTradeDeclareForm*>(
      OpenOrActivateWindow(TSFTradeDeclareForm::Key, [] { return static_cast<QWidget*>(new TSFTradeDeclareForm()); }));
  if (w) w->DATELIMIT->setFocus();
}

void TTradeManage_SFForm::TeThemeButton3Click(QObject*) { OpenView(true); }
void TTradeManage_SFForm::XMLGrid1DblClick(QObject*) { OpenView(false); }
void TTradeManage_SFForm::RowDblClick(const AnsiString&) { OpenView(false); }

void TTradeManage_SFForm::OpenView(bool cancel) {
  Guard(this, [&] {
    // The record last selected, found by its key when selected; not the row under the mouse.
    if (!HasSelection()) {
      ShowInfoOwned(this, kNoDeclaration);
      return;
    }
    const AnsiString record = SelectedRecord();
    // Shown first (its show prepares it), then the mode, the record and the caption.
    auto* w = qobject_cast<TSFTradeDeclareViewForm*>(OpenOrActivateWindow(
        TSFTradeDeclareViewForm::Key, [] { return static_cast<QWidget*>(new TSFTradeDeclareViewForm()); }));
    if (w == nullptr) return;
    w->Mode = cancel ? "NO" : "OK";
    w->LoadRecord(record);
    w->SetCaption(cancel ? "三方回购协商成交申报撤销" : "三方回购协商成交申报查看");
  });
}
