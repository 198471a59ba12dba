#include "frmSfHuigouQueryForm.h"

#include "BaseData.h"
#include "Colors.h"
#include "Controls.h"
#include "Frmsfintentionqoute.h"
#include "HttpClient.h"
#include "InboxForm.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"

namespace {

ListSpec IntentionListSpec() {
  ListSpec s;
  s.caption = "三方回购意向申报";
  s.width = 780;
  s.height = 420;
  s.meta =
      "<Meta><HG_ORDERNO Type=\"number\" Width=\"70\" Align=\"right\">申报编号</HG_ORDERNO>"
      "<HG_DATE Width=\"90\">申报日期</HG_DATE><HG_TIME Width=\"90\">申报时间</HG_TIME><DIR Width=\"90\">回购方向</DIR>"
      "<HG_TERM Type=\"number\" Width=\"90\" Align=\"right\">回购期限(天)</HG_TERM>"
      "<HG_RATE Type=\"number\" Width=\"90\" Align=\"right\">回购利率(%)</HG_RATE>"
      "<HG_FRISTJE Type=\"number\" Width=\"90\" Align=\"right\">金额(元)</HG_FRISTJE>"
      "<HG_ACCOUNT Width=\"90\">证券账户</HG_ACCOUNT><HG_FIRMID Width=\"90\">账户交易单元号</HG_FIRMID>"
      "<BASKET Width=\"90\" Align=\"left\">篮子编码</BASKET><HG_SUPP_NAME Width=\"90\">债券交易参与人简称</HG_SUPP_NAME>"
      "<HG_TRADER_CODE Width=\"90\">交易员代码</HG_TRADER_CODE><HG_STATUS Width=\"80\">申报状态</HG_STATUS></Meta>";
  s.query.request.number = 3141;
  s.query.request.wait = false;
  s.query.fieldRows = true;
  s.buttonsOnTop = true;
  s.buttons = {
      {"TeThemeButton1", "新增(&N)", "", false, "",
       [](TListForm& f, const AnsiString&) { static_cast<TSfHuigouQueryForm&>(f).TeThemeButton1Click(nullptr); }},
      {"TeThemeButton3", "撤销(&D)", "", false, "",
       [](TListForm& f, const AnsiString&) { static_cast<TSfHuigouQueryForm&>(f).TeThemeButton3Click(nullptr); }},
      {"TeButton1", "刷新(&R)", "", false, "", [](TListForm& f, const AnsiString&) { f.Refresh(); }},
  };
  return s;
}

}  // namespace

TSfHuigouQueryForm::TSfHuigouQueryForm(QWidget* owner) : TListForm(IntentionListSpec(), owner) {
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

AnsiString TSfHuigouQueryForm::TrimmedReply(const AnsiString& reply) {
  if (Trim(reply).empty()) return "";
  std::vector<AnsiString> records, fields;
  SplitFields(reply, "^", records);
  AnsiString out;
  for (size_t i = 0; i < records.size(); ++i) {
    SplitFields(records[i], "~", fields);
    if (i) out += "^";
    for (size_t f = 0; f < fields.size(); ++f) out += (f ? "~" : "") + Trim(fields[f]);
  }
  return out;
}

AnsiString TSfHuigouQueryForm::FetchText() { return TrimmedReply(TListForm::FetchText()); }

void TSfHuigouQueryForm::ShowReply(const AnsiString& reply) {
  Grid->Clear();
  const AnsiString text = TrimmedReply(reply);
  if (!text.empty()) Grid->AppendFieldRecords(text, true);
}

void TSfHuigouQueryForm::TeButton1Click(QObject*) { Refresh(); }

void TSfHuigouQueryForm::TeThemeButton1Click(QObject*) {
  QWidget* w = OpenOrActivateWindow(TSFIntentionQuoteForm::Key,
                                    [] { return static_cast<QWidget*>(new TSFIntentionQuoteForm()); });
  if (auto* f = qobject_cast<TSFIntentionQuoteForm*>(w)) f->SetCaption("新增三方回购意向申报");
}

void TSfHuigouQueryForm::TeThemeButton3Click(QObject*) {
  Guard(this, [&] {
    if (!HasSelection()) {
      ShowInfoOwned(this, kChooseOneRecord);
      return;
    }
    const AnsiString record = SelectedRecord();
    const AnsiString no = GetRootAttribute(record, "HG_ORDERNO", "");
    if (CurrentMessageService().Show(this, "是否要撤销该条数据？", "提示！", MessageKind::OkCancel) != MessageOk) return;
    http->SetParameter("msg", no + "~");
    http->SetParameter("cmd", "1171");
    http->Send(servlet::kQuote, no + "~");
    (void)http->GetResult();
    Grid->RemoveRecord(record);
    ShowInfoOwned(this, "撤销成功！");
  });
}

void TSfHuigouQueryForm::RowSelected(const AnsiString& record) {
  Grid->OptionsSet().RowSelectedBack = GetRootAttribute(record, "DIR", "") == "S" ? clGreen : clRed;
}
