#include "Frmsfpptradedeclare.h"

#include <QDate>
#include <QFontMetrics>
#include <QGridLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "CodeBox.h"
#include "CommitFocus.h"
#include "Controls.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "Frmsfppmanage.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "Numbers.h"
#include "OpenWindow.h"
#include "SFShapes.h"
#include "ServletPaths.h"
#include "StockString.h"
#include "TextFields.h"
#include "InitLists.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {

EntrySpec DeclareSpec() {
  EntrySpec s;
  s.caption = "三方回购协商成交新增";
  s.width = 800;
  s.height = 680;
  s.columns = 3;
  s.path = servlet::kQuote;
  s.command = 1172;
  s.success = "新增成功！";
  s.openerKey = TTradeManage_SFForm::Key;
  return s;
}

const char* const kBondMeta =
    "<Meta><STOCK_CODE Width=\"110\" Align=\"center\">质押券代码</STOCK_CODE>"
    "<STOCK_FIRST_SUM Width=\"125\" Align=\"center\">质押券简称</STOCK_FIRST_SUM>"
    "<STOCK_NUM Type=\"number\" Width=\"120\" Align=\"center\">质押数量(千元面额)</STOCK_NUM>"
    "<INTEREST Type=\"number\" Width=\"130\" Align=\"right\">全价估值(元)</INTEREST>"
    "<D_SUM Type=\"number\" Width=\"130\" Align=\"right\">担保价值(元)</D_SUM>"
    "<NO Type=\"number\" PK=\"NO\" Visible=\"false\">编号</NO></Meta>";

const QDate kNoDate(1900, 1, 1);
// The basket of every bond chosen, kept until a declaration was sent.
std::map<AnsiString, AnsiString> BondBaskets;

AnsiString Ymd(const QDate& d) { return d.toString(u"yyyyMMdd"_s).toStdString(); }
// The whole days from a to b; 0 when either is no date or a lies after b.
int DaysBetween(const QDate& a, const QDate& b) {
  if (!a.isValid() || !b.isValid() || a == kNoDate || b == kNoDate || a > b) return 0;
  return static_cast<int>(a.daysTo(b));
}
bool IsBlankOrZero(const AnsiString& t) { return t.empty() || t == "0"; }

}  // namespace

TSFTradeDeclareForm::TSFTradeDeclareForm(QWidget* owner) : TEntryForm(DeclareSpec(), owner) {
  CommitLeavesField(this);
  auto edit = [&](const char* name, const char* label, int bytes = 0, bool enabled = false) {
    auto* e = new TbsSkinEdit(ImagePanel1, name);
    if (bytes) e->SetMaxLength(bytes);
    e->setEnabled(enabled);
    AddField(label, e);
    return e;
  };
  auto money = [&](const char* name, const char* label, int decimals = 2, bool enabled = false) {
    auto* e = new TbsSkinCurrencyEdit(ImagePanel1, name);
    e->SetDecimalPlaces(decimals);
    e->SetDisplayFormat(decimals == 3 ? ",0.000" : ",0.00");
    e->setEnabled(enabled);
    AddField(label, e);
    return e;
  };
  auto date = [&](const char* name, const char* label, bool enabled = false) {
    auto* d = new TbsSkinDateEdit(ImagePanel1, name);
    d->setEnabled(enabled);
    AddField(label, d);
    return d;
  };
  SFDirectionPair(ImagePanel1, rbRight, rbLeft);
  AddField("回购方向", rbRight);
  AddField("", rbLeft);
  edtSuppName = edit("edtSuppName", "债券交易参与人");
  edtTRADERID = edit("edtTRADERID", "交易员代码");
  edtZHGUserName = edit("edtZHGUserName", "交易员名称");
  ACCOUNTID = AddField("*三方回购专用账户", new TbsSkinComboBox(ImagePanel1, "ACCOUNTID"));
  ACCOUNTID->SetStyle(csDropDown);
  ACCOUNTID->SetSorted(true);
  ACCOUNTNAME = edit("ACCOUNTNAME", "三方回购专用账户名称", 120, true);
  ACCOUNTNAME->SetReadOnly(true);
  FIRMID = edit("FIRMID", "专用账户交易单元", 5);
  edtInvest = edit("edtInvest", "投资者名称", 0, true);
  edtInvest->SetReadOnly(true);
  edtProduct = edit("edtProduct", "产品委托人", 0, true);
  edtProduct->SetReadOnly(true);
  edtLimit = AddField("杠杆运作限制", new TbsSkinMemo(ImagePanel1, "edtLimit"));
  edtLimit->setEnabled(false);
  COMPANY = AddField("对手方债券交易参与人", new TbsSkinComboBox(ImagePanel1, "COMPANY"));
  COMPANY->setEnabled(false);
  TRADERID = edit("TRADERID", "*对手方交易员代码", 6, true);
  TRADERID->SetCharCase(ecUpperCase);
  edtUserName = edit("edtUserName", "对手方交易员名称");
  DATELIMIT = edit("DATELIMIT", "*回购期限(天)", 3, true);
  DEAL_DATE = date("DEAL_DATE", "成交日");
  FIRST_DATE = date("FIRST_DATE", "首次结算日");
  edtHGEndDate = date("edtHGEndDate", "*回购到期日", true);
  edtHGEndDate->setCalendarPopup(true);
  LIMIT_DATE = date("LIMIT_DATE", "到期结算日");
  TAKE_DATE = edit("TAKE_DATE", "实际占款天数(天)");
  RATIO = edit("RATIO", "*回购利率(%)", 7, true);
  edtFirstAmount = money("edtFirstAmount", "*回购金额(元)", 2, true);
  edtFirstAmount->SetMaxLength(15);
  edtInterest = edit("edtInterest", "回购利息(元)", 16);
  STOCK_SUM = money("STOCK_SUM", "到期结算金额(元)");
  edtSettle = AddField("*违约后担保品是否由质权人处置", new TbsSkinComboBox(ImagePanel1, "edtSettle"));
  edtSettle->Items.Add("否");
  edtSettle->Items.Add("是");
  memo = AddField("补充约定", new TbsSkinMemo(ImagePanel1, "memo"), true);
  memo->SetMaxLength(170);
  Baskets = std::make_unique<TSFBasketBoxes>(ImagePanel1, SFBaskets());
  Body->addWidget(Baskets->Group);
  auto* bonds = FieldGrid(Body);
  int cell = 0;
  BONDID = new TbsSkinComboBox(ImagePanel1, "BONDID");
  BONDID->SetStyle(csDropDown);
  BONDID->SetSorted(true);
  PlaceField(bonds, 3, cell, "*质押券代码", BONDID);
  auto bondEdit = [&](const char* name, const char* label, int bytes, bool enabled) {
    auto* e = new TbsSkinEdit(ImagePanel1, name);
    if (bytes) e->SetMaxLength(bytes);
    e->setEnabled(enabled);
    PlaceField(bonds, 3, cell, label, e);
    return e;
  };
  auto bondMoney = [&](const char* name, const char* label, int decimals) {
    auto* e = new TbsSkinCurrencyEdit(ImagePanel1, name);
    e->SetDecimalPlaces(decimals);
    e->SetDisplayFormat(decimals == 3 ? ",0.000" : ",0.00");
    e->setEnabled(false);
    // Wide enough for a value of hundreds of billions with its separators.
    e->setMinimumWidth(QFontMetrics(e->font()).horizontalAdvance(decimals == 3 ? u"999,999,999,999.999"_s
                                                                                : u"999,999,999,999.99"_s) +
                       12);
    PlaceField(bonds, 3, cell, label, e);
    return e;
  };
  edtBondName = bondEdit("edtBondName", "质押券简称", 0, false);
  edtQTY = bondEdit("edtQTY", "*质押券数量(千元面额)", 10, true);
  edtBasket = bondEdit("edtBasket", "质押券所属篮子", 0, false);
  VALUE = bondMoney("VALUE", "担保价值(元)", 2);
  ALLVALUE = bondMoney("ALLVALUE", "全价估值(元)", 3);
  CONVERT = bondMoney("CONVERT", "折扣率(%)", 3);
  edtSettleAmount = bondMoney("edtSettleAmount", "担保价值合计(元)", 2);
  btnAdd = AddButton("btnAdd", "增加", [this] { btnAddClick(); });
  btnMod = AddButton("btnMod", "修改", [this] { btnModClick(); });
  btnDel = AddButton("btnDel", "删除", [this] { btnDelClick(); });
  XMLGrid1 = SFGrid(ImagePanel1, "XMLGrid1", kBondMeta);
  XMLGrid1->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& r) { Guard(this, [&] { XMLGrid1RowSelect(r); }); };
  Body->addWidget(XMLGrid1, 1);
  btn_commit->SetCaption("确定(&N)");
  btn_close->SetCaption("关闭(&C)");

  auto guarded = [this](void (TSFTradeDeclareForm::*f)()) {
    return [this, f](QObject*) {
      if (!preparing_) Guard(this, [&] { (this->*f)(); });
    };
  };
  ACCOUNTID->OnChange = guarded(&TSFTradeDeclareForm::ACCOUNTIDChange);
  edtSettle->OnChange = guarded(&TSFTradeDeclareForm::ACCOUNTIDChange);
  TRADERID->OnChange = guarded(&TSFTradeDeclareForm::TRADERIDChange);
  BONDID->OnChange = guarded(&TSFTradeDeclareForm::BONDIDChange);
  BONDID->OnExit = guarded(&TSFTradeDeclareForm::CalcGuaranteeValue);
  edtQTY->OnExit = guarded(&TSFTradeDeclareForm::CalcGuaranteeValue);
  DATELIMIT->OnChange = guarded(&TSFTradeDeclareForm::DATELIMITChange);
  edtHGEndDate->OnExit = guarded(&TSFTradeDeclareForm::edtHGEndDateExit);
  FIRST_DATE->OnChange = guarded(&TSFTradeDeclareForm::CalcTakeDays);
  LIMIT_DATE->OnChange = guarded(&TSFTradeDeclareForm::CalcTakeDays);
  TAKE_DATE->OnChange = guarded(&TSFTradeDeclareForm::CalcInterest);
  RATIO->OnExit = guarded(&TSFTradeDeclareForm::RATIOExit);
  edtFirstAmount->OnExit = guarded(&TSFTradeDeclareForm::CalcInterest);
  auto trimHint = [](TbsSkinEdit* e) {
    e->OnChange = [e](QObject*) {
      const AnsiString t = Trim(e->Text());
      if (t != e->Text()) e->SetText(t);
      e->setToolTip(FromGbk(t));
    };
  };
  trimHint(ACCOUNTNAME);
  trimHint(edtInvest);
  trimHint(edtProduct);

  Prepare();
  TradeDate = Ymd(SFDate(ServerDate));
}

void TSFTradeDeclareForm::Prepare() {
  preparing_ = true;
  const AnsiString today = Trim(GetNthField(GetNthField(InitData.Part(14), "^", 1), "~", 1));
  if (!today.empty()) ServerDate = today;
  ACCOUNTID->Items.Clear();
  accounts_ = SFDedicatedAccounts();
  for (const auto& [id, a] : accounts_) ACCOUNTID->Items.Add(id);
  BONDID->Items.Clear();
  bondItems_.clear();
  BONDID->Items.Add("");
  for (const AnsiString& item : ListedSecurityEntries({"05", "10", "23", "11", "15", "24", "12"})) {
    bondItems_.push_back(item);
    BONDID->Items.Add(item);
  }
  BONDID->SetItemIndex(BONDID->Items.IndexOf(""));
  for (auto* box : Baskets->Boxes) box->SetChecked(false);
  haircuts_.clear();
  for (const SFBasket& b : Baskets->Baskets()) haircuts_[b.code] = b.haircut;
  participants_ = QueryTable();
  COMPANY->Items.Clear();
  try {
    participants_.LoadParticipants(http);
  } catch (const std::exception& e) {
    ShowException(e);
  }
  std::vector<AnsiString> ids = participants_.GetParticipantIds();
  std::sort(ids.begin(), ids.end());
  for (const AnsiString& id : ids)
    if (id != "ALL") COMPANY->Items.Add(participants_.GetParticipantName(id));
  COMPANY->SetItemIndex(-1);
  edtSettle->SetItemIndex(edtSettle->Items.IndexOf("是"));
  preparing_ = false;
}

void TSFTradeDeclareForm::FormShow(QObject* Sender) {
  TEntryForm::FormShow(Sender);
  Prepare();
  DEAL_DATE->SetDate(SFDate(ServerDate));
  FIRST_DATE->SetDate(SFDate(ServerDate));
  edtTRADERID->SetText(Trim(GetNthField(InitData.TraderInfo(), "~", 1)));
  edtZHGUserName->SetText(ListedTraderName(edtTRADERID->Text()));
  edtSuppName->SetText(Trim(mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(2)));
  XMLGrid1->Clear();
}

void TSFTradeDeclareForm::ACCOUNTIDChange() {
  auto it = accounts_.find(ACCOUNTID->Text());
  const SFDedicatedAccount a = it == accounts_.end() ? SFDedicatedAccount{} : it->second;
  FIRMID->SetText(a.unit);
  ACCOUNTNAME->SetText(a.name);
  edtInvest->SetText(a.investor);
  edtProduct->SetText(a.product);
  edtLimit->SetText(a.limit);
}

void TSFTradeDeclareForm::TRADERIDChange() {
  const AnsiString code = Trim(TRADERID->Text());
  edtUserName->SetText(ListedTraderName(code));
  const AnsiString firm = code.size() >= 4 ? code.substr(1, 3) : AnsiString();
  COMPANY->SetItemIndex(COMPANY->Items.IndexOf(participants_.GetParticipantName(firm)));
}

void TSFTradeDeclareForm::BONDIDChange() {
  if (TakeTypedCode(BONDID)) return;  // the entry's own change did the rest
  AnsiString code = Trim(BONDID->Text());
  if (code.size() < 6) {
    if (BONDID->isVisible() && !code.empty()) DropDownCodeList(BONDID);
  }
  code = code.substr(0, 6);
  edtBondName->SetText(ListedSecurityField(code, 2));
  const AnsiString basket = ListedSecurityField(code, 20);
  if (!code.empty()) BondBaskets[code] = basket;
  edtBasket->SetText(basket);
  CONVERT->SetText(Trim(haircuts_[basket]));
  const AnsiString valuation = ListedSecurityField(code, 21);
  ALLVALUE->SetText(IsBlankOrZero(valuation) ? AnsiString("0.00") : valuation);
  CalcGuaranteeValue();
}

void TSFTradeDeclareForm::CalcGuaranteeValue() {
  try {
    VALUE->SetText(GuaranteeValueText(CONVERT->Text(), ALLVALUE->Text(), edtQTY->Text()));
  } catch (const std::exception& e) {
    VALUE->SetText("0.00");
    ShowException(e);
  }
}

void TSFTradeDeclareForm::DATELIMITChange() {
  CalcEndDate();
  LIMIT_DATE->SetDate(edtHGEndDate->Date());
}

void TSFTradeDeclareForm::edtHGEndDateExit() {
  LIMIT_DATE->SetDate(edtHGEndDate->Date());
  CalcTermDays();
}

void TSFTradeDeclareForm::CalcEndDate() {
  const AnsiString term = Trim(DATELIMIT->Text());
  if (term.empty()) {
    edtHGEndDate->SetDate(kNoDate);
    return;
  }
  try {
    CheckIntegerRange(term, 1, 365, "回购期限不正确", "回购期限不正确");
    edtHGEndDate->SetDate(FIRST_DATE->Date().addDays(StrToInt(term)));
  } catch (const std::exception& e) {
    edtHGEndDate->SetDate(kNoDate);
    ShowException(e);
  }
}

void TSFTradeDeclareForm::CalcTermDays() {
  const int n = DaysBetween(DEAL_DATE->Date(), edtHGEndDate->Date());
  DATELIMIT->SetText(n == 0 ? AnsiString() : std::to_string(n));
}

void TSFTradeDeclareForm::CalcTakeDays() {
  const int n = DaysBetween(FIRST_DATE->Date(), LIMIT_DATE->Date());
  TAKE_DATE->SetText(n == 0 ? AnsiString() : std::to_string(n));
}

void TSFTradeDeclareForm::RATIOExit() {
  const AnsiString rate = Trim(RATIO->Text());
  if (rate.empty()) return;
  NumberRule rule;
  rule.low = 0;
  rule.high = 24;
  rule.notNumber = "回购利率不正确";
  rule.tooLow = "回购利率不正确, 必须大于0";
  rule.tooHigh = "回购利率不允许大于24%";
  rule.digits = "回购利率最大支持3位整数和3位小数";
  CheckNumber(rate, rule);
  CalcInterest();
}

void TSFTradeDeclareForm::CalcInterest() {
  const AnsiString rate = Trim(RATIO->Text()), amount = Trim(edtFirstAmount->Text()), days = Trim(TAKE_DATE->Text());
  auto clear = [&] {
    STOCK_SUM->SetText("");
    edtInterest->SetText("");
  };
  if (rate.empty() || amount.empty() || days.empty()) return clear();
  try {
    long double r = 0, a = 0;
    if (!TryStrToFloat(rate, r) || r <= 0) throw AppException("回购利率不正确");
    if (!TryStrToFloat(amount, a)) throw AppException("成交金额" + amount + "不是正确的数值！");
    const double interest = static_cast<double>(a * r * 0.01L * StrToInt(days) * (1.0L / 365));
    if (!(interest > 0)) throw AppException("回购利息超出系统支持范围");
    const AnsiString text = FormatFloat("0.00", interest);
    CheckDigitRule(text, 9, 2, "回购利息最大支持9位整数和2位小数");
    edtInterest->SetText(text);
    STOCK_SUM->SetText(FormatFloat("0.00", a + StrToFloat(text)));
  } catch (const std::exception& e) {
    clear();
    ShowException(e);
  }
}

bool TSFTradeDeclareForm::CheckBondRow(int mode) {
  if (BONDID->ItemIndex() == BONDID->Items.IndexOf("") && Trim(BONDID->Text()).empty())
    throw AppException("请选择质押券代码");
  if (IsBlankOrZero(Trim(edtBasket->Text()))) {
    ShowInfoOwned(this, "质押券无所属篮子！");
    return false;
  }
  const AnsiString qty = Trim(edtQTY->Text());
  CheckIntegerRange(qty, 1, 999999999, "质押数量" + qty + "不是正确的数值！", "质押数量必须是在0-10亿之间！");
  if (std::find(bondItems_.begin(), bondItems_.end(), Trim(BONDID->Text())) == bondItems_.end())
    throw AppException("质押券代码输入错误,请重新选择！");
  if (mode == 1 && !XMLGrid1->IsEmpty() && XMLGrid1->RowCount() - XMLGrid1->FirstDataRow >= 3)
    throw AppException("最多增加3只券");
  return true;
}

AnsiString TSFTradeDeclareForm::BondLine(const AnsiString& valuationDefault, const AnsiString& no) {
  const AnsiString code = Trim(BONDID->Text()).substr(0, 6);
  AnsiString valuation = Trim(ALLVALUE->Text()), value = Trim(VALUE->Text());
  if (IsBlankOrZero(valuation)) valuation = valuationDefault;
  if (IsBlankOrZero(value)) value = "0.00";
  return code + "~" + Trim(edtBondName->Text()) + "~" + Trim(edtQTY->Text()) + "~" + valuation + "~" + value + "~" + no;
}

void TSFTradeDeclareForm::btnAddClick() {
  if (!CheckBondRow(1)) return;
  // A new row takes the highest number of the table plus one, so no remaining row has it.
  long long top = 0;
  if (!XMLGrid1->IsEmpty())
    for (int r = XMLGrid1->FirstDataRow; r < XMLGrid1->RowCount(); ++r)
      top = std::max<long long>(top, std::atoll(XMLGrid1->GetCell(6, r).c_str()));
  XMLGrid1->AppendRecords("<Root>" + XMLGrid1->FieldsToRecord(BondLine("0.000", std::to_string(top + 1))) + "</Root>",
                          false);
  edtSettleAmount->SetText(SFColumnTotal(XMLGrid1, 5));
}

void TSFTradeDeclareForm::btnModClick() {
  if (SelectedRecord.empty() || SelectedRecord == "<Record/>") {
    ShowInfoOwned(this, "请选择一条数据");
    return;
  }
  if (XMLGrid1->IsEmpty() || !CheckBondRow(2)) return;
  const AnsiString no = GetRootAttribute(SelectedRecord, "NO", "");
  XMLGrid1->UpdateRecords("<Root>" + XMLGrid1->FieldsToRecord(BondLine("0.00", no)) + "</Root>", "*", "");
  edtSettleAmount->SetText(SFColumnTotal(XMLGrid1, 5));
}

void TSFTradeDeclareForm::btnDelClick() {
  if (SelectedRecord.empty() || SelectedRecord == "<Record/>") {
    ShowInfoOwned(this, "请选择一条数据");
    return;
  }
  XMLGrid1->RemoveRecord(SelectedRecord);
  SelectedRecord.clear();
  if (XMLGrid1->IsEmpty()) {
    BONDID->SetItemIndex(BONDID->Items.IndexOf(""));
    for (TbsSkinCurrencyEdit* e : {VALUE, CONVERT, edtSettleAmount, ALLVALUE}) e->SetText("");
    edtBondName->SetText("");
  } else {
    edtSettleAmount->SetText(SFColumnTotal(XMLGrid1, 5));
  }
}

void TSFTradeDeclareForm::XMLGrid1RowSelect(const AnsiString& record) {
  SelectedRecord = record;
  if (record.empty() || record == "<Record/>") return;
  const AnsiString code = GetRootAttribute(record, "STOCK_CODE", "");
  BONDID->SetItemIndex(BONDID->Items.IndexOf(code + "  " + ListedSecurityField(code, 2)));
  ALLVALUE->SetText(GetRootAttribute(record, "INTEREST", ""));
  edtQTY->SetText(GetRootAttribute(record, "STOCK_NUM", ""));
  VALUE->SetText(GetRootAttribute(record, "D_SUM", ""));
}

bool TSFTradeDeclareForm::CheckDeclaration() {
  CheckIntegerRange(Trim(DATELIMIT->Text()), 1, 365, "回购期限不正确", "回购期限不正确", "回购期限为空");
  if (Trim(ACCOUNTID->Text()).empty()) throw AppException("证券账户为空！");
  if (Trim(FIRMID->Text()).empty()) throw AppException("交易单元号不能为空！");
  CheckTraderCode(TRADERID->Text());
  const AnsiString amount = Trim(edtFirstAmount->Text());
  if (amount.empty()) throw AppException("请输入成交金额");
  const AnsiString rate = Trim(RATIO->Text());
  NumberRule r;
  r.low = 0;
  r.high = 24;
  r.empty = "请输入回购利率";
  r.notNumber = "回购利率不正确";
  r.tooLow = "回购利率不正确, 必须大于0";
  r.tooHigh = "回购利率不允许大于24%";
  CheckNumber(rate, r);
  if (Trim(edtInterest->Text()).empty()) throw AppException("回购利息不能为空！");
  const size_t dot = rate.find('.');
  if (dot != AnsiString::npos) {
    if (dot > 3) throw AppException("回购利率最大支持3位整数");
    if (rate.size() - dot - 1 > 3) throw AppException("回购利率最大支持3位小数");
  } else if (rate.size() > 3) {
    throw AppException("回购利率最大支持3位整数和3位小数");
  }
  NumberRule a;
  a.low = 0;
  a.high = 100000000000.0L;
  a.intDigits = 12;
  a.fracDigits = 2;
  a.notNumber = "成交金额" + amount + "不是正确的数值！";
  a.tooLow = "成交金额必须大于零！";
  a.tooHigh = "成交金额不能超过1千亿！";
  a.digits = "成交金额最大支持12位整数和2位小数";
  CheckNumber(amount, a);
  if (edtHGEndDate->Text().empty()) throw AppException("回购到期日不能为空！");
  const AnsiString first = Ymd(FIRST_DATE->Date()), end = Ymd(edtHGEndDate->Date()), settle = Ymd(LIMIT_DATE->Date());
  const AnsiString none = Ymd(kNoDate);
  auto stop = [&](const char* message) {
    ShowInfoOwned(this, message);
    return false;
  };
  if (end == TradeDate || settle == TradeDate) return stop("回购到期日或者到期结算日不能等于当前交易日！");
  if (end != none && first >= end) return stop("首次结算日不能大于或等于回购到期日！");
  if (settle != none && first >= settle) return stop("首次结算日不能大于或等于到期结算日！");
  if (end != none && settle != none && end > settle) return stop("回购到期日不能大于到期结算日！");
  if (GbkByteLength(memo->Text()) > 170) return stop("输入的补充约定不能超过170个字节！");
  return true;
}

AnsiString TSFTradeDeclareForm::DeclarationText(const AnsiString& settle, int baskets, const AnsiString& basketList) {
  AnsiString bonds;
  int rows = 0;
  if (!XMLGrid1->IsEmpty())
    for (int r = XMLGrid1->FirstDataRow; r < XMLGrid1->RowCount(); ++r, ++rows) {
      const AnsiString code = Trim(XMLGrid1->GetCell(1, r));
      if (r == XMLGrid1->FirstDataRow && IsBlankOrZero(code)) break;
      bonds += code + "`" + Trim(XMLGrid1->GetCell(3, r)) + "`" + Trim(XMLGrid1->GetCell(4, r)) + "`" +
               Trim(XMLGrid1->GetCell(5, r)) + "`*";
    }
  AnsiString terms = Trim(memo->Text());
  for (size_t p = terms.find("\r\n"); p != AnsiString::npos; p = terms.find("\r\n")) terms.erase(p, 2);
  const std::vector<AnsiString> f = {rbRight->Checked() ? "B" : "S",
                                     Trim(RATIO->Text()),
                                     Trim(DATELIMIT->Text()),
                                     Trim(TRADERID->Text()),
                                     Trim(ACCOUNTID->Text()),
                                     Trim(FIRMID->Text()),
                                     Ymd(FIRST_DATE->Date()),
                                     Ymd(edtHGEndDate->Date()),
                                     Ymd(LIMIT_DATE->Date()),
                                     Trim(edtFirstAmount->Text()),
                                     Trim(STOCK_SUM->Text()),
                                     Trim(edtInterest->Text()),
                                     Trim(TAKE_DATE->Text()),
                                     settle,
                                     std::to_string(baskets),
                                     Trim(basketList),
                                     std::to_string(rows),
                                     bonds,
                                     terms};
  AnsiString text;
  for (const AnsiString& v : f) text += v + "~";
  return text + "~";
}

void TSFTradeDeclareForm::btn_commitClick(QObject*) {
  if (!btn_commit->isEnabled()) return;
  int count = 0;
  const AnsiString basketList = Baskets->Ticked(&count);
  // Every pledged bond must lie in a checked basket.
  if (!XMLGrid1->IsEmpty())
    for (int r = XMLGrid1->FirstDataRow; r < XMLGrid1->RowCount(); ++r) {
      const AnsiString basket = BondBaskets[Trim(XMLGrid1->GetCell(1, r))];
      if (basket.empty() || ("," + basketList).find("," + basket + ",") == AnsiString::npos) {
        ShowInfoOwned(this, "质押券不在已选篮子中！");
        return;
      }
    }
  if (count == 0) {
    ShowInfoOwned(this, "请选择篮子！");
    return;
  }
  const AnsiString settle = Trim(edtSettle->Text()) == "是" ? "Y" : "N";
  if (!CheckDeclaration()) return;
  if (!CheckReservedChars(ImagePanel1)) return;
  std::vector<AnsiString> codes;
  if (!XMLGrid1->IsEmpty())
    for (int r = XMLGrid1->FirstDataRow; r < XMLGrid1->RowCount(); ++r) codes.push_back(Trim(XMLGrid1->GetCell(1, r)));
  std::sort(codes.begin(), codes.end());
  if (std::adjacent_find(codes.begin(), codes.end()) != codes.end()) {
    ShowInfoOwned(this, "质押券不能重复！");
    return;
  }
  const AnsiString text = DeclarationText(settle, count, basketList);
  if (StrToFloat(Trim(RATIO->Text())) > 10 &&
      CurrentMessageService().Show(this, "回购利率大于10%, 您确定要申报吗？", "提示！", MessageKind::OkCancel) != MessageOk)
    return;
  Succeeded(Submit(text));
}

AnsiString TSFTradeDeclareForm::Submit(const AnsiString& text) {
  http->SetParameter("msg", text);
  http->SetParameter("cmd", "1172");
  http->SetWaitForm("系统正在提交数据", "请稍侯...");
  http->SendForm(servlet::kQuote, text);
  return http->GetResult();
}

void TSFTradeDeclareForm::Succeeded(const AnsiString& reply) {
  ShowInfoOwned(this, "新增成功！");
  BondBaskets.clear();
  close();
  if (!reply.empty()) return;
  auto* list = qobject_cast<TTradeManage_SFForm*>(
      OpenOrActivateWindow(TTradeManage_SFForm::Key, [] { return static_cast<QWidget*>(new TTradeManage_SFForm()); }));
  if (list) list->TeButton1Click(nullptr);
}
