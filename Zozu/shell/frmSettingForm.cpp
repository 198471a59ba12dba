/*
 * Lets a trader pick a default account from the accounts in the initial data. Fetch turns that
 * data into grid records, and Loaded asks the server for the present default and looks it up among
 * the rows. Selecting a row goes through RowSelected to XWXMLGridRowSelect, which stores the
 * choice in accountSelection. SetDefaultClick reads it from there, so a choice must exist before
 * the button has any effect.
 */
#include "frmSettingForm.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "XmlGrid.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {
void CloseClick(TListForm& f, const AnsiString&) { f.close(); }
// The cast holds because kSetting is local to this file and is handed to TListForm by TSettingForm
// alone.
void SetDefault(TListForm& f, const AnsiString&) { static_cast<TSettingForm&>(f).SetDefaultClick(); }

// The accounts come from the initial data; the window places its grid and TeButton4 itself.
const ListSpec kSetting{
    .caption = "交易员定制",
    .width = 379,
    .height = 313,
    .grid = "XWXMLGrid",
    .meta = "<Meta><ACCOUNT PK=\"ACCOUNT\" Width=\"85\">账户</ACCOUNT><SEAT>交易单元号</SEAT></Meta>",
    .buttons = {{"TeButton4", "选定默认账户", "", false, "", SetDefault, false},
                {"TeButton12", "保存", "", false, "", CloseClick},
                {"TeButton13", "关闭", "", false, "", CloseClick}},
    .placeGrid = false,
};
}  // namespace

TSettingForm::TSettingForm(QWidget* owner) : TListForm(kSetting, owner) {
  XWXMLGrid = Grid;
  TeButton4 = Button("TeButton4");
  TeButton12 = Button("TeButton12");
  TeButton13 = Button("TeButton13");
  TePageControl1 = new QTabWidget(ImagePanel1);
  TeTabSheet4 = new QWidget();
  TePageControl1->addTab(TeTabSheet4, u"指定账户"_s);
  Body->addWidget(TePageControl1);
  auto* page = new QVBoxLayout(TeTabSheet4);

  TeGroupBox1 = new TbsSkinGroupBox(TeTabSheet4, "TeGroupBox1");
  TeGroupBox1->SetCaption("操作区");
  auto* ops = new QGridLayout(TeGroupBox1);
  TeLabel1 = new TLabel(TeGroupBox1, "TeLabel1");
  TeLabel1->SetCaption("当前的默认账户是");
  TeSEdit1 = new TbsSkinEdit(TeGroupBox1, "TeSEdit1");
  TeSEdit1->SetReadOnly(true);
  ops->addWidget(TeLabel1, 0, 0);
  ops->addWidget(TeSEdit1, 0, 1);
  // The button and the grid come from the base class; adding them to these layouts moves them into
  // the group boxes.
  ops->addWidget(TeButton4, 1, 1, Qt::AlignLeft);
  page->addWidget(TeGroupBox1);

  TeGroupBox2 = new TbsSkinGroupBox(TeTabSheet4, "TeGroupBox2");
  TeGroupBox2->SetCaption("本人账户");
  (new QVBoxLayout(TeGroupBox2))->addWidget(XWXMLGrid);
  page->addWidget(TeGroupBox2, 1);
}

std::vector<AnsiString> TSettingForm::Fetch() {
  const AnsiString& accounts = InitData.AccountList();
  if (CountFields(accounts, "^") == 0) return {};
  return ReplyLayout::Of({"ACCOUNT", "SEAT"}).Records(accounts);
}

void TSettingForm::Loaded() {
  // Both requests go behind the wait window, which keeps painting while the server answers.
  http->SetParameter("cmd", "3018");
  http->SendForm(servlet::kQuery, "");
  const AnsiString reply = http->GetResult();
  bool found = false;
  // The reply is shown only if it equals an account in column 1. An empty or unlisted reply gives
  // the text for no default account.
  for (int row = XWXMLGrid->FirstDataRow; row < XWXMLGrid->RowCount() && !found; ++row)
    found = XWXMLGrid->GetCell(1, row) == reply;
  TeSEdit1->SetText(found ? reply : AnsiString("没有设置默认账户"));
}

void TSettingForm::FormShow(QObject* Sender) {
  TListForm::FormShow(Sender);
  TePageControl1->setCurrentWidget(TeTabSheet4);
}

// Builds the text that is later sent: trader item "T1" and cell "A01" give "T1~A01". A blank cell
// empties the selection, which SetDefaultClick reports as having no account.
void TSettingForm::XWXMLGridRowSelect(TXMLGrid*, int, const AnsiString&, int aRow) {
  const AnsiString cell = Trim(XWXMLGrid->GetCell(1, aRow));
  accountSelection = cell.empty() ? AnsiString() : Trim(InitData.TraderItem(1)) + "~" + cell;
}

void TSettingForm::RowSelected(const AnsiString&) { XWXMLGridRowSelect(XWXMLGrid, 1, "", XWXMLGrid->SelectedRow); }

void TSettingForm::SetDefaultClick() {
  if (accountSelection.empty()) {
    ShowInfoOwned(this, "没有账户！");
    return;
  }
  // Field 2 is the account, after the trader item put in front by XWXMLGridRowSelect.
  const AnsiString account = GetNthField(accountSelection, "~", 2);
  if (!TeSEdit1->Text().empty() && TeSEdit1->Text() == account) {
    ShowInfoOwned(this, "该账户已经是您的默认账户!");
    return;
  }
  if (!ConfirmYesNo(this, "你确定要把" + account + "设为默认账户吗?")) return;
  http->SetParameter("cmd", "1053");
  http->SendForm(servlet::kMaintain, accountSelection);
  ShowInfoOwned(this, "设置成功!");
  // The shown and the shared default change only after SendForm has returned, so an exception from
  // it leaves both at the old account.
  TeSEdit1->SetText(account);
  InitData.DefaultAccount() = account;
}
