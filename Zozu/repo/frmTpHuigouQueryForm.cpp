#include "frmTpHuigouQueryForm.h"

#include "BaseData.h"
#include "Colors.h"
#include "HttpClient.h"
#include "InboxForm.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmSfHuigouQueryForm.h"
#include "frmTpHuigouManageForm.h"

namespace {

ListSpec IntentionListSpec() {
  ListSpec s;
  s.caption = "协议回购意向申报";
  s.width = 711;
  s.height = 464;
  s.meta =
      "<Meta><HG_ORDERNO Type=\"number\" Width=\"70\" Align=\"right\">申报编号</HG_ORDERNO>"
      "<HG_TIME Width=\"90\">申报时间</HG_TIME><DIR Width=\"90\">回购方向</DIR>"
      "<HG_TERM Type=\"number\" Width=\"90\" Align=\"right\">回购期限(天)</HG_TERM>"
      "<HG_BOND Width=\"90\">质押券代码</HG_BOND><HG_BOND_NAME Width=\"90\">质押券简称</HG_BOND_NAME>"
      "<HG_RATE Type=\"number\" Width=\"90\" Align=\"right\">回购利率(%)</HG_RATE>"
      "<HG_CAPITAL Type=\"number\" Width=\"110\" Align=\"right\">券面总额(元)</HG_CAPITAL>"
      "<HG_NUM Type=\"number\" Width=\"110\" Align=\"right\">质押数量(千元面额/份)</HG_NUM>"
      "<HG_RATIO Type=\"number\" Width=\"90\" Align=\"right\">折算比例(%)</HG_RATIO>"
      "<HG_FRISTJE Type=\"number\" Width=\"110\" Align=\"right\">成交金额(元)</HG_FRISTJE>"
      "<HG_FIRSTDATE Width=\"90\" Align=\"right\">首次结算日</HG_FIRSTDATE><HG_ENDDATE Width=\"90\">回购到期日</HG_ENDDATE>"
      "<HG_BEGINDATE Width=\"90\">到期结算日</HG_BEGINDATE>"
      "<HG_SUPP_NAME Width=\"110\">申报债券交易参与人简称</HG_SUPP_NAME>"
      "<HG_TRADER_CODE Width=\"110\">申报交易员代码</HG_TRADER_CODE><HG_STATUS Width=\"80\">申报状态</HG_STATUS>"
      "<HG_MEMO Width=\"120\">备注</HG_MEMO></Meta>";
  s.query.request.number = 3117;
  s.query.request.wait = false;
  s.query.fieldRows = true;
  s.buttonsOnTop = true;
  auto own = [](TListForm& f) -> TTpHuigouQueryForm& { return static_cast<TTpHuigouQueryForm&>(f); };
  s.buttons = {
      {"TeThemeButton1", "新增(&N)", "", false, "",
       [own](TListForm& f, const AnsiString&) { own(f).TeThemeButton1Click(nullptr); }},
      {"TeThemeButton3", "撤销(&D)", "", false, "",
       [own](TListForm& f, const AnsiString&) { own(f).TeThemeButton3Click(nullptr); }},
      {"TeButton1", "刷新(&R)", "", false, "", [](TListForm& f, const AnsiString&) { f.Refresh(); }},
  };
  return s;
}

}  // namespace

TTpHuigouQueryForm::TTpHuigouQueryForm(QWidget* owner) : TListForm(IntentionListSpec(), owner) {
  btn_commit->hide();
  btn_commit->setEnabled(false);
  btn_close->hide();
  btn_close->setEnabled(false);
  Grid->OnFormat = [](TXMLGrid*, const AnsiString& field, AnsiString& value) {
    const AnsiString name = Trim(field);
    if (name == "DIR") value = BaseData().GetCaption("BOND_DIR_HG", Trim(value), "");
    else if (name == "HG_STATUS") value = BaseData().GetCaption("HG_ORDER_STATUS", Trim(value), "");
    else if (name == "HG_FRISTJE" && value == "0") value = "";
  };
}

AnsiString TTpHuigouQueryForm::FetchText() { return TSfHuigouQueryForm::TrimmedReply(TListForm::FetchText()); }

void TTpHuigouQueryForm::ShowReply(const AnsiString& reply) {
  Grid->Clear();
  const AnsiString text = TSfHuigouQueryForm::TrimmedReply(reply);
  if (!text.empty()) Grid->AppendFieldRecords(text, true);
}

void TTpHuigouQueryForm::TeButton1Click(QObject*) { Refresh(); }

void TTpHuigouQueryForm::TeThemeButton1Click(QObject*) {
  QWidget* w = OpenOrActivateWindow(TTpHuigouManageForm::Key,
                                    [] { return static_cast<QWidget*>(new TTpHuigouManageForm()); });
  if (auto* f = qobject_cast<TTpHuigouManageForm*>(w)) f->SetCaption("新增协议回购意向申报");
}

void TTpHuigouQueryForm::TeThemeButton3Click(QObject*) {
  Guard(this, [&] {
    if (!HasSelection()) {
      ShowInfoOwned(this, "请选择一条报价数据！");
      return;
    }
    const AnsiString record = SelectedRecord();
    const AnsiString text =
        GetRootAttribute(record, "HG_BOND", "") + "~" + GetRootAttribute(record, "HG_ORDERNO", "") + "~";
    if (CurrentMessageService().Show(this, "是否要撤销该条数据？", "提示！", MessageKind::OkCancel) != MessageOk) return;
    http->SetParameter("msg", text);
    http->SetParameter("cmd", "1141");
    http->Send(servlet::kQuote, text);
    (void)http->GetResult();
    Grid->RemoveRecord(record);
    ShowInfoOwned(this, "撤销成功！");
  });
}

void TTpHuigouQueryForm::RowSelected(const AnsiString& record) {
  Grid->OptionsSet().RowSelectedBack = GetRootAttribute(record, "DIR", "") == "S" ? clGreen : clRed;
}
