/*
 * Shows the offers on a pending quote, counts down their time and sends the user's answer to the
 * first one. Selecting a row stores its record and row number; both buttons go through Answer,
 * which checks that state, asks for confirmation and sends a "~" text with its command. A
 * one-second timer rewrites the remaining times and turns both buttons off when an offer runs out.
 * Closing hides the window until the ClosedBySystem property is set.
 */
#include "frmIfqTradeForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QStatusBar>
#include <QVBoxLayout>

#include "BaseData.h"
#include "HttpClient.h"
#include "Messages.h"
#include "Numbers.h"
#include "ServletPaths.h"
#include "SettlementBlock.h"
#include "TextFields.h"
#include "WindowFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {
// Column order matters: XMLGrid1MouseMove tests column 4, the trader, by number. SEQNO is the key
// by which Timer2Timer finds the row to write, and it identifies the offer in the answer sent.
const char* const kOfferMeta =
    "<Meta>"
    "<SEQNO PK=\"SEQNO\" Align=\"center\" Type=\"number\">流水号</SEQNO>"
    "<TIME Align=\"center\" Color=\"clGreen\">交易时间</TIME>"
    "<OBJECT Align=\"center\">交易对象</OBJECT>"
    "<TRADER Align=\"center\">交易员</TRADER>"
    "<ONTIME Align=\"center\" Type=\"number\" Color=\"clRed\">计时</ONTIME>"
    "<NICKED Align=\"center\" Visible=\"false\">匿名</NICKED>"
    "<TRADERID Align=\"center\" Visible=\"false\">交易员代码</TRADERID>"
    "<SETTLEMODE Align=\"center\">结算方式</SETTLEMODE>"
    "</Meta>";

TbsSkinEdit* HeaderEdit(QWidget* parent, const char* name) {
  auto* e = new TbsSkinEdit(parent, name);
  e->SetCharCase(ecUpperCase);
  e->setEnabled(false);
  return e;
}
}  // namespace

// One hook is shared by all windows of this class. It is empty until someone sets it, and calling
// an empty std::function throws, so FormShow tests it first.
std::function<void()>& TIfqTradeForm::OnShown() {
  static std::function<void()> hook;
  return hook;
}

TIfqTradeForm::TIfqTradeForm(QWidget* owner) : TKitForm(owner, "待定报价", 362, 264) {
  setFixedSize(362, 264);
  btn_commit->SetCaption("成交(&N)");
  btn_close->SetCaption("拒绝(&C)");
  BONDID = HeaderEdit(this, "BONDID");
  PRICE = HeaderEdit(this, "PRICE");
  DIR = new TbsSkinComboBox(this, "DIR");
  DIR->SetStyle(csDropDownList);
  DIR->setEnabled(false);
  // DealText compares the caption shown here with 买入 and 卖出, so other wording in this table would
  // leave the direction out of the deal text.
  DIR->SetItemIndex(BaseData().InitCtrl(DIR, "QUOTE_DIRECTION"));
  REST_VOL = HeaderEdit(this, "REST_VOL");
  ORDERNO = new TbsSkinEdit(this, "ORDERNO");
  ORDERNO->hide();

  QWidget* panel = ImagePanel1;
  auto* header = new QGridLayout();
  Body->addLayout(header);
  PutWindowPair(header, CaptionLabel(panel, u"证券代码："), BONDID, 0, 0);
  PutWindowPair(header, CaptionLabel(panel, u"价格："), PRICE, 1, 0);
  PutWindowPair(header, CaptionLabel(panel, u"买卖方向："), DIR, 0, 1);
  PutWindowPair(header, CaptionLabel(panel, u"剩余数量："), REST_VOL, 1, 1);
  XMLGrid1 = new TXMLGrid(panel);
  XMLGrid1->setObjectName(u"XMLGrid1"_s);
  XMLGrid1->SetShowTitle(true);
  XMLGrid1->SetMeta(AnsiString(kOfferMeta));
  XMLGrid1->Loaded();
  Body->addWidget(XMLGrid1, 1);
  StatusBar1 = new QStatusBar(panel);
  StatusBar1->setObjectName(u"StatusBar1"_s);
  auto* waiting = new TLabel(StatusBar1);
  waiting->setText(u"待回复..."_s);
  waiting->setFixedWidth(100);
  StatusBar1->addWidget(waiting);
  StatusBar1->addWidget(new TLabel(StatusBar1));
  Body->addWidget(StatusBar1);

  XMLGrid1->OnRowSelect = [this](TXMLGrid*, int, int aRow, const AnsiString& record) {
    FSelectedRecord = record;
    FSelectedRow = aRow;
  };
  XMLGrid1->OnFormat = [this](TXMLGrid*, const AnsiString& f, AnsiString& v) { XMLGrid1Format(f, v); };
  XMLGrid1->OnMouseMove = [this](TXMLGrid*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    XMLGrid1MouseMove(x, y);
  };
  Timer1 = new QTimer(this);
  Timer2 = new QTimer(this);
  Timer2->setObjectName(u"Timer2"_s);
  Timer2->setInterval(1000);
  connect(Timer2, &QTimer::timeout, this, [this] { Guard(this, [this] { Timer2Timer(); }); });
  Timer2->start();
}

bool TIfqTradeForm::FCloseForGood() const { return property("ClosedBySystem").toBool(); }

// Takes one second off each offer's "m:ss" text: "1:00" has no seconds to take, so it becomes
// "0:59". A text without a colon counts as whole minutes, "5" giving "4:59". "0:01" becomes "0:00"
// with the buttons unchanged; the next tick falls below zero, holds the text at "0:00" and
// disables both.
void TIfqTradeForm::Timer2Timer() {
  const AnsiString xml = XMLGrid1->GetXml();
  if (xml.empty() || xml == "<Root/>") return;
  // The values first: writing one re-sorts the grid.
  std::vector<std::pair<AnsiString, AnsiString>> rows;
  for (const XmlNode& r : XMLGrid1->DataNode().ChildElements()) rows.emplace_back(r.GetAttribute("ONTIME"), r.GetAttribute("SEQNO"));
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& [onTime, seqNo] = rows[i];
    if (onTime.empty()) return;
    const size_t colon = onTime.find(':');
    int m = StrToIntDef(onTime.substr(0, colon), 0);
    int s = colon == AnsiString::npos ? 0 : StrToIntDef(onTime.substr(colon + 1), 0);
    if (s > 0) {
      --s;
    } else {
      s = 59;
      if (--m < 0) {
        m = 0, s = 0;
        btn_commit->setEnabled(false);
        btn_close->setEnabled(false);
      }
    }
    const AnsiString text = std::to_string(m) + (s < 10 ? ":0" : ":") + std::to_string(s);
    XMLGrid1->SetFieldValue("SEQNO = \"" + seqNo + "\"", "ONTIME", text);
  }
}

// With code 123456, offer 7 and 买入 shown, the text is "123456~7~B". Any other caption leaves the
// last field empty but keeps its "~".
AnsiString TIfqTradeForm::DealText() const {
  const AnsiString dir = DIR->Text() == "买入" ? "B" : DIR->Text() == "卖出" ? "S" : "";
  return RefuseText() + "~" + dir;
}

AnsiString TIfqTradeForm::RefuseText() const {
  return Trim(BONDID->Text()) + "~" + GetRootAttribute(FSelectedRecord, "SEQNO", "");
}

void TIfqTradeForm::Answer(const char* notFirst, const AnsiString& text, const char* question, const char* cmd,
                           const char* done) {
  try {
    if (FSelectedRecord.empty() || FSelectedRecord == "<Record/>") {
      ShowInfoOwned(this, "请选择一条报价数据！");
      return;
    }
    if (FSelectedRow != 1) {
      ShowInfoOwned(this, notFirst);
      return;
    }
    // Declining sends nothing. If sending throws, the success text is skipped and the exception is
    // shown instead.
    if (!AskOk(this, question)) return;
    http->SetParameter("msg", text);
    http->SetParameter("cmd", cmd);
    http->SendQuiet(servlet::kQuote, text);
    ShowInfoOwned(nullptr, done);
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

void TIfqTradeForm::btn_commitClick(QObject*) {
  // The text is an argument, so it is built before Answer checks the selection and outside its try
  // block. With no record it stays empty, and Answer stops at its first warning.
  Answer("请先交易第一行待定报价！", FSelectedRecord.empty() ? "" : DealText(), "是否要成交该条报价？", "1006",
         "交易成功！");
}

void TIfqTradeForm::btn_closeClick(QObject*) {
  Answer("请先拒绝第一行待定报价！", FSelectedRecord.empty() ? "" : RefuseText(), "是否要拒绝该条报价？", "1007",
         "拒绝成功！");
}

void TIfqTradeForm::XMLGrid1Format(const AnsiString& aFieldName, AnsiString& aVal) {
  if (aFieldName == "TIME") {
    aVal = ShownTime(aVal);
  } else if (aFieldName == "SETTLEMODE") {
    aVal = BaseData().GetCaption("PAIR_SETTLEMODE", aVal, "");
  }
}

void TIfqTradeForm::XMLGrid1MouseMove(int x, int y) {
  // The anonymity column is hidden: it is read from the row's record.
  bool help = false;
  if (x == 4 && y >= 1 && !XMLGrid1->GetCell(4, y).empty()) {
    const auto records = XMLGrid1->DataNode().ChildElements();
    // Grid rows count from 1 and records from 0, so row 3 reads records[2]; the size test keeps
    // the index inside the list.
    help = static_cast<size_t>(y) <= records.size() && records[static_cast<size_t>(y) - 1].GetAttribute("NICKED") == "N";
  }
  XMLGrid1->SetActCur(help ? Qt::WhatsThisCursor : Qt::ArrowCursor);
}

void TIfqTradeForm::FormShow(QObject*) {
  if (OnShown()) OnShown()();
}

void TIfqTradeForm::FormClose(QObject* Sender, TCloseAction& Action) {
  // Returning here skips the timer stop as well as the base handling, so the offers of a hidden
  // window go on counting down.
  if (!FCloseForGood()) {
    Action = caHide;
    return;
  }
  Timer2->stop();
  TKitForm::FormClose(Sender, Action);
}

QWidget* CreateIfqTradeForm() { return new TIfqTradeForm(); }
