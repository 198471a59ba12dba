/*
 * Sends intention quotes, either one typed by hand or a run of rows read from a text file. The two
 * radio buttons switch between the modes by enabling one set of controls and disabling the other.
 * Both ways share CheckSpread for the prices, QuoteText for the message and Send for the transfer.
 * A file run works row by row, checking and sending each before the next, so rows sent before a
 * failure stay sent. After a successful entry RefreshManager opens the quote manager and reloads
 * its grid through a second HTTP client.
 */
#include "Frmcdxintentionquoteinput.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>

#include "BaseData.h"
#include "CDXTerms.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "Frmcdxintentionquotemanage.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "Numbers.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "StockString.h"
#include "Submit.h"
#include "TextFields.h"
#include "Validators.h"
#include "XmlGrid.h"
#include "gbk.h"

namespace {

EntrySpec InputSpec() {
  EntrySpec s;
  s.caption = "CDX合约意向申报录入";
  s.width = 420;
  s.height = 330;
  s.path = servlet::kQuote;
  s.command = TCDXIntentionQuoteInput::CommandNo;
  s.success = "录入成功！";
  return s;
}

TbsSkinComboBox* List(QWidget* p, const char* name) {
  auto* c = new TbsSkinComboBox(p, name);
  c->SetStyle(csDropDownList);
  return c;
}

TbsSkinEdit* Edit(QWidget* p, const char* name, int max) {
  auto* e = new TbsSkinEdit(p, name);
  e->SetMaxLength(max);
  e->SetCharCase(ecUpperCase);
  return e;
}

// Raises on text that is not a number, so callers need a try block or an earlier IsNumber test.
long double ToNumber(const AnsiString& text) {
  long double v = 0;
  if (!TryStrToFloat(text, v)) throw AppException("'" + text + "' is not a valid floating point value");
  return v;
}

int ToInteger(const AnsiString& text) {
  int v = 0;
  if (!TryStrToInt(text, v)) throw AppException("'" + text + "' is not a valid integer value");
  return v;
}

bool IsNumber(const AnsiString& text) {
  long double v = 0;
  return TryStrToFloat(text, v);
}

AnsiString Day(const TbsSkinDateEdit* d) { return ToGbk(d->Date().toString(QStringLiteral(u"yyyyMMdd"))); }

}  // namespace

TCDXIntentionQuoteInput::TCDXIntentionQuoteInput(QWidget* owner) : TEntryForm(InputSpec(), owner) {
  QWidget* p = ImagePanel1;
  CDXNAME = AddField("CDX简称", List(p, "CDXNAME"));
  DEADLINE = AddField("期限", List(p, "DEADLINE"));
  INVESTORTYPE = AddField("投资者类型", List(p, "INVESTORTYPE"));
  BUYINGSPREAD = AddField("买价（BP）", Edit(p, "BUYINGSPREAD", 10));
  SELLINGSPREAD = AddField("卖价（BP）", Edit(p, "SELLINGSPREAD", 10));
  OURPARTIC = AddField("本方债券交易参与人", new TbsSkinEdit(p, "OURPARTIC"));
  OURPARTIC->setEnabled(false);
  STARTDATE = new TbsSkinDateEdit(p, "STARTDATE");
  DUEDATE = new TbsSkinDateEdit(p, "DUEDATE");
  // The two dates are never shown, but QuoteText still reads them for the message.
  STARTDATE->hide();
  DUEDATE->hide();
  auto* mode = new TbsSkinPanel(p, "ModePanel");
  auto* row = new QHBoxLayout(mode);
  row->setContentsMargins(0, 0, 0, 0);
  rbLeft = new TbsSkinCheckRadioBox(mode, "rbLeft");
  rbLeft->SetRadio(true);
  rbLeft->SetCaption("是");
  rbRight = new TbsSkinCheckRadioBox(mode, "rbRight");
  rbRight->SetRadio(true);
  rbRight->SetCaption("否");
  rbRight->SetChecked(true);
  row->addWidget(rbLeft);
  row->addWidget(rbRight);
  AddField("Excel批量导入", mode);
  auto* file = new TbsSkinPanel(p, "FilePanel");
  auto* fileRow = new QHBoxLayout(file);
  fileRow->setContentsMargins(0, 0, 0, 0);
  bsSkinButton1 = new TbsSkinButton(file, "bsSkinButton1");
  bsSkinButton1->SetCaption("选择路径");
  bsSkinEdit1 = Edit(file, "bsSkinEdit1", 100);
  // The path can only come from the file dialog; neither mode enables this field.
  bsSkinEdit1->setEnabled(false);
  Button1 = new TbsSkinButton(file, "Button1");
  Button1->SetCaption("上传");
  fileRow->addWidget(bsSkinButton1);
  fileRow->addWidget(bsSkinEdit1, 1);
  fileRow->addWidget(Button1);
  AddField("", file, true);
  // Acts only when the button ends up checked, so that a click event which leaves it unchecked
  // does not switch the mode.
  rbLeft->OnClick = [this](QObject* s) {
    if (rbLeft->Checked()) rbLeftClick(s);
  };
  rbRight->OnClick = [this](QObject* s) {
    if (rbRight->Checked()) rbRightClick(s);
  };
  bsSkinButton1->OnClick = [this](QObject* s) { bsSkinButton1Click(s); };
  Button1->OnClick = [this](QObject* s) { Button1Click(s); };
  OpenDialog1 = [](QWidget* owner) { return ToGbk(QFileDialog::getOpenFileName(owner)); };
  HttpQuery = new THttpClient(this);
  HttpQuery->TimeoutSec = 90;
  // rbRight was checked before its handler existed, so the hand-entry state is set here
  // explicitly.
  rbRightClick(nullptr);
}

void TCDXIntentionQuoteInput::FormShow(QObject*) {
  // The own participant's name, item 2 of the participant text without its padding.
  OURPARTIC->SetText(Trim(mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(2)));
  // Both dates are the same trading day. If that day is not valid, they keep their present values.
  const QDate today = CDXTradingDay();
  if (today.isValid()) {
    STARTDATE->SetDate(today);
    DUEDATE->SetDate(today);
  }
  const std::pair<TbsSkinComboBox*, const char*> lists[] = {
      {CDXNAME, "CDXNAME"}, {INVESTORTYPE, "INVESTORTYPE"}, {DEADLINE, "DEADLINE"}};
  for (const auto& [box, table] : lists) {
    box->Items.Clear();
    // InitCtrl fills the list and returns the index to select.
    box->SetItemIndex(BaseData().InitCtrl(box, table));
  }
}

void TCDXIntentionQuoteInput::rbLeftClick(QObject*) {
  // The commit button belongs to the hand entry and is switched off with its fields; a file is
  // sent with Button1 instead.
  for (QWidget* w : std::initializer_list<QWidget*>{CDXNAME, DEADLINE, INVESTORTYPE, BUYINGSPREAD, SELLINGSPREAD, btn_commit})
    w->setEnabled(false);
  Button1->setEnabled(true);
  bsSkinButton1->setEnabled(true);
}

void TCDXIntentionQuoteInput::rbRightClick(QObject*) {
  for (QWidget* w : std::initializer_list<QWidget*>{CDXNAME, DEADLINE, INVESTORTYPE, BUYINGSPREAD, SELLINGSPREAD, btn_commit})
    w->setEnabled(true);
  for (QWidget* w : std::initializer_list<QWidget*>{bsSkinEdit1, Button1, bsSkinButton1}) w->setEnabled(false);
}

void TCDXIntentionQuoteInput::bsSkinButton1Click(QObject*) {
  const AnsiString name = OpenDialog1 ? OpenDialog1(this) : AnsiString();
  // Cancelling the dialog keeps the file chosen before.
  if (name.empty()) return;
  // The file is later opened by this name and not by the field's text, since the field is built
  // with upper case and a limit of 100 characters.
  ImportFileName = name;
  bsSkinEdit1->SetText(name);
}

AnsiString TCDXIntentionQuoteInput::PadSpread(const AnsiString& spread) {
  const size_t dot = spread.find('.');
  // A whole number gets no decimals: "12" stays "12", while "12.5" becomes "12.5000".
  if (dot == AnsiString::npos) return spread;
  AnsiString out = spread;
  while (out.size() - dot - 1 < 4) out += '0';
  return out;
}

AnsiString TCDXIntentionQuoteInput::CheckSpread(const AnsiString& spread) {
  if (ToNumber(spread) <= 0) return "价格必须大于0!";
  const size_t dot = spread.find('.');
  if (dot != AnsiString::npos) {
    if (ToInteger(spread.substr(0, dot)) > 9999) return "整数位不能大于9999!";
    if (spread.size() - dot - 1 > 4) return "小数点后不能大于4位!";
  } else if (ToInteger(spread) > 9999) {
    return "整数位不能大于9999!";
  }
  return "OK";
}

bool TCDXIntentionQuoteInput::CheckEntry() {
  // The checks raise at the first failure, as do the number conversions; all of it is shown here
  // and becomes false.
  try {
    CheckNotEmpty(Trim(DEADLINE->Text()), "请输入期限！");
    const AnsiString buy = Trim(BUYINGSPREAD->Text()), sell = Trim(SELLINGSPREAD->Text());
    CheckNotEmpty(buy, "请输入买价(BP)！");
    CheckNotEmpty(sell, "请输入卖价(BP)！");
    CheckInput(ToNumber(buy) > 0, "买价(BP)必须大于零！");
    CheckInput(ToNumber(sell) > 0, "卖价(BP)必须大于零！");
    const std::pair<AnsiString, const char*> spreads[] = {{buy, "买价（BP）"}, {sell, "卖价（BP）"}};
    for (const auto& [text, label] : spreads) {
      const AnsiString result = CheckSpread(text);
      if (result != "OK") {
        ShowInfoOwned(this, label + result);
        return false;
      }
    }
    return true;
  } catch (const std::exception& e) {
    ShowExceptionOwned(this, e);
    return false;
  }
}

// Joins the fields with "~" in the fixed order of the message. Index 0, tenor 2, prices 12.5 and
// 13 and investor 1 give 0~2~start~due~12.5000~13~participant~1. Prices must arrive trimmed,
// because PadSpread counts every character after the point as a decimal.
AnsiString TCDXIntentionQuoteInput::QuoteText(const AnsiString& index, const AnsiString& tenor, const AnsiString& buy,
                                             const AnsiString& sell, const AnsiString& investor) const {
  return index + "~" + tenor + "~" + Day(STARTDATE) + "~" + Day(DUEDATE) + "~" + PadSpread(buy) + "~" + PadSpread(sell) +
         "~" + Trim(OURPARTIC->Text()) + "~" + investor;
}

AnsiString TCDXIntentionQuoteInput::EntryText() const {
  const int index = CDXNAME->ItemIndex();
  // The list positions themselves are sent as codes, so the order of the code tables loaded in
  // FormShow matters.
  return QuoteText(index == 0 ? "0" : index == 1 ? "1" : "", std::to_string(DEADLINE->ItemIndex()),
                   Trim(BUYINGSPREAD->Text()), Trim(SELLINGSPREAD->Text()), std::to_string(INVESTORTYPE->ItemIndex()));
}

void TCDXIntentionQuoteInput::Send(const AnsiString& text) {
  SubmitText(http, text, Spec().path, CommandNo);
  // The reply's text is not used: a send counts as successful unless one of these calls raises.
  http->GetResult();
}

void TCDXIntentionQuoteInput::btn_commitClick(QObject*) {
  if (!CheckEntry() || !CheckReservedChars(ImagePanel1)) return;
  try {
    // If the send raises, the window stays open with its entries and the manager is not refreshed.
    Send(EntryText());
    ShowInfoOwned(this, Spec().success);
    close();
    RefreshManager();
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

void TCDXIntentionQuoteInput::LoadImportFile() {
  CheckNotEmpty(Trim(bsSkinEdit1->Text()), "请选择文件导出路径！");
  // Each upload reads the file afresh, so lines of an earlier run must not remain.
  ImportLines.clear();
  QFile f(FromGbk(ImportFileName));
  if (!f.open(QIODevice::ReadOnly)) throw AppException("无法打开文件" + ImportFileName);
  const QByteArray bytes = f.readAll();
  // Lines end with CR LF, LF or CR.
  AnsiString line;
  for (int i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      // Empty lines are kept, which keeps the row numbers in the messages in step with the file.
      ImportLines.push_back(line);
      line.clear();
      // Skips the LF of a CR LF pair, which would otherwise add an empty line.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // The last line may lack a line end.
  if (!line.empty()) ImportLines.push_back(line);
}

// Checks one row in the file's column order: index, tenor, investor type, buying price, selling
// price. It shows the first problem with the row's number and returns false; nothing is sent from
// here.
bool TCDXIntentionQuoteInput::CheckImportRow(const std::vector<AnsiString>& f, int row) {
  const AnsiString n = std::to_string(row);
  auto refuse = [&](const AnsiString& message) {
    ShowInfoOwned(this, message);
    return false;
  };
  if (f.size() < 5) return refuse("第" + n + "行数据输入不完整");
  if (f.size() > 5) return refuse("第" + n + "行存在无关数据");
  if (CDXIndexCode(f[0]).empty()) return refuse("第" + n + "行CDX简称输入有误");
  if (CDXTenorCode(f[1]).empty()) return refuse("第" + n + "行期限输入有误");
  if (CDXInvestorCode(f[2]).empty()) return refuse("第" + n + "行投资者类型输入有误");
  const std::pair<AnsiString, const char*> spreads[] = {{f[3], "买价"}, {f[4], "卖价"}};
  for (const auto& [piece, side] : spreads) {
    if (piece.empty()) return refuse("第" + n + "行未输入" + side + "(BP)");
    const AnsiString t = Trim(piece);
    if (!IsNumber(t)) return refuse("第" + n + "行" + side + "(BP)数值不正确");
    // CheckSpread also converts the integer part by itself, which can raise even though the whole
    // text passed IsNumber.
    try {
      const AnsiString result = CheckSpread(t);
      if (result != "OK") return refuse("第" + n + "行" + side + "(BP)数值不正确," + result);
    } catch (const std::exception& e) {
      ShowExceptionOwned(this, e);
      return false;
    }
  }
  return true;
}

bool TCDXIntentionQuoteInput::SendImportRow(const std::vector<AnsiString>& f, int) {
  try {
    // The investor type is the third column of the file but the last field of the message.
    Send(QuoteText(CDXIndexCode(f[0]), CDXTenorCode(Trim(f[1])), Trim(f[3]), Trim(f[4]), CDXInvestorCode(Trim(f[2]))));
    return true;
  } catch (const std::exception& e) {
    ShowException(e);
    return false;
  }
}

void TCDXIntentionQuoteInput::Button1Click(QObject*) {
  LoadImportFile();
  // The first line is taken as the heading, so a file needs at least two lines to hold a quote.
  if (ImportLines.size() <= 1) return ShowInfoOwned(this, "数据导入失败，请确认文件格式为csv！");
  Button1->setEnabled(false);
  // Starting after the heading makes the line index equal to the number of the data row, so row -
  // 1 is the count already sent when row fails.
  for (size_t i = 1; i < ImportLines.size(); ++i) {
    const int row = static_cast<int>(i);
    std::vector<AnsiString> fields;
    // An empty line leaves no fields, so CheckImportRow refuses it as incomplete and the run ends
    // there, even if it is the last line.
    if (!ImportLines[i].empty()) SplitFields(ImportLines[i], ",", fields);
    if (!CheckImportRow(fields, row)) {
      ShowInfoOwned(this, "前" + std::to_string(row - 1) + "笔发送成功，第" + std::to_string(row) + "笔校验失败");
      Button1->setEnabled(true);
      return;
    }
    // A failed send stops the run. The manager is still refreshed so that it shows the rows sent
    // before, and this window stays open.
    if (!SendImportRow(fields, row)) {
      ShowInfoOwned(this, "前" + std::to_string(row - 1) + "笔发送成功,第" + std::to_string(row) + "笔发送失败，停止发送请求");
      Button1->setEnabled(true);
      RefreshManager();
      return;
    }
    // Reached only after row 100 was sent. A file with exactly 100 rows ends here too, with this
    // message instead of the general one.
    if (row == 100) {
      ShowInfoOwned(this, "前100笔发送成功,一次只支持发送100笔");
      close();
      RefreshManager();
      Button1->setEnabled(true);
      return;
    }
  }
  Button1->setEnabled(true);
  ShowInfoOwned(this, Spec().success);
  close();
  RefreshManager();
}

void TCDXIntentionQuoteInput::RefreshManager() {
  // Failures are shown here and not passed on, so a failed reload is not mistaken by the callers
  // for a failed send.
  try {
    auto* list = qobject_cast<TCDXIntentionQuoteManageForm*>(OpenOrActivateWindow(
        TCDXIntentionQuoteManageForm::Key,
        [] { return static_cast<QWidget*>(new TCDXIntentionQuoteManageForm()); }, true, false));
    if (!list) return;
    // The separate client takes over the address of the form's own client at each refresh.
    HttpQuery->Server = http->Server;
    HttpQuery->Port = http->Port;
    // The command number is followed directly by item 1 of the participant text; item 2 is the
    // name shown in OURPARTIC.
    const AnsiString cmd = "3212" + mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(1);
    HttpQuery->SetParameter("cmd", cmd);
    HttpQuery->SendQuiet(servlet::kQuery, "");
    const AnsiString reply = HttpQuery->GetResult();
    // Cleared only once the reply has arrived, so an exception before this point leaves the old
    // rows. A blank reply leaves the grid empty.
    list->Grid->Clear();
    if (!Trim(reply).empty()) list->Grid->AppendFieldRecords(reply, true);
  } catch (const std::exception& e) {
    ShowException(e);
  }
}
