/*
 * Maintains the trading unit numbers assigned to custodian banks. FormCreate loads the banks with
 * command 3088, and from then on the position in the combo box is also the index into BankEntries.
 * Command 3179 lists the units of the chosen bank, 3110 finds the bank that already holds a unit,
 * and Declare sends 1230 to add and 1231 to delete, after which the list is queried again. The
 * bank entries and names are static, so all windows of this class share them.
 */
#include "frmFormCurbBankMaintance.h"

#include <QGridLayout>

#include "Exceptions.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "QueryKit.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "XmlGrid.h"
#include "XmlString.h"

namespace {

// The bank list is posted without the leading "/": the client joins it to the server address.
const AnsiString kBankListPath = "zori/logic/query/QueryServlet.zq";

// ORDERNO is the hidden key; bsQueryCurbBankClick fills it with the same running number as XUHAO.
const char kMeta[] =
    "<Meta><XUHAO Type=\"number\" Align=\"right\" Width=\"100\">序号</XUHAO>"
    "<XIWEIHAO Align=\"center\" Width=\"140\">交易单元号</XIWEIHAO>"
    "<ORDERNO PK=\"ORDERNO\" Type=\"number\" Visible=\"false\">总订单号</ORDERNO></Meta>";

// Takes the part before the first dot, so "01.x" gives "01" and an entry without a dot gives an
// empty key. The entry must already have its name cut off.
AnsiString BankKeyOf(const AnsiString& entry) {
  const size_t dot = entry.find('.');
  return dot == AnsiString::npos ? AnsiString() : entry.substr(0, dot);
}

AnsiString OwnParticipantId() { return Trim(InitData.ParticipantItem(1)); }

}  // namespace

std::vector<AnsiString>& TFormCurbBankMaintance::BankEntries() {
  static std::vector<AnsiString> entries;
  return entries;
}

std::map<AnsiString, AnsiString>& TFormCurbBankMaintance::BankNames() {
  static std::map<AnsiString, AnsiString> names;
  return names;
}

TFormCurbBankMaintance::TFormCurbBankMaintance(QWidget* owner) : TbaseForm(owner) {
  SetCaption("托管银行交易单元号设置");
  btn_commit->hide();
  btn_close->hide();
  bsCurbBankComboBox = new TbsSkinComboBox(ImagePanel1, "bsCurbBankComboBox");
  bsCurbBankComboBox->NeedConvert = false;
  bsFirmEdit = new TbsSkinEdit(ImagePanel1, "bsFirmEdit");
  // Matches the five characters CheckUnitNumber demands.
  bsFirmEdit->SetMaxLength(5);
  bsAddCurbBank = new TbsSkinButton(ImagePanel1, "bsAddCurbBank");
  bsAddCurbBank->SetCaption("增加");
  bsDelCurbank = new TbsSkinButton(ImagePanel1, "bsDelCurbank");
  bsDelCurbank->SetCaption("删除");
  bsSkinButton1 = new TbsSkinButton(ImagePanel1, "bsSkinButton1");
  bsSkinButton1->SetCaption("查询");
  XMLGrid1 = new TXMLGrid(ImagePanel1);
  XMLGrid1->setObjectName(QStringLiteral("XMLGrid1"));
  XMLGrid1->LoadDefinition(kMeta);
  auto* grid = new QGridLayout(ImagePanel1);
  auto* bank = new TLabel(ImagePanel1);
  bank->SetCaption("托管银行：");
  auto* unit = new TLabel(ImagePanel1);
  unit->SetCaption("交易单元号：");
  grid->addWidget(bank, 0, 0);
  grid->addWidget(bsCurbBankComboBox, 0, 1, 1, 2);
  grid->addWidget(unit, 1, 0);
  grid->addWidget(bsFirmEdit, 1, 1, 1, 2);
  grid->addWidget(bsAddCurbBank, 2, 0);
  grid->addWidget(bsDelCurbank, 2, 1);
  grid->addWidget(bsSkinButton1, 2, 2);
  grid->addWidget(XMLGrid1, 3, 0, 1, 3);
  resize(299, 461);
  // The listed units belong to the bank chosen before, so a change of bank empties the list until
  // the next query.
  bsCurbBankComboBox->OnChange = [this](QObject*) { XMLGrid1->Clear(); };
  bsSkinButton1->OnClick = [this](QObject*) { bsQueryCurbBankClick(); };
  bsAddCurbBank->OnClick = [this](QObject*) { bsAddCurbBankClick(); };
  bsDelCurbank->OnClick = [this](QObject*) { bsDelCurbankClick(); };
  // Comes last because it fills the combo box, whose change handler uses the grid.
  FormCreate();
}

void TFormCurbBankMaintance::FormCreate() {
  BankEntries().clear();
  try {
    AnsiString reply = QueryText(http, {3088, "", kBankListPath, false});
    // An empty or "0" reply means no banks. The count is taken before the loop because each cut
    // shortens the reply.
    const int n = reply.empty() || reply == "0" ? 0 : CountFields(reply, "^");
    for (int i = 0; i < n; ++i) {
      // Each entry has the form name, "~", rest. From "BankA~01.x" the name "BankA" is cut, "01.x"
      // stays as the entry and "01" becomes the key in BankNames.
      AnsiString entry = CutFirstField(reply, "^");
      const AnsiString name = CutFirstField(entry, "~");
      BankNames()[BankKeyOf(entry)] = name;
      // The entry and the combo item must be added as a pair, since ChosenEntry uses the item's
      // index to find the entry.
      BankEntries().push_back(entry);
      bsCurbBankComboBox->Items.Add(name);
    }
    bsCurbBankComboBox->SetItemIndex(0);
  } catch (const std::exception& e) {
    ShowErrorTextOwned(this, ExceptionMessage(e));
  }
}

AnsiString TFormCurbBankMaintance::ChosenEntry() const {
  const int i = bsCurbBankComboBox->ItemIndex();
  // Covers both no selection (-1) and an index past the loaded entries, and throws so that the
  // calling handler stops.
  if (i < 0 || i >= static_cast<int>(BankEntries().size())) throw AppException("请选择托管银行");
  return BankEntries()[static_cast<size_t>(i)];
}

bool TFormCurbBankMaintance::IsUnitNumberChar(char c) {
  // Compares with plain ASCII ranges, so the lead byte of a Chinese character fails whatever the
  // locale.
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ';
}

// Shows its own message and returns false, so callers just stop. Their text is already trimmed:
// "AB 12" passes with its inner blank, while " AB12" arrives as four characters and is refused.
bool TFormCurbBankMaintance::CheckUnitNumber(const AnsiString& number) {
  try {
    if (number.size() != 5) throw AppException("交易单元号" + number + "的长度不是5位");
    for (char c : number)
      if (!IsUnitNumberChar(c)) throw AppException("交易单元号必须是字母或数字或空格");
    if (Trim(number).empty()) throw AppException("交易单元号不能全为空格");
    return true;
  } catch (const std::exception& e) {
    ShowErrorTextOwned(this, ExceptionMessage(e));
    return false;
  }
}

// Has three outcomes: a bank key if the unit is taken, an empty text if no bank is reported, and
// "0000" if the check or request failed and the user has already been told.
AnsiString TFormCurbBankMaintance::LookUpUnitBank() {
  const AnsiString number = Trim(bsFirmEdit->Text());
  if (!CheckUnitNumber(number)) return "0000";
  try {
    return Trim(QueryText(http, {3110, number + "~", kQueryServlet, false}));
  } catch (const std::exception& e) {
    ShowErrorTextOwned(this, ExceptionMessage(e));
    return "0000";
  }
}

void TFormCurbBankMaintance::bsQueryCurbBankClick() {
  try {
    const AnsiString reply =
        QueryText(http, {3179, OwnParticipantId() + "~" + ChosenEntry() + "~", kQueryServlet, false});
    std::vector<AnsiString> units;
    SplitFields(reply, "^", units);
    AnsiString records = "<Root>";
    int k = 0;
    for (const AnsiString& unit : units) {
      if (unit.empty()) continue;
      // Counts before the "~" test, so a skipped number leaves a gap: with "A0001", "B~1", "C0001"
      // the rows are numbered 1 and 3.
      ++k;
      // A number holding "~" fits no row.
      if (unit.find('~') != AnsiString::npos) continue;
      mox::XmlString r("<Record />");
      r.AddAttribute("XUHAO", std::to_string(k));
      r.AddAttribute("XIWEIHAO", unit);
      r.AddAttribute("ORDERNO", std::to_string(k));
      records += r.GetRecord();
    }
    // Emptied only after the reply has been turned into records, so a failed query leaves the
    // former list in place.
    XMLGrid1->Clear();
    XMLGrid1->AppendRecords(records + "</Root>", true);
  } catch (const std::exception& e) {
    ShowErrorTextOwned(this, ExceptionMessage(e));
  }
}

// Sends the chosen bank's key and the unit, such as "01~AB123~", both as "msg" and as the body.
// Without a chosen bank ChosenEntry throws before anything is sent.
void TFormCurbBankMaintance::Declare(int number, const AnsiString& unit) {
  const AnsiString text = BankKeyOf(ChosenEntry()) + "~" + unit + "~";
  http->SetParameter("msg", text);
  http->SetParameter("cmd", std::to_string(number));
  http->SendQuiet(servlet::kQuote, text);
}

void TFormCurbBankMaintance::bsAddCurbBankClick() {
  try {
    const AnsiString number = Trim(bsFirmEdit->Text());
    const AnsiString holder = LookUpUnitBank();
    if (holder == "0000") return;
    // The unit already belongs to a bank, so the user must agree to overwrite it. A key missing
    // from BankNames leaves the bank's name out of the question.
    if (!holder.empty()) {
      auto it = BankNames().find(holder);
      const AnsiString question =
          number + "已经存在" + (it == BankNames().end() ? AnsiString() : it->second) + "中，是否覆盖?";
      if (!ConfirmYesNo(this, question)) return;
    } else if (!CheckUnitNumber(number)) {
      return;
    }
    Declare(1230, number);
    // Queries again so that the grid shows the server's list after the change.
    bsQueryCurbBankClick();
  } catch (const std::exception& e) {
    ShowErrorTextOwned(this, ExceptionMessage(e));
  }
}

void TFormCurbBankMaintance::bsDelCurbankClick() {
  try {
    const AnsiString bank = bsCurbBankComboBox->Text(), number = Trim(bsFirmEdit->Text());
    if (!CheckUnitNumber(number)) return;
    // The question names the bank by its combo text, while Declare finds the same bank through the
    // item's index.
    if (!ConfirmYesNo(this, "是否要删除" + bank + "下的交易单元号数据" + number + "?")) return;
    Declare(1231, number);
    ShowInfoOwned(this, "删除" + number + "成功！");
    bsQueryCurbBankClick();
  } catch (const std::exception& e) {
    ShowErrorTextOwned(this, ExceptionMessage(e));
  }
}
