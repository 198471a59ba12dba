/*
 * Builds the list of received RFQs and turns the selected one into an answer or a withdrawal. The
 * constructor sets up the buttons and the grid once, and WireRfqGrid ties the grid to the form's
 * format and mouse handlers. Both button paths first pass HasSelection and then work on
 * SelectedRecord, the XML of the chosen row. An answer is handed on to OpenRfqResponse, while a
 * withdrawal is sent from here.
 */
#include "frmRfqResponseAreaForm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

#include "BaseData.h"
#include "HttpClient.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "RfqWindows.h"
#include "SecurityInfo.h"
#include "ServletPaths.h"
#include "SettlementBlock.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "baseForm.h"
#include "Frmrfqresponse.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {
const char* const kResponseMeta =
    "<Meta>"
    "<SENDER Align=\"center\">询价方</SENDER>"
    "<RFQ_TIME Align=\"center\" Color=\"clGreen\">时间</RFQ_TIME>"
    "<BONDID Align=\"center\">证券代码</BONDID>"
    "<DIR Align=\"center\">买卖方向</DIR>"
    "<PRICE Align=\"center\" Type=\"number\">价格</PRICE>"
    "<VOLUME Align=\"center\" Type=\"number\">询价数量</VOLUME>"
    "<LAST Color=\"clRed\" Visible=\"false\">剩余时间</LAST>"
    "<STATUS Align=\"center\">状态</STATUS>"
    "<SELFACCOUNTID Visible=\"false\">本方股东账户</SELFACCOUNTID>"
    "<SELFFIRMID Visible=\"false\">本方席位代码</SELFFIRMID>"
    "<REQUESTNO Visible=\"false\" PK=\"REQUESTNO\">要约编号</REQUESTNO>"
    "<TRADERID Visible=\"false\">交易员代码</TRADERID>";
// Counted from 1: SENDER, RFQ_TIME, BONDID. The hover, the popup menu and the security information
// all use this number, so moving BONDID in kResponseMeta means changing it too.
const int kCodeColumn = 3;
}  // namespace

std::function<void()>& TRfqResponseAreaForm::OnShown() {
  static std::function<void()> hook;
  return hook;
}

TRfqResponseAreaForm::TRfqResponseAreaForm(QWidget* owner)
    : TRfqListForm(owner, u"RfqResponseAreaForm"_s, u"被询价"_s) {
  TeButton1 = new TbsSkinButton(this, "TeButton1");
  TeButton1->SetCaption("报价(&S)");
  TeButton2 = new TbsSkinButton(this, "TeButton2");
  TeButton2->SetCaption("撤销(&D)");
  TeThemeButton2 = new TbsSkinButton(this, "TeThemeButton2");
  TeThemeButton2->SetCaption("洽谈(&C)");
  TeThemeButton2->hide();
  TeSpeedButton3 = new TbsSkinButton(this, "TeSpeedButton3");
  TeSpeedButton3->SetCaption("不报价");
  TeSpeedButton3->hide();
  AddToTop({TeButton1, TeButton2, TeThemeButton2, TeSpeedButton3});
  RfqResponseGrid = new TXMLGrid(this);
  RfqResponseGrid->setObjectName(u"RfqResponseGrid"_s);
  RfqResponseGrid->SetShowTitle(true);
  RfqResponseGrid->SetSort(true);
  RfqResponseGrid->OptionsSet().HorizontalLine = true;
  // kResponseMeta leaves its Meta element open, so the settlement columns appended here have to
  // close it. Standing last, they do not shift kCodeColumn.
  RfqResponseGrid->SetMeta(AnsiString(kResponseMeta) + AnsiString(kRfqSettlementColumns));
  RfqResponseGrid->Loaded();
  layout->addWidget(RfqResponseGrid, 1);
  WireRfqGrid(this, RfqResponseGrid, &TRfqResponseAreaForm::RfqResponseGridFormat,
              &TRfqResponseAreaForm::RfqResponseGridMouseMove);

  TeButton1->OnClick = [this](QObject*) { Guard(this, [this] { TeSpeedButton2Click(); }); };
  // Called without Guard because TeSpeedButton1Click catches its exceptions itself.
  TeButton2->OnClick = [this](QObject*) { TeSpeedButton1Click(); };
}

bool TRfqResponseAreaForm::HasSelection() {
  // A bare Record element counts as no selection, just as an empty string does.
  if (!SelectedRecord.empty() && SelectedRecord != "<Record/>") return true;
  ShowInfoOwned(this, "请选择被询价记录！");
  return false;
}

void TRfqResponseAreaForm::TeSpeedButton2Click() {
  if (HasSelection()) OpenRfqResponse(SelectedRecord);
}

void TRfqResponseAreaForm::TeSpeedButton1Click() {
  try {
    if (!HasSelection()) return;
    // Both codes are copied before the question, so a selection that changes while it is open
    // cannot alter what is withdrawn. Bond 123456 with request 789 gives the message 123456~789.
    const AnsiString request = GetRootAttribute(SelectedRecord, "REQUESTNO", "");
    const AnsiString bond = GetRootAttribute(SelectedRecord, "BONDID", "");
    if (!AskOk(this, "是否要撤销该笔询价？")) return;
    const AnsiString msg = bond + "~" + request;
    http->SetParameter("msg", msg);
    http->SetParameter("cmd", "1011");
    http->SendQuiet(servlet::kQuote, msg);
    // Reached only when SendQuiet has not thrown; a standard exception goes to the catch below
    // instead.
    ShowInfoOwned(this, "撤销成功！");
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

void TRfqResponseAreaForm::RfqResponseGridFormat(const AnsiString& aFieldName, AnsiString& aVal) {
  FormatRfqCell(aFieldName, aVal, LastPlaceCode);
}

void TRfqResponseAreaForm::RfqResponseGridMouseMove(int x, int y) { HoverOver(RfqResponseGrid, kCodeColumn, x, y); }

void TRfqResponseAreaForm::PopupMenu1Popup() { OfferBondInfo(RfqResponseGrid, kCodeColumn); }

void TRfqResponseAreaForm::BondInfoClick() { ShowBondInfo(kCodeColumn); }

void TRfqResponseAreaForm::Timer1Timer() { RfqResponseGrid->TickCountdown("LAST", false); }

void TRfqResponseAreaForm::FormShow() {
  // The hook is empty until something sets it, and calling an empty std::function throws.
  if (OnShown()) OnShown()();
}
