/*
 * Shows the requests for quote in a grid grouped by order number and lets the trader open a new
 * request, accept an answer or cancel an order. The buttons for accepting and cancelling both go
 * through Answer, which reads the selected record, asks for confirmation and sends the declaration
 * to the quote servlet. TYPE narrows the grid by a filter without loading anything. Two static
 * hooks, set from outside, supply the request window and an action for each showing.
 */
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
// The text has no closing Meta tag because the constructor appends the settlement columns to it.
// Hidden columns matter too: TYPEChange filters on TRADERID and Timer1Timer counts down LAST.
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
    "<TRADERID Visible=\"false\">交易员代码</TRADERID>";
}  // namespace

// Returned by reference so that other code can assign the creator. Until then it is empty and
// tests as false, which TeSpeedButton2Click relies on.
std::function<QWidget*()>& TRfqInfoForm::RfqWindowCreator() {
  static std::function<QWidget*()> creator;
  return creator;
}

std::function<void()>& TRfqInfoForm::OnShown() {
  static std::function<void()> hook;
  return hook;
}

TRfqInfoForm::TRfqInfoForm(QWidget* owner) : TRfqListForm(owner, u"RfqInfoForm"_s, u"询价"_s) {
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
  AddToTop({TeSpeedButton2, TeThemeButton2, TeSpeedButton3, label, TYPE});
  auto* box = new QGroupBox(u"询价请求列表"_s, this);
  layout->addWidget(box, 1);
  auto* inner = new QVBoxLayout(box);
  RfqGrid = new TXMLGrid(box);
  RfqGrid->setObjectName(u"RfqGrid"_s);
  RfqGrid->SetShowTitle(true);
  RfqGrid->SetSort(true);
  RfqGrid->SetGroupField("ORDERNO");
  // The columns are set before Loaded is called on the grid; the group field above must name one
  // of them.
  RfqGrid->SetMeta(AnsiString(kRfqMeta) + AnsiString(kRfqSettlementColumns));
  RfqGrid->Loaded();
  inner->addWidget(RfqGrid);
  WireRfqGrid(this, RfqGrid, &TRfqInfoForm::RfqGridFormat, &TRfqInfoForm::RfqGridMouseMove);

  TeSpeedButton2->OnClick = [this](QObject*) { TeSpeedButton2Click(); };
  // The confirm button runs TeSpeedButton1Click, despite the different number in its name.
  TeThemeButton2->OnClick = [this](QObject*) { TeSpeedButton1Click(); };
  TeSpeedButton3->OnClick = [this](QObject*) { TeSpeedButton3Click(); };
  TYPE->OnChange = [this](QObject*) { TYPEChange(); };
}

void TRfqInfoForm::TeSpeedButton2Click() {
  if (RfqWindowCreator()) OpenOrActivateWindow("Rfq", RfqWindowCreator(), true, false);
}

// Shared by accept and cancel, which differ in wording, command and fields. For security 010107,
// request 12 and order 345, accepting sends "010107~12~345" and cancelling "010107~345": the
// request number is needed only to say which answer is taken.
void TRfqInfoForm::Answer(const char* question, const char* cmd, bool accept, const char* done) {
  try {
    // An empty text and an empty Record element both mean that no row is selected.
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
    http->SendQuiet(servlet::kQuote, msg);
    ShowInfoOwned(this, done);
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

void TRfqInfoForm::TeSpeedButton1Click() { Answer("是否要交易订单号为", "1012", true, "交易成功！"); }
void TRfqInfoForm::TeSpeedButton3Click() { Answer("是否要撤销订单号为", "1013", false, "撤销成功!"); }

void TRfqInfoForm::TYPEChange() {
  // Position 1 keeps the rows of the logged-in trader, as in TRADERID="T01"; any other position
  // gives an empty filter, which shows all rows again.
  RfqGrid->SetFilter(TYPE->ItemIndex() == 1 ? "TRADERID=\"" + InitData.TraderItem(1) + "\"" : "");
  RfqGrid->Refresh();
}

void TRfqInfoForm::RfqGridFormat(const AnsiString& aFieldName, AnsiString& aVal) {
  FormatRfqCell(aFieldName, aVal, LastPlaceCode);
}

// Column 2 is BONDID, counting from ORDERNO as 1. The popup and BondInfoClick use the same number,
// so moving that column in kRfqMeta means changing all three.
void TRfqInfoForm::RfqGridMouseMove(int x, int y) { HoverOver(RfqGrid, 2, x, y); }

void TRfqInfoForm::PopupMenu1Popup() { OfferBondInfo(RfqGrid, 2); }

void TRfqInfoForm::BondInfoClick() { ShowBondInfo(2); }

void TRfqInfoForm::Timer1Timer() { RfqGrid->TickCountdown("LAST", false); }

// The first pair of brackets fetches the hook, the second runs it; an empty hook is skipped, as
// calling it would throw.
void TRfqInfoForm::FormShow() {
  if (OnShown()) OnShown()();
  TYPE->SetItemIndex(0);
}
