#include "frmRfqInfoForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

#include "BaseData.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "RfqWindows.h"
#include "SecurityInfo.h"
#include "ServletPaths.h"
#include "SettlementBlock.h"
#include "TextFields.h"
#include "WindowFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {
const char* const kRfqMeta =
    "<Meta>"
    "<ORDERNO Align=\"center\" Type=\"number\">订单号</ORDERNO>"
    "<BONDID Align=\"center\">证券代码</BONDID>"
    "<DIR Align=\"center\">买卖方向</DIR>"
    "<VOLUME Align=\"center\" Type=\"number\">询价数量</VOLUME>"
    "<PRICE Align=\"center\" Type=\"number\">价格</PRICE>"
    "<RECEIVER Align=\"center\">询价对象</RECEIVER>"
    "<RFQ_TIME Align=\"center\" Color=\"clGreen\">询价时间</RFQ_TIME>"
    "<LAST Align=\"center\" Color=\"clRed\" Visible=\"false\">剩余时间</LAST>"
    "<REQUESTNO Align=\"center\" Type=\"number\" PK=\"REQUESTNO\">要约编号</REQUESTNO>"
    "<STATUS Align=\"center\">状态</STATUS>"
    "<TRADERID Visible=\"false\">交易员代码</TRADERID>"
    "<ABSBONDID Align=\"center\">中债代码</ABSBONDID>"
    "<ABSBONDNAME Align=\"center\">中债简称</ABSBONDNAME>"
    "<ABSTGPLACE Align=\"center\">结算场所</ABSTGPLACE>"
    "<ABSSPEED Align=\"center\">结算速度</ABSSPEED>"
    "<ABSPRICE Align=\"center\">价格类型</ABSPRICE>"
    "<ABSSETTLEDATE Align=\"center\" Width=\"90\">结算日期</ABSSETTLEDATE>"
    "<SBVOLUME Align=\"center\" Type=\"number\">申报数量</SBVOLUME>"
    "<SETTLEMODE Align=\"center\" Width=\"90\">结算方式</SETTLEMODE>"
    "</Meta>";
}  // namespace

std::function<QWidget*()>& TRfqInfoForm::RfqWindowCreator() {
  static std::function<QWidget*()> creator;
  return creator;
}

std::function<void()>& TRfqInfoForm::OnShown() {
  static std::function<void()> hook;
  return hook;
}

TRfqInfoForm::TRfqInfoForm(QWidget* owner) : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(u"RfqInfoForm"_s);
  setWindowTitle(u"询价"_s);
  resize(600, 260);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  layout->addLayout(top);
  TeSpeedButton2 = new TbsSkinButton(this, "TeSpeedButton2");
  TeSpeedButton2->SetCaption("询价(&R)");
  TeThemeButton2 = new TbsSkinButton(this, "TeThemeButton2");
  TeThemeButton2->SetCaption("确认(&N)");
  TeSpeedButton3 = new TbsSkinButton(this, "TeSpeedButton3");
  TeSpeedButton3->SetCaption("撤销(&D)");
  auto* label = new TLabel(this);
  label->setObjectName(u"Label5"_s);
  label->setText(u"报价方"_s);
  TYPE = new TbsSkinComboBox(this, "TYPE");
  TYPE->SetStyle(csDropDownList);
  TYPE->NeedConvert = false;
  TYPE->Items.Add("本债券交易参与人");
  TYPE->Items.Add("本交易员");
  for (QWidget* w : std::initializer_list<QWidget*>{TeSpeedButton2, TeThemeButton2, TeSpeedButton3, label, TYPE})
    top->addWidget(w);
  top->addStretch(1);
  auto* box = new QGroupBox(u"询价请求列表"_s, this);
  layout->addWidget(box, 1);
  auto* inner = new QVBoxLayout(box);
  RfqGrid = new TXMLGrid(box);
  RfqGrid->setObjectName(u"RfqGrid"_s);
  RfqGrid->SetShowTitle(true);
  RfqGrid->SetSort(true);
  RfqGrid->SetGroupField("ORDERNO");
  RfqGrid->SetMeta(AnsiString(kRfqMeta));
  RfqGrid->Loaded();
  inner->addWidget(RfqGrid);
  WireRfqGrid(this, RfqGrid, &TRfqInfoForm::RfqGridFormat, &TRfqInfoForm::RfqGridMouseMove);

  TeSpeedButton2->OnClick = [this](QObject*) { TeSpeedButton2Click(); };
  TeThemeButton2->OnClick = [this](QObject*) { TeSpeedButton1Click(); };
  TeSpeedButton3->OnClick = [this](QObject*) { TeSpeedButton3Click(); };
  TYPE->OnChange = [this](QObject*) { TYPEChange(); };
}

void TRfqInfoForm::TeSpeedButton2Click() {
  if (RfqWindowCreator()) OpenOrActivateWindow("Rfq", RfqWindowCreator(), true, false);
}

void TRfqInfoForm::Answer(const char* question, const char* cmd, bool accept, const char* done) {
  try {
    if (SelectedRecord.empty() || SelectedRecord == "<Record/>") {
      ShowInfoOwned(this, "请选择询价记录！");
      return;
    }
    const AnsiString bond = GetRootAttribute(SelectedRecord, "BONDID", "");
    const AnsiString order = GetRootAttribute(SelectedRecord, "ORDERNO", "");
    const AnsiString request = GetRootAttribute(SelectedRecord, "REQUESTNO", "");
    if (!AskOk(this, AnsiString(question) + order + "的订单？")) return;
    const AnsiString msg = accept ? bond + "~" + request + "~" + order : bond + "~" + order;
    http->SetParameter("msg", msg);
    http->SetParameter("cmd", cmd);
    http->Send(servlet::kQuote, msg);
    ShowInfoOwned(this, done);
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

void TRfqInfoForm::TeSpeedButton1Click() { Answer("是否要交易订单号为", "1012", true, "交易成功！"); }
void TRfqInfoForm::TeSpeedButton3Click() { Answer("是否要撤销订单号为", "1013", false, "撤销成功!"); }

void TRfqInfoForm::TYPEChange() {
  RfqGrid->SetFilter(TYPE->ItemIndex() == 1 ? "TRADERID=\"" + GetNthField(InitData.TraderInfo(), "~", 1) + "\"" : "");
  RfqGrid->Refresh();
}

void TRfqInfoForm::FormatRfqCell(const AnsiString& aFieldName, AnsiString& aVal, AnsiString& LastPlaceCode) {
  if (aFieldName == "DIR") {
    if (aVal == "B") aVal = "买入";
    else if (aVal == "S") aVal = "卖出";
  } else if (aFieldName == "RFQ_TIME") {
    aVal = ShownTime(aVal);
  } else if (aFieldName == "STATUS") {
    if (aVal == "S") aVal = "已发送";
    else if (aVal == "C") aVal = "待确定";
  } else if (aFieldName == "ABSTGPLACE") {
    LastPlaceCode = aVal;
    aVal = BaseData().GetCaption("ABS_PLACE", aVal, "");
  } else if (aFieldName == "ABSPRICE") {
    aVal = BaseData().GetCaption("ABS_PRICE_TYPE", aVal, "");
  } else if (aFieldName == "ABSSPEED") {
    if (LastPlaceCode == "1") aVal.clear();
    else if (!Trim(aVal).empty()) aVal = "T+" + aVal;
  } else if (aFieldName == "ABSSETTLEDATE") {
    if (LastPlaceCode == "1") aVal.clear();
  } else if (aFieldName == "SETTLEMODE") {
    aVal = BaseData().GetCaption("PAIR_SETTLEMODE", aVal, "");
  }
}

void TRfqInfoForm::RfqGridFormat(const AnsiString& aFieldName, AnsiString& aVal) {
  FormatRfqCell(aFieldName, aVal, LastPlaceCode);
}

bool TRfqInfoForm::OverSecurityCode(TXMLGrid* grid, int codeColumn, int x, int y) {
  return x == codeColumn && y > 0 && !grid->GetCell(x, y).empty();
}

void TRfqInfoForm::RfqGridMouseMove(int x, int y) {
  HoverCol = x;
  HoverRow = y;
  const bool help = OverSecurityCode(RfqGrid, 2, x, y);
  RfqGrid->SetActCur(help ? Qt::WhatsThisCursor : Qt::ArrowCursor);
}

void TRfqInfoForm::PopupMenu1Popup() {
  BondInfo->setVisible(OverSecurityCode(RfqGrid, 2, HoverCol, HoverRow));
}

void TRfqInfoForm::BondInfoClick() {
  const AnsiString code = GetRootAttribute(SelectedRecord.empty() ? "<Record/>" : SelectedRecord, "BONDID", "");
  if (HoverCol == 2) ShowSecurityInfo(http, code);
}

void TRfqInfoForm::Timer1Timer() { RfqGrid->TickCountdown("LAST", false); }

void TRfqInfoForm::FormShow() {
  if (OnShown()) OnShown()();
  TYPE->SetItemIndex(0);
}

void TRfqInfoForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Guard(this, [this] { FormShow(); });
}

void TRfqInfoForm::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}
