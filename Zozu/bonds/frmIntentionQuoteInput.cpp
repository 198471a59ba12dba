/*
 * Builds the window for entering an intention declaration, fills its lists, checks the input and
 * sends it. The constructor creates the controls and wires their handlers; FormShow then loads the
 * securities, the settlement places and the participants. Choosing a security passes its code on
 * to the settlement block, and choosing a quote scope switches the receiver controls.
 * ValidateInput has to pass before DeclarationText is sent, because the text is built from the
 * controls without further checks. After success the window closes, which empties its receivers,
 * and the intention list is loaded again.
 */
#include "frmIntentionQuoteInput.h"

#include <QGridLayout>
#include <QListWidget>

#include "BaseData.h"
#include "BondLists.h"
#include "CodeBox.h"
#include "Controls.h"
#include "HttpParameter.h"
#include "KitCommon.h"
#include "Messages.h"
#include "NegotiatedLists.h"
#include "ParticipantNames.h"
#include "ServletPaths.h"
#include "SettlementBlock.h"
#include "TextFields.h"
#include "Validators.h"
#include "WindowFields.h"
#include "frmPrivatePlaceBondInput.h"
#include "gbk.h"

namespace {

// The scope list, the enabling of the receivers, the check and the declaration all compare with
// this one text, so it must stay a single constant.
const AnsiString kWholeMarket = "全市场";

}  // namespace

TIntentionQuoteInput::TIntentionQuoteInput(QWidget* owner)
    : TEntryForm(NegotiatedEntrySpec("意向申报录入", 360, 1137), owner) {
  QWidget* p = ImagePanel1;
  BONDID = QuoteSecurityList(p);
  edtBondName = FieldEdit(p, "edtBondName");
  edtBondName->SetMaxLength(15);
  DIR = QuoteDirectionList(p);
  PRICE = UpperEdit(p, "PRICE", 10);
  QTY = UpperEdit(p, "QTY", 10);
  ACCOUNT = UpperEdit(p, "ACCOUNT", 15);
  FIRM = UpperEdit(p, "FIRM", 5);
  RECEIVER = new TbsSkinComboBox(p, "RECEIVER");
  RECEIVER->SetStyle(csDropDownList);
  RECEIVER->Items.Add(kWholeMarket);
  RECEIVER->Items.Add("部分对象");
  LabelOption1 = new TbsSkinComboBox(p, "LabelOption1");
  LabelOption1->SetStyle(csDropDownList);
  TeButton1 = new TbsSkinButton(p, "TeButton1");
  TeButton1->SetCaption("添加");
  TeButton2 = new TbsSkinButton(p, "TeButton2");
  TeButton2->SetCaption("删除");
  TeSListBox1 = new QListWidget(p);
  TeSListBox1->setObjectName(QStringLiteral("TeSListBox1"));
  TeSListBox1->setSortingEnabled(true);
  IsNicked = new TbsSkinCheckRadioBox(p, "IsNicked");
  IsNicked->SetCaption("是否匿名");
  TLabel* firmLabel = CaptionLabel(p, u"交易单元号");
  // The block is given the trading unit edit and its label, so both have to exist before this
  // call.
  Settlement = TSettlementBlock::NewEntryBlock(p, FIRM, firmLabel);
  // No settlement mode here: its controls stay in a hidden holder.
  auto* unused = new QWidget(p);
  unused->hide();
  // A child of a hidden widget stays invisible even if it is itself told to show, so the block can
  // go on using these two controls without their appearing here.
  Settlement->settleMode->setParent(unused);
  Settlement->modeLabel->setParent(unused);
  btn_commit->SetCaption("确定(&O)");
  btn_close->SetCaption("关闭(&C)");

  TSettlementBlock& s = *Settlement;
  auto* grid = new QGridLayout();
  // Position 0 puts the fields above whatever the body layout already holds.
  Body->insertLayout(0, grid);
  const std::vector<std::pair<QWidget*, QWidget*>> pairs = {
      {CaptionLabel(p, u"证券代码"), BONDID},     {CaptionLabel(p, u"证券简称"), edtBondName},
      {CaptionLabel(p, u"买卖方向"), DIR},        {CaptionLabel(p, u"意向价格"), PRICE},
      {CaptionLabel(p, u"意向数量"), QTY},        {s.placeLabel, s.ABSTGPLACE},
      {s.bondIdLabel, s.ABSBONDID},               {s.bondNameLabel, s.ABSBONDNAME},
      {s.speedLabel, s.SpeedCell()},              {s.dateLabel, s.ABSSETTLEDATE},
      {s.priceLabel, s.ABSPRICE},                 {CaptionLabel(p, u"账户"), ACCOUNT},
      {firmLabel, FIRM},                          {CaptionLabel(p, u"报价范围"), RECEIVER},
      {CaptionLabel(p, u"债券交易参与人"), LabelOption1}, {nullptr, IsNicked}};
  // Two label and control pairs share a row: pair 5, the settlement place, goes to row 2, second
  // column.
  for (size_t i = 0; i < pairs.size(); ++i)
    TSettlementBlock::PutPair(grid, static_cast<int>(i / 2), static_cast<int>(i % 2), pairs[i].first, pairs[i].second);
  // The sixteen pairs fill rows 0 to 7, so the receiver controls start at row 8. Keep the count
  // even: a seventeenth pair would also land in row 8.
  const int row = static_cast<int>(pairs.size() / 2);
  grid->addWidget(TeButton1, row, 0);
  grid->addWidget(TeButton2, row, 1);
  grid->addWidget(TeSListBox1, row, 2, 1, 2);

  BONDID->OnChange = [this](QObject*) { BONDIDChange(); };
  RECEIVER->OnChange = [this](QObject*) { RECEIVERChange(); };
  TeButton1->OnClick = [this](QObject*) { TeButton1Click(); };
  TeButton2->OnClick = [this](QObject*) { TeButton2Click(); };
}

void TIntentionQuoteInput::FormShow(QObject* Sender) {
  TEntryForm::FormShow(Sender);
  BONDID->Items.Clear();
  // SecurityItems holds the same strings as the list. ValidateInput compares the typed text with
  // them, so the two must be filled together.
  SecurityItems.clear();
  for (const QuotableSecurity& q : QuotableSecurities()) {
    BONDID->Items.Add(q.code + "  " + q.name);
    SecurityItems.push_back(q.code + "  " + q.name);
  }
  Settlement->FillPlaces();
  RECEIVER->SetItemIndex(0);
  // Called outright so that the receiver controls match the preselected whole market, whether or
  // not setting the index raises a change.
  RECEIVERChange();
  // Each name keeps its participant's ID: two participants of one name stay apart.
  LabelOption1->Items.Clear();
  RefillParticipantNames();
  const AnsiString& list = InitData.DealerList();
  // An empty participant list counts as no records; otherwise the records are numbered from 1,
  // with the ID in field 1 and the name in field 2.
  const int n = list.empty() ? 0 : CountFields(list, "^");
  for (int i = 1; i <= n; ++i) {
    const AnsiString record = GetNthField(list, "^", i);
    LabelOption1->Items.Add(Trim(GetNthField(record, "~", 2)));
    // The ID goes on the last item, which is the one just added as long as this box is not sorted.
    LabelOption1->setItemData(LabelOption1->count() - 1, FromGbk(Trim(GetNthField(record, "~", 1))));
  }
}

void TIntentionQuoteInput::FormClose(QObject* Sender, TCloseAction& Action) {
  // Clearing deletes the items, so a window shown again does not start with the receivers of an
  // earlier declaration.
  TeSListBox1->clear();
  TEntryForm::FormClose(Sender, Action);
}

AnsiString TIntentionQuoteInput::PlaceCode() const {
  return BaseData().GetCodeOfCaption("ABS_PLACE", Trim(Settlement->ABSTGPLACE->Text()), "");
}

void TIntentionQuoteInput::BONDIDChange() {
  if (TakeTypedCode(BONDID)) return;  // the entry's own change did the rest
  const AnsiString text = Trim(BONDID->Text());
  // Fewer than six characters are not yet a full code, so the list drops down to help. The
  // visibility test keeps it from popping up while the window is still hidden.
  if (text.size() < 6 && isVisible()) DropDownCodeList(BONDID);
  // An entry reads code, two spaces, name, so its first six characters are the code; a shorter
  // text is passed on as it is.
  const AnsiString code = text.substr(0, 6);
  edtBondName->SetText(SecurityTermsOf(code).shortName);
  Settlement->ApplySecurity(code);
}

void TIntentionQuoteInput::RECEIVERChange() {
  // The receivers already collected are kept when the scope goes back to the whole market;
  // DeclarationText leaves them out then.
  const bool named = RECEIVER->Text() != kWholeMarket;
  for (QWidget* w : std::initializer_list<QWidget*>{TeButton1, TeButton2, TeSListBox1}) w->setEnabled(named);
}

void TIntentionQuoteInput::TeButton1Click() {
  if (LabelOption1->ItemIndex() < 0) return;
  // The limit is tested before the duplicate, so with five receivers even a repeated one gets the
  // message about the limit.
  if (TeSListBox1->count() >= 5) return ShowInfoOwned(this, "最多可以添加5家交易参与人!");
  const QString id = LabelOption1->itemData(LabelOption1->ItemIndex()).toString();
  // Compared by ID and not by name, so two participants with the same name can both be added.
  for (int i = 0; i < TeSListBox1->count(); ++i)
    if (TeSListBox1->item(i)->data(Qt::UserRole).toString() == id)
      return ShowInfoOwned(this, "已经添加了该交易参与人!");
  auto* item = new QListWidgetItem(FromGbk(Trim(LabelOption1->Text())));
  item->setData(Qt::UserRole, id);
  TeSListBox1->addItem(item);
}

void TIntentionQuoteInput::TeButton2Click() {
  QListWidgetItem* item = TeSListBox1->currentItem();
  if (TeSListBox1->count() == 0 || !item) return;
  // takeItem hands the item over to the caller, so it has to be deleted here.
  delete TeSListBox1->takeItem(TeSListBox1->row(item));
}

void TIntentionQuoteInput::ValidateInput() {
  // Missing input is reported first and wrong formats after it. Price and quantity may stay empty
  // and are checked only when filled.
  const AnsiString firm = Trim(FIRM->Text()), price = Trim(PRICE->Text()), qty = Trim(QTY->Text());
  CheckInput(!Trim(BONDID->Text()).empty(), "请选择证券代码！");
  CheckInput(DIR->ItemIndex() >= 0, "请选择买卖方向！");
  CheckInput(!firm.empty(), "交易单元号不能为空！");
  CheckInput(!Trim(ACCOUNT->Text()).empty(), "请输入证券账户！");
  CheckInput(!Trim(RECEIVER->Text()).empty(), "请输入报价范围！");
  CheckInput(firm.size() == 5, "交易单元号长度必须为5位！");
  CheckInput(AsciiDigits(firm), "交易单元号必须是数字！");
  CheckAccountOfPlace(Trim(ACCOUNT->Text()), PlaceCode());
  // The security can be typed, so the whole text must equal a listed entry; a bare code of six
  // characters is not enough.
  CheckInput(std::find(SecurityItems.begin(), SecurityItems.end(), Trim(BONDID->Text())) != SecurityItems.end(),
             "证券代码输入错误,请重新选择！");
  if (!price.empty()) CheckQuotePrice(price, "意向价格");
  if (!qty.empty()) CheckQuoteQuantity(qty, "意向数量");
  CheckInput(Settlement->PlaceChosen(), "请选择结算场所！");
  // A settlement speed is demanded only for the place with code "2".
  if (PlaceCode() == "2") CheckInput(Settlement->SpeedChosen(), "请选择结算速度！");
  // Chosen participants need one at least.
  CheckInput(RECEIVER->Text() == kWholeMarket || TeSListBox1->count() > 0, "请选择债券交易参与人！");
}

AnsiString TIntentionQuoteInput::DeclarationText() const {
  AnsiString receivers = "ALL";
  if (RECEIVER->Text() != kWholeMarket) {
    receivers.clear();
    // The IDs run together in one field with no separator: receivers "101" and "205" give
    // "101205".
    for (int i = 0; i < TeSListBox1->count(); ++i)
      receivers += Trim(ToGbk(TeSListBox1->item(i)->data(Qt::UserRole).toString()));
  }
  // The server gets the fields by position, so an empty price or quantity still takes its place. A
  // direction without a choice would also come out as "S", which is why ValidateInput must have
  // passed.
  return JoinFields({Trim(BONDID->Text()).substr(0, 6), DIR->ItemIndex() == 0 ? "B" : "S", Trim(PRICE->Text()),
                     Trim(QTY->Text()), PlaceCode(), Settlement->RequestSpeed(), Trim(ACCOUNT->Text()),
                     Trim(FIRM->Text()), IsNicked->Checked() ? "Y" : "N", receivers});
}

AnsiString TIntentionQuoteInput::Submit(const AnsiString&) {
  // The text is kept in FResultXml as well as sent.
  FResultXml = DeclarationText();
  return SendDeclaration(http, 1137, FResultXml);
}

void TIntentionQuoteInput::Succeeded(const AnsiString&) {
  ShowInfoOwned(this, "录入成功！");
  close();
  ReloadNegotiatedList(TIntentionQuoteManage::Spec());
}
