/*
 * Takes a received request for quote from its record to a sent answer. OpenRfqResponse fills the
 * window and turns the direction round; on commit, CheckAnswer, the separator check and
 * AnswerRequest run in that order before anything is sent. The settlement block is the shared
 * state: BONDIDChange passes it the security code, and the place code it holds decides which
 * account rules apply. FModifyMode, set while filling, picks both the command and the success
 * message.
 */
#include "Frmrfqresponse.h"

#include <QGridLayout>

#include "BaseData.h"
#include "BoardFill.h"
#include "HttpClient.h"
#include "KitCommon.h"
#include "Messages.h"
#include "FloatFormat.h"
#include "OpenWindow.h"
#include "QuoteDealWindow.h"
#include "ServletPaths.h"
#include "SettlementBlock.h"
#include "Validators.h"
#include "WindowFields.h"
#include "XmlDom.h"

using namespace Qt::StringLiterals;

TRfqResponseForm::TRfqResponseForm(QWidget* owner) : TKitForm(owner, "报价", 435, 330) {
  btn_commit->SetCaption("确定(&N)");
  BONDID = FieldEdit(this, "BONDID", false, true);
  edtNBondName = FieldEdit(this, "edtNBondName", false, true);
  edtNBondName->SetMaxLength(15);
  ACCOUNTID = FieldEdit(this, "ACCOUNTID", true, true);
  ACCOUNTID->SetMaxLength(11);
  VOLUME = FieldEdit(this, "VOLUME", false, true);
  PRICE = FieldEdit(this, "PRICE", true, true);
  PRICE->SetMaxLength(10);
  SBVOLUME = FieldEdit(this, "SBVOLUME", true, true);
  // Kept hidden: the trader does not need it, but AnswerRequest sends it back as the second field.
  REQUESTNO = FieldEdit(this, "REQUESTNO");
  REQUESTNO->hide();
  DIR = new TbsSkinComboBox(this, "DIR");
  DIR->SetStyle(csDropDownList);
  DIR->setEnabled(false);

  QWidget* panel = ImagePanel1;
  // Writes FIRMID, FIRMIDLabel and Settlement through its reference parameters, so it must run
  // before s is bound and before the layout uses any of them.
  TQuoteDealWindow::MakeTradingUnit(panel, "ABSSPEED", FIRMID, FIRMIDLabel, Settlement);
  TSettlementBlock& s = *Settlement;
  s.ABSPRICE->setObjectName(u"absPRICE"_s);
  s.ABSSPEED->SetSorted(true);
  s.settleModeEdit->SetMaxLength(22);

  auto* grid = new QGridLayout();
  Body->addLayout(grid);
  PutWindowPair(grid, CaptionLabel(panel, u"证券代码"), BONDID, 0, 0);
  PutWindowPair(grid, CaptionLabel(panel, u"证券简称"), edtNBondName, 0, 1);
  TSettlementBlock::PutPair(grid, 1, 0, FIRMIDLabel, FIRMID);
  PutWindowPair(grid, CaptionLabel(panel, u"买卖方向"), DIR, 1, 1);
  PutWindowPair(grid, CaptionLabel(panel, u"证券账户"), ACCOUNTID, 2, 0);
  PutWindowPair(grid, CaptionLabel(panel, u"询价数量"), VOLUME, 2, 1);
  PutWindowPair(grid, CaptionLabel(panel, u"价格(元)"), PRICE, 3, 0);
  TSettlementBlock::PutPair(grid, 3, 1, s.placeLabel, s.ABSTGPLACE);
  TSettlementBlock::PutPair(grid, 4, 0, s.priceLabel, s.ABSPRICE);
  TSettlementBlock::PutPair(grid, 4, 1, s.modeLabel, s.settleMode);
  TSettlementBlock::PutPair(grid, 5, 0, s.dateLabel, s.ABSSETTLEDATE);
  TSettlementBlock::PutPair(grid, 5, 1, s.speedLabel, s.SpeedCell());
  TSettlementBlock::PutPair(grid, 6, 0, s.bondNameLabel, s.ABSBONDNAME);
  TSettlementBlock::PutPair(grid, 6, 1, s.bondIdLabel, s.ABSBONDID);
  PutWindowPair(grid, CaptionLabel(panel, u"申报数量"), SBVOLUME, 7, 0);

  DIR->SetItemIndex(BaseData().InitCtrl(DIR, "QUOTE_DIRECTION"));
  s.FillPlaces();
  // Hooked last, when every field exists and the places are filled, so BONDIDChange cannot run on
  // a half-built window.
  BONDID->OnChange = [this](QObject*) { BONDIDChange(); };
}

const AnsiString& TRfqResponseForm::FPlaceCode() const { return Settlement->PlaceCode; }

void TRfqResponseForm::BONDIDChange() {
  // One trimmed code feeds both the short name and the settlement block, so the two cannot
  // describe different securities.
  const AnsiString code = Trim(BONDID->Text());
  edtNBondName->SetText(SecurityTermsOf(code).shortName);
  Settlement->ApplySecurity(code);
}

bool TRfqResponseForm::IsUpperLetter(const AnsiString& text) { return !text.empty() && text[0] >= 'A' && text[0] <= 'Z'; }

bool TRfqResponseForm::CheckAnswer() {
  const AnsiString account = Trim(ACCOUNTID->Text()), quantity = Trim(SBVOLUME->Text());
  const AnsiString unit = Trim(FIRMID->Text()), price = Trim(PRICE->Text());
  // The account rules follow the place shown.
  const AnsiString& place = FPlaceCode();
  CheckNotEmpty(account, "请选择证券账户！");
  CheckNotEmpty(quantity, "请输入数量！");
  // Place "1" needs a trading unit and an account of one capital letter and nine digits:
  // "A123456789" passes, "a123456789" fails on its first letter. Place "2" asks only for 11
  // characters, and other places set no account format.
  if (place == "1") {
    CheckNotEmpty(unit, "请输入交易单元号！");
    CheckInput(account.size() == 10, "证券账户长度必须为10位！");
    if (!IsUpperLetter(account)) throw Exception("证券账户第一位必须是大写字母！");
    CheckInteger(account.substr(1, 9), "证券账户后9位必须是数字！");
  } else if (place == "2") {
    CheckInput(account.size() == 11, "证券账户长度必须为11位！");
  }
  // Outside place "1" the unit may stay empty, but a filled one must be five digits whatever the
  // place, so "1234" stops at the length check.
  if (!unit.empty()) {
    CheckInput(unit.size() == 5, "交易单元号长度必须为5位！");
    CheckInteger(unit, "交易单元号必须是数字！");
    CheckInput(!HasNonNumericChar(unit), unit + "不是正确的数值！");
  }
  CheckInteger(quantity, "数量必须是数字！");
  // The empty price is the one case that returns false after its own message; the other failed
  // checks raise and are shown by the caller's catch.
  if (price.empty()) {
    ShowInfoOwned(this, "请输入价格！");
    return false;
  }
  // Runs before StrToFloat so that unreadable text ends in this message and not in the
  // conversion's own error.
  CheckFloat(price, price + "不是正确的数值！");
  const long double value = StrToFloat(price);
  // The decimals are counted on the text, not on the number: "101.234" gives 7 - 3 - 1 = 3 and
  // passes, "101.2345" gives 8 - 3 - 1 = 4 and fails. Trailing zeros count too.
  const size_t dot = price.find('.');
  if (dot != AnsiString::npos)
    CheckInput(value > 0 && price.size() - dot - 1 <= 3, "价格必须大于零,并且小数点后最多为3位");
  else
    CheckInput(value > 0, "价格必须大于零!");
  return true;
}

AnsiString TRfqResponseForm::AnswerRequest() {
  (void)BaseData().GetCtrlCode(DIR);  // no direction chosen: the list's index error
  // The code comes from the caption shown; a caption other than these two sends an empty
  // direction.
  const AnsiString dir = DIR->Text() == "买入" ? "B" : DIR->Text() == "卖出" ? "S" : "";
  // The server gets the fields by position, so the order is fixed, for example
  // "123456~77~A123456789~12345~100.5~B~1000".
  return Trim(BONDID->Text()) + "~" + Trim(REQUESTNO->Text()) + "~" + Trim(ACCOUNTID->Text()) + "~" +
         Trim(FIRMID->Text()) + "~" + Trim(PRICE->Text()) + "~" + dir + "~" + Trim(SBVOLUME->Text());
}

void TRfqResponseForm::btn_commitClick(QObject*) {
  try {
    if (!CheckAnswer()) return;
    // A typed separator would shift the answer's fields.
    if (!CheckReservedChars(this)) return;
    const AnsiString text = AnswerRequest();
    if (!AskOk(this, "是否要发送该笔报价？")) return;
    http->SetAsync(false);
    http->SetParameter("msg", text);
    http->SetParameter("cmd", FModifyMode ? "1010" : "1009");
    http->SendQuiet(servlet::kQuote, text);
    (void)http->GetResult();
    ShowInfoOwned(this, FModifyMode ? "修改报价成功！" : "报价成功！");
    // Reached only when nothing was raised; after a failure the window stays open with the
    // trader's input.
    close();
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

QWidget* CreateRfqResponseForm() { return new TRfqResponseForm(); }

TRfqResponseForm* OpenRfqResponse(const AnsiString& record) {
  auto* w = qobject_cast<TRfqResponseForm*>(OpenOrActivateWindow(TRfqResponseForm::Key, CreateRfqResponseForm));
  if (!w) return nullptr;
  auto value = [&](const char* name) { return GetRootAttribute(record, name, ""); };
  w->SetRecordXml(record, true);
  // Assigned on each call, since the window may be one that is already open and still holds the
  // mode of an earlier RFQ.
  w->FModifyMode = !value("PRICE").empty();
  w->SBVOLUME->SetText(value("SBVOLUME"));
  // The RFQ carries the asker's direction, so the answer takes the other one. The else matters: a
  // second plain test would turn index 0 into 1 and straight back to 0.
  if (w->DIR->ItemIndex() == 0) w->DIR->SetItemIndex(1);
  else if (w->DIR->ItemIndex() == 1) w->DIR->SetItemIndex(0);
  w->Settlement->SetModeText(QuoteModeText(value("SETTLEMODE")));
  if (!value("SELFACCOUNTID").empty()) w->ACCOUNTID->SetText(value("SELFACCOUNTID"));
  if (!Trim(value("ABSSPEED")).empty()) w->Settlement->SelectSpeed(Trim(value("ABSSPEED")));
  // An RFQ without a place code gets the table's default place.
  const AnsiString place = BaseData().GetCaption("ABS_PLACE", Trim(value("ABSTGPLACE")), "");
  if (!Trim(place).empty()) w->Settlement->SelectPlaceCaption(place);
  // Set last because choosing the place can write the trading unit, which would overwrite the own
  // unit.
  w->FIRMID->SetText(Trim(value("SELFFIRMID")));
  return w;
}
