/*
 * Offers the trader's accounts in a grid and sends the chosen one to the server as the default.
 * Each FormShow reloads the grid from the initial data and asks the server which default it holds.
 * A row selection reaches XWXMLGridRowSelect, which fills accountSelection, and SetDefaultClick
 * checks, confirms and sends that text. The shown field and InitData follow only after the send,
 * so they keep agreeing with what was last sent.
 */
#include "frmTraderPref.h"

#include <QTabWidget>

#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "TextFields.h"
#include "XmlGrid.h"
#include "XmlString.h"
#include "gbk.h"
#include "ServletPaths.h"

using namespace Qt::StringLiterals;

const char* const TSettingForm::kQueryPath = servlet::kQuery;
const char* const TSettingForm::kMaintainPath = servlet::kMaintain;

namespace {
const char kAccountMeta[] =
    "<Meta><ACCOUNT PK=\"ACCOUNT\" Width=\"85\">账户</ACCOUNT><SEAT>交易单元号</SEAT></Meta>";

}  // namespace

bool ConfirmYesNo(QWidget* owner, const AnsiString& question) { return Confirm(owner, question); }

TSettingForm::TSettingForm(QWidget* owner) : TbaseForm(owner) {
  setObjectName(u"SettingForm"_s);
  SetCaption("交易员定制");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  resize(379, 313);
  btn_commit->hide();
  btn_close->hide();
  TePageControl1 = new QTabWidget(ImagePanel1);
  TePageControl1->setObjectName(u"TePageControl1"_s);
  TePageControl1->setGeometry(4, 4, 371, 268);
  // Created without a parent; addTab gives it one, and with it an owner.
  TeTabSheet4 = new QWidget();
  TeTabSheet4->setObjectName(u"TeTabSheet4"_s);
  TePageControl1->addTab(TeTabSheet4, u"指定账户"_s);

  TeGroupBox1 = new TbsSkinGroupBox(TeTabSheet4, "TeGroupBox1");
  TeGroupBox1->SetCaption("操作区");
  TeGroupBox1->setGeometry(6, 4, 353, 72);
  TeLabel1 = new TLabel(TeGroupBox1, "TeLabel1");
  TeLabel1->SetCaption("当前的默认账户是");
  TeLabel1->setGeometry(10, 20, 110, 20);
  TeSEdit1 = new TbsSkinEdit(TeGroupBox1, "TeSEdit1");
  TeSEdit1->SetReadOnly(true);
  TeSEdit1->setGeometry(120, 18, 140, 22);
  TeButton4 = new TbsSkinButton(TeGroupBox1, "TeButton4");
  TeButton4->SetCaption("选定默认账户");
  TeButton4->setGeometry(120, 44, 100, 24);
  TeButton4->OnClick = [this](QObject* Sender) { Guard(this, [&] { SetDefaultClick(Sender); }); };

  TeGroupBox2 = new TbsSkinGroupBox(TeTabSheet4, "TeGroupBox2");
  TeGroupBox2->SetCaption("本人账户");
  TeGroupBox2->setGeometry(6, 80, 353, 152);
  XWXMLGrid = new TXMLGrid(TeGroupBox2);
  XWXMLGrid->setObjectName(u"XWXMLGrid"_s);
  XWXMLGrid->setGeometry(8, 18, 337, 126);
  XWXMLGrid->SetSort(true);
  XWXMLGrid->LoadDefinition(kAccountMeta);
  // The grid passes the row before the record text, while the handler takes the record text first,
  // hence the swapped arguments.
  XWXMLGrid->OnRowSelect = [this](TXMLGrid* Sender, int aCol, int aRow, const AnsiString& aRecordXML) {
    Guard(this, [&] { XWXMLGridRowSelect(Sender, aCol, aRecordXML, aRow); });
  };

  TeButton12 = new TbsSkinButton(ImagePanel1, "TeButton12");
  TeButton12->SetCaption("保存");
  TeButton12->setGeometry(200, 280, 75, 25);
  TeButton12->OnClick = [this](QObject* Sender) { Guard(this, [&] { SaveClick(Sender); }); };
  TeButton13 = new TbsSkinButton(ImagePanel1, "TeButton13");
  TeButton13->SetCaption("关闭");
  TeButton13->setGeometry(290, 280, 75, 25);
  TeButton13->OnClick = [this](QObject*) { close(); };
}

// Makes one Record element for each record, pairing fieldNames with the fields by position, both
// counted from 1 in the text. With the names ACCOUNT and SEAT, "A1~S1^A2~S2" gives two records,
// the first with ACCOUNT A1 and SEAT S1. An empty fieldNames gives records without attributes.
AnsiString TSettingForm::RecordsFromText(const AnsiString& text, const AnsiString& fieldSeparator,
                                         const AnsiString& recordSeparator) const {
  AnsiString out;
  const int n = CountFields(text, recordSeparator);
  for (int i = 1; i <= n; ++i) {
    const AnsiString record = GetNthField(text, recordSeparator, i);
    AnsiString attributes;
    int j = 1;
    for (const AnsiString& name : fieldNames) {
      // Values come from the server: escaped on their way into the markup.
      attributes += name + " = \"" + mox::EscapeValue(GetNthField(record, fieldSeparator, j++)) + "\" ";
    }
    out += "<Record " + attributes + "/>";
  }
  return out;
}

void TSettingForm::FormShow(QObject* Sender) {
  TbaseForm::FormShow(Sender);
  Guard(this, [this] {
    // Must be set before RecordsFromText, which takes its attribute names and their order from
    // here.
    fieldNames = {"ACCOUNT", "SEAT"};
    const AnsiString records = RecordsFromText(InitData.AccountList(), "~", "^");
    // Clearing first keeps rows of an earlier showing from piling up, as this runs each time the
    // window is shown.
    XWXMLGrid->Clear();
    XWXMLGrid->AppendRecords("<Root>" + records + "</Root>", true);
    http->SetParameter("cmd", "3018");
    http->Send(kQueryPath, "");
    const AnsiString reply = http->GetResult();
    bool found = false;
    // The search stops at the first row whose account equals the reply. A reply that matches no
    // row is not shown; the text for no default account takes its place.
    for (int row = XWXMLGrid->FirstDataRow; row < XWXMLGrid->RowCount() && !found; ++row)
      if (XWXMLGrid->GetCell(1, row) == reply) {
        TeSEdit1->SetText(reply);
        found = true;
      }
    if (!found) TeSEdit1->SetText("没有设置默认账户");
  });
  TePageControl1->setCurrentWidget(TeTabSheet4);
}

// Joins the trader's first info field and the account, so "T1" and "A01" become "T1~A01". A blank
// cell clears the choice instead of leaving the previous account ready to send.
void TSettingForm::XWXMLGridRowSelect(TXMLGrid*, int, const AnsiString&, int aRow) {
  const AnsiString cell = Trim(XWXMLGrid->GetCell(1, aRow));
  accountSelection = cell.empty() ? AnsiString() : Trim(GetNthField(InitData.TraderInfo(), "~", 1)) + "~" + cell;
}

// Three checks come before the request: a row must be chosen, it must differ from the default
// shown, and the question must be answered with yes. Leaving at one of them changes nothing.
void TSettingForm::SetDefaultClick(QObject*) {
  if (accountSelection.empty()) {
    ShowInfoOwned(this, "没有账户！");
    return;
  }
  const AnsiString account = GetNthField(accountSelection, "~", 2);
  if (!TeSEdit1->Text().empty() && TeSEdit1->Text() == account) {
    ShowInfoOwned(this, "该账户已经是您的默认账户!");
    return;
  }
  if (!ConfirmYesNo(this, "你确定要把" + account + "设为默认账户吗?")) return;
  // An exception from the request skips the success message and both updates, so the old default
  // stays shown and stays in InitData while the error is reported.
  try {
    http->SetParameter("cmd", "1053");
    http->Send(kMaintainPath, accountSelection);
    ShowInfoOwned(this, "设置成功!");
    TeSEdit1->SetText(account);
    InitData.DefaultAccount() = account;
  } catch (const std::exception& e) {
    ShowExceptionOwned(this, e);
  }
}

// Nothing is left to store here, because SetDefaultClick sends a new default at once.
void TSettingForm::SaveClick(QObject*) { close(); }

void TSettingForm::FormClose(QObject* Sender, TCloseAction& Action) { TbaseForm::FormClose(Sender, Action); }
