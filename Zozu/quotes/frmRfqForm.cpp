/*
 * Builds the request window, fills it from InitData and the list of quotable securities each time
 * it shows, and turns its input into one "~" text for the quote servlet. FormShow records in the
 * two static maps which participant id stands behind each box and picker position; ReceiverCount
 * and RfqRequest read the ids back from there, so a showing must come first. A change of security
 * runs BONDIDChange, which fetches the investors and hands the code to the settlement block.
 * btn_commitClick checks the fields, counts the receivers, builds the text and sends it only after
 * the user agrees.
 */
#include "frmRfqForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>

#include <algorithm>

#include "BaseData.h"
#include "CodeBox.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "StockString.h"
#include "Messages.h"
#include "Numbers.h"
#include "RfqParticipants.h"
#include "ServletPaths.h"
#include "SettlementBlock.h"
#include "TextFields.h"
#include "Validators.h"
#include "WindowFields.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {
// Takes position 0 of LabelOption1, so real participants start at 1 and an index above 0 means
// that one was chosen.
const char* const kChoose = "请选择：";

// Trimmed because FormShow compares it with trimmed ids to keep the trader's own participant off
// the boxes.
AnsiString OwnParticipant() { return Trim(InitData.ParticipantItem(1)); }
}  // namespace

// Being static, the map outlives the window: entries of an earlier showing stay until FormShow
// overwrites or erases them.
std::map<int, AnsiString>& TRfqForm::PrimaryParticipantMap() {
  static std::map<int, AnsiString> map;
  return map;
}

std::map<int, AnsiString>& TRfqForm::OrdinaryParticipantMap() {
  static std::map<int, AnsiString> map;
  return map;
}

// The order matters in places: the settlement block takes FIRMID and its label, so both are made
// first, and FormCreate runs last because it fills BONDID and DIR.
TRfqForm::TRfqForm(QWidget* owner) : TKitForm(owner, "询价请求", 640, 420) {
  btn_commit->SetCaption("确定(&N)");
  // A limit that is not a number keeps the window from opening.
  MaxRfqParticipants = StrToInt(Trim(InitData.StatusItem(4)));
  BONDID = new TbsSkinComboBox(this, "BONDID");
  BONDID->SetStyle(csDropDown);
  BONDID->SetSorted(true);
  BONDID->NeedConvert = false;
  ACCOUNTID = FieldEdit(this, "ACCOUNTID", true);
  FIRMID = FieldEdit(this, "FIRMID", true);
  FIRMID->SetMaxLength(5);
  NUMBER = FieldEdit(this, "NUMBER", true);
  NUMBER->SetMaxLength(10);
  DIR = new TbsSkinComboBox(this, "DIR");
  DIR->SetStyle(csDropDownList);

  QWidget* panel = ImagePanel1;
  TLabel* firmLabel = CaptionLabel(panel, u"交易单元号");
  edtNBondName = FieldEdit(panel, "edtNBondName");
  edtNBondName->SetMaxLength(15);
  Settlement = TSettlementBlock::NewEntryBlock(panel, FIRMID, firmLabel);
  // Second pointers to boxes of the settlement block, which this window lays out below with its
  // own fields.
  ABSTGPLACE = Settlement->ABSTGPLACE;
  ABSSPEED = Settlement->ABSSPEED;
  GroupBox1 = new QGroupBox(u"选择一级债券交易参与人"_s, panel);
  GroupBox1->setObjectName(u"GroupBox1"_s);
  auto* boxes = new QGridLayout(GroupBox1);
  for (int i = 0; i < 20; ++i) {
    CheckBoxes[i] = new TbsSkinCheckRadioBox(GroupBox1, "CheckBox" + std::to_string(i + 1));
    CheckBoxes[i]->SetCaption("CheckBox1");
    // Two boxes a row: i = 4 (CheckBox5) goes to row 2, column 0, and i = 5 to row 2, column 1.
    boxes->addWidget(CheckBoxes[i], i / 2, i % 2);
  }
  Label1 = CaptionLabel(panel, u"普通债券交易参与人");
  LabelOption1 = new TbsSkinComboBox(panel, "LabelOption1");
  LabelOption1->SetStyle(csDropDownList);
  LabelOption1->NeedConvert = false;
  cbInvest = new TbsSkinCheckRadioBox(panel, "cbInvest");
  cbInvest->SetCaption("潜在投资者");
  ISNICKED = new TbsSkinCheckRadioBox(panel, "ISNICKED");
  ISNICKED->SetCaption("是否匿名");
  TeSListBox1 = new QListWidget(panel);
  TeSListBox1->setObjectName(u"TeSListBox1"_s);
  TeSListBox1->setSortingEnabled(true);
  // The investors are for reading only: with the list disabled none can be picked, and a request
  // to investors goes to the whole InvestorList.
  TeSListBox1->setEnabled(false);
  TeSListBox1->hide();
  bsSkinEdit1 = FieldEdit(panel, "bsSkinEdit1");
  bsSkinEdit1->SetText("T+0");

  TSettlementBlock& s = *Settlement;
  auto* top = new QGridLayout();
  Body->addLayout(top);
  PutWindowPair(top, CaptionLabel(panel, u"证券代码"), BONDID, 0, 0);
  TSettlementBlock::PutPair(top, 0, 1, CaptionLabel(panel, u"证券简称"), edtNBondName);
  TSettlementBlock::PutPair(top, 0, 2, s.placeLabel, s.ABSTGPLACE);
  PutWindowPair(top, CaptionLabel(panel, u"证券账户"), ACCOUNTID, 1, 0);
  PutWindowPair(top, firmLabel, FIRMID, 1, 1);
  PutWindowPair(top, CaptionLabel(panel, u"数量"), NUMBER, 1, 2);
  PutWindowPair(top, CaptionLabel(panel, u"买卖方向"), DIR, 2, 0);
  TSettlementBlock::PutPair(top, 2, 1, s.priceLabel, s.ABSPRICE);
  TSettlementBlock::PutPair(top, 2, 2, s.modeLabel, s.settleMode);
  TSettlementBlock::PutPair(top, 3, 0, s.dateLabel, s.ABSSETTLEDATE);
  TSettlementBlock::PutPair(top, 3, 1, s.speedLabel, s.SpeedCell());
  TSettlementBlock::PutPair(top, 3, 2, CaptionLabel(panel, u"结算周期"), bsSkinEdit1);
  TSettlementBlock::PutPair(top, 4, 0, s.bondNameLabel, s.ABSBONDNAME);
  TSettlementBlock::PutPair(top, 4, 1, s.bondIdLabel, s.ABSBONDID);
  Body->addWidget(GroupBox1);
  auto* others = new QGridLayout();
  Body->addLayout(others);
  others->addWidget(Label1, 0, 0);
  others->addWidget(LabelOption1, 0, 1);
  others->addWidget(cbInvest, 0, 2);
  others->addWidget(ISNICKED, 0, 3);
  others->addWidget(TeSListBox1, 1, 0, 1, 4);
  Body->addStretch(1);

  BONDID->OnChange = [this](QObject*) { Guard(this, [this] { BONDIDChange(); }); };
  cbInvest->OnClick = [this](QObject*) { Guard(this, [this] { cbInvestClick(); }); };
  ISNICKED->OnClick = [this](QObject*) { Guard(this, [this] { cbInvestClick(); }); };
  FormCreate();
}

// Runs from the constructor and again at each showing, so it clears the lists before filling them;
// otherwise every showing would add the securities once more.
void TRfqForm::FormCreate() {
  SecurityItems.clear();
  DIR->Items.Clear();
  DIR->SetItemIndex(BaseData().InitCtrl(DIR, "QUOTE_DIRECTION"));
  BONDID->Items.Clear();
  for (const QuotableSecurity& q : QuotableSecurities()) {
    // The code must stay in front: BONDIDChange, BONDIDExit and RfqRequest take the first six
    // characters of this text as the security code. SecurityItems keeps the same text for the
    // check on OK.
    const AnsiString item = q.code + "  " + q.name;
    BONDID->Items.Add(item);
    SecurityItems.push_back(item);
  }
}

void TRfqForm::FormShow(QObject*) {
  FormCreate();
  const AnsiString& list = InitData.DealerList();
  const AnsiString own = OwnParticipant();
  LabelOption1->Items.Clear();
  LabelOption1->Items.Add(kChoose);
  Settlement->FillModes();
  // The ordinary participants in the picker by name; the primary ones on the boxes in list order.
  std::vector<clsCompany> ordinary = RfqCompanies(list, own);
  SortCompanies(ordinary);
  std::vector<AnsiString> ids;
  const std::vector<AnsiString> entries = PickerEntries(ordinary, &ids);
  // Entry 0 of the two parallel lists is skipped, as kChoose already holds position 0. Entry e
  // therefore lands at picker position e and its id under key e, which is how RfqRequest finds it
  // from ItemIndex.
  const int j = static_cast<int>(ids.size()) - 1;
  for (int e = 1; e <= j; ++e) {
    LabelOption1->Items.Add(entries[e]);
    OrdinaryParticipantMap()[e] = ids[e];
  }
  int k = 0;
  mox::ForEachRecord(list, TInitData::kDealerListWidth, [&](mox::StockString& rec) {
    const AnsiString id = Trim(rec.Item(1));
    // The tests run left to right, so k grows only for a primary participant ("M") other than the
    // trader's own. The 21st and later ones still raise k but get no box.
    if (id == own || id == "ALL" || Trim(rec.Item(3)) != "M" || ++k > 20) return;
    TbsSkinCheckRadioBox* box = CheckBoxes[k - 1];
    box->show();
    box->SetChecked(false);
    box->SetCaption(rec.Item(2));
    // The id is kept as the record holds it, untrimmed, since RfqRequest joins the ids with no
    // separator; trimming here would change the text sent for any padded id.
    PrimaryParticipantMap()[k] = rec.Item(1);
  });
  // Boxes past the last primary participant are no receivers, whatever a previous showing left.
  for (int b = std::min(k, 20) + 1; b <= 20; ++b) PrimaryParticipantMap().erase(b);
  // Keys run without gaps from 1, so the loop can stop at the first missing one: with 8 entries
  // before and 5 now, it erases 6, 7 and 8.
  for (int o = j + 1; OrdinaryParticipantMap().count(o); ++o) OrdinaryParticipantMap().erase(o);
  if (k == 0) GroupBox1->hide();
  LabelOption1->SetItemIndex(0);
  Settlement->FillPlaces();
  FitHeight();
}

// Swaps the panel's present height for the least its layout needs and keeps the rest of the
// window: a window 420 high with a panel of 360 that needs 300 becomes 360 high. The layout is
// activated first so that the minimum reflects controls just shown or hidden.
void TRfqForm::FitHeight() {
  QLayout* l = ImagePanel1->layout();
  if (l == nullptr) return;
  l->activate();
  resize(width(), height() - ImagePanel1->height() + l->minimumSize().height());
}

// A text under six characters cannot hold a full code, so the visible window drops the list down
// to choose from. The investors, short name and settlement fields are then refreshed for whatever
// code the text gives.
void TRfqForm::BONDIDChange() {
  if (TakeTypedCode(BONDID)) return;  // the entry's own change did the rest
  const AnsiString text = Trim(BONDID->Text());
  if (text.size() < 6 && isVisible()) DropDownCodeList(BONDID);
  BONDIDExit();
  const AnsiString code = text.substr(0, 6);
  edtNBondName->SetText(SecurityTermsOf(code).shortName);
  Settlement->ApplySecurity(code);
}

// Investors and named participants exclude each other, so one set of controls shows at a time.
// Hiding does not untick the boxes; ReceiverCount and RfqRequest skip them while cbInvest is
// ticked.
void TRfqForm::cbInvestClick() {
  const bool invest = cbInvest->Checked();
  TeSListBox1->setVisible(invest);
  for (QWidget* w : std::initializer_list<QWidget*>{GroupBox1, Label1, LabelOption1}) w->setVisible(!invest);
  FitHeight();
  if (invest) BONDIDExit();
}

// Asks for the investors of the chosen security; when the text matches no list entry the code is
// empty and the query goes out without one. InvestorList serves the request, the numbered entries
// only the display: a reply "A~B" shows investors 1 and 2.
void TRfqForm::BONDIDExit() {
  const AnsiString code = BONDID->ItemIndex() >= 0 ? Trim(BONDID->Text()).substr(0, 6) : AnsiString();
  http->SetParameter("cmd", "3194" + code);
  http->SendQuiet(servlet::kQuery, "");
  InvestorReply = http->GetResult();
  InvestorList = InvestorCodes(InvestorReply);
  // The investors stay anonymous: one numbered entry a piece of the reply.
  TeSListBox1->clear();
  AnsiString rest = InvestorReply;
  for (int n = 1; !rest.empty(); ++n) {
    CutFirstField(rest, "~");
    TeSListBox1->addItem(FromGbk("匿名投资者" + std::to_string(n)));
  }
}

// Investors count as one receiver however many there are, so the participant limit does not bar
// them. Looking up a box whose key was erased yields an empty id, which is not counted.
int TRfqForm::ReceiverCount() const {
  if (cbInvest->Checked()) return 1;
  int count = 0;
  // A ticked box counts only when it stands for a participant.
  for (int i = 0; i < 20; ++i)
    if (CheckBoxes[i]->Checked() && !Trim(PrimaryParticipantMap()[i + 1]).empty()) ++count;
  if (LabelOption1->ItemIndex() > 0) ++count;
  return count;
}

// Joins twelve fields in fixed order; an unused one stays empty but keeps its "~", so later fields
// hold their positions. The speed is filled only for place "2", and the ordinary participant only
// when investors are not asked.
AnsiString TRfqForm::RfqRequest() {
  const bool invest = cbInvest->Checked();
  AnsiString receivers, ordinary;
  if (invest) {
    for (const AnsiString& i : InvestorList) receivers += i;
  } else {
    for (int i = 0; i < 20; ++i)
      if (CheckBoxes[i]->Checked()) receivers += PrimaryParticipantMap()[i + 1];
    if (LabelOption1->ItemIndex() > 0) ordinary = OrdinaryParticipantMap()[LabelOption1->ItemIndex()];
  }
  const AnsiString place = Settlement->PlaceCode;
  return Trim(BONDID->Text()).substr(0, 6) + "~" + Trim(ACCOUNTID->Text()) + "~" + Trim(FIRMID->Text()) + "~" +
         Trim(NUMBER->Text()) + "~" + BaseData().GetCodeOfCaption("QUOTE_DIRECTION", DIR->Text(), "") + "~" +
         Trim(receivers) + "~" + ordinary + "~" + place + "~" + (place == "2" ? Trim(ABSSPEED->Text()) : "") +
         "~" + (invest ? "Y" : "N") + "~" + (ISNICKED->Checked() ? "Y" : "N") + "~" + Settlement->ModeCode();
}

// The checks run in order and the first failure ends the click: CheckInput leaves through the
// catch below, the others show their message and return. Nothing is sent before all have passed.
void TRfqForm::btn_commitClick(QObject*) {
  try {
    CheckInput(BONDID->ItemIndex() >= 0, "请选择证券代码！");
    CheckInput(Settlement->PlaceChosen(), "请选择结算场所！");
    const AnsiString account = Trim(ACCOUNTID->Text()), number = Trim(NUMBER->Text()), unit = Trim(FIRMID->Text());
    CheckInput(!account.empty(), "请选择证券账户！");
    if (number.empty()) return ShowInfoOwned(this, "请输入数量！");
    int quantity = 0;
    CheckInput(TryStrToInt(number, quantity), "请输入正确的数量值！");
    CheckInput(quantity > 0, "数量必须大于零！");
    // The upper bound itself is excluded: 999999999 passes, 1000000000 does not.
    CheckInput(quantity <= 999999999, "数量必须在0-10亿之间");
    // BONDID accepts typing, so the whole text must equal a list entry, code and name, and not
    // merely begin with a known code.
    CheckInput(std::find(SecurityItems.begin(), SecurityItems.end(), Trim(BONDID->Text())) != SecurityItems.end(),
               "证券代码输入错误,请重新选择！");
    const AnsiString& place = Settlement->PlaceCode;
    if (place == "1") {
      CheckInput(!unit.empty(), "请输入交易单元号！");
      // Length comes before the characters, so account[0] exists when it is read. "A123456789"
      // passes all three checks; "a123456789" fails the second.
      CheckInput(account.size() == 10, "证券账户长度必须为10位！");
      CheckInput(account[0] >= 'A' && account[0] <= 'Z', "证券账户第一位必须是大写字母！");
      CheckInput(AsciiDigits(account.substr(1)), "证券账户后9位必须是数字！");
    } else if (place == "2") {
      CheckInput(account.size() == 11, "证券账户长度必须为11位！");
    }
    // Only place "1" demands a unit, but one typed for another place must still be five digits.
    if (!unit.empty()) {
      CheckInput(unit.size() == 5, "交易单元号长度必须为5位！");
      CheckInput(AsciiDigits(unit), "交易单元号必须是数字！");
    }
    // With a limit of 5, four ticked boxes and one ordinary participant pass; a fifth box makes 6
    // and is refused.
    const int count = ReceiverCount();
    if (count > MaxRfqParticipants)
      return ShowInfoOwned(this, "最多只能选择" + std::to_string(MaxRfqParticipants) + "家债券交易参与人！");
    if (count == 0) return ShowInfoOwned(this, "请选择债券交易参与人！");
    if (place == "2") CheckInput(Settlement->SpeedChosen(), "请选择结算速度！");
    // Every typed field is checked before it is joined into the "~" text.
    if (!CheckReservedChars(this)) return;
    const AnsiString msg = RfqRequest();
    // Field 6 holds the receivers. ReceiverCount answers 1 for investors even when the list is
    // empty, so only this test stops a request to nobody.
    if (cbInvest->Checked() && GetNthField(msg, "~", 6).empty()) return ShowInfoOwned(this, "投资者不能为空！");
    if (!AskOk(this, "是否要发送询价请求？")) return;
    http->SetParameter("msg", msg);
    http->SetParameter("cmd", "1008");
    http->SendQuiet(servlet::kQuote, msg);
    ShowInfoOwned(this, "发送请求成功！");
    // Reached only when sending raised no exception; otherwise the window stays open with its
    // input.
    close();
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

QWidget* CreateRfqForm() { return new TRfqForm(); }
