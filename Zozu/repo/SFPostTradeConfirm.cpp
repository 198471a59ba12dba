/*
 * Builds and fills the common parts of the windows that answer a counterparty's tri-party
 * declaration. The Add methods create the controls and the Load methods write one inbox row into
 * them, so a window adds its fields before it loads a row. Direction and clause are created but
 * hidden, and the baskets are display only.
 */
#include "SFPostTradeConfirm.h"

#include "BaseData.h"
#include "TextFields.h"
#include "TradeDeclearPledges.h"
#include "XmlDom.h"

TSFPostTradeConfirm::TSFPostTradeConfirm(const AnswerSpec& spec, QWidget* owner)
    : TPostTradeConfirm(spec, "", owner), Baskets(std::make_unique<TSFBasketBoxes>(ImagePanel1, SFBaskets())) {
  Baskets->SetEnabled(false);
  Body->insertWidget(0, Baskets->Group);
}

// The row's own direction goes out unswapped, only without surrounding blanks.
AnsiString TSFPostTradeConfirm::SentSide(const AnsiString& dir) const { return Trim(dir); }

TbsSkinEdit* TSFPostTradeConfirm::ShownEdit(const char* name, const AnsiString& label) {
  return AddField(label, Shown(new TbsSkinEdit(ImagePanel1, name)));
}

TbsSkinCurrencyEdit* TSFPostTradeConfirm::ShownMoney(const char* name, const AnsiString& label) {
  return AddField(label, Shown(new TbsSkinCurrencyEdit(ImagePanel1, name)));
}

TbsSkinDateEdit* TSFPostTradeConfirm::ShownDate(const char* name, const AnsiString& label) {
  return AddField(label, Shown(new TbsSkinDateEdit(ImagePanel1, name)));
}

// A row without BASKET yields an empty text, so Tick still runs and gets an empty list.
void TSFPostTradeConfirm::TickBaskets(const AnsiString& record) {
  Baskets->Tick(Trim(GetRootAttribute(record, "BASKET", "")));
}

// The direction is trimmed before the test, so "B " still finds its caption; any other value gives
// an empty text instead of the table's default.
AnsiString TSFPostTradeConfirm::DirCaptionOf(const AnsiString& dir) {
  const AnsiString d = Trim(dir);
  return d == "B" || d == "S" ? BaseData().GetCaption("BOND_DIR_HG", d, "") : AnsiString();
}

void TSFPostTradeConfirm::AddOwnAccount() {
  edtTradeID = ShownEdit("edtTradeID", "交易员代码");
  edtTradeName = ShownEdit("edtTradeName", "交易员名称");
  edtAccountID = ShownEdit("edtAccountID", "证券账户");
  NAME = ShownEdit("NAME", "账户名称");
  // Hooked up before a row is loaded, so the SetText in LoadOwnAccount already trims the name and
  // sets the tool tip.
  SFTrimHint(NAME);
}

void TSFPostTradeConfirm::AddOwnUnit() {
  edtFirmID = ShownEdit("edtFirmID", "交易单元");  // the row's, read-only as every control
  edtFirmID->SetMaxLength(5);
}

// Call it after AddOwnAccount and after the counterparty's trader edits exist, because
// ShowTraderNames is handed all four pointers.
void TSFPostTradeConfirm::AddHiddenDirAndClause() {
  edtDir = ShownEdit("edtDir", "回购方向");
  addMemo = AddField("补充约定", Shown(new TbsSkinMemo(ImagePanel1, "addMemo")), true);
  edtDir->setVisible(false);
  addMemo->setVisible(false);
  ShowTraderNames(edtOppTrader, edtOppName);
  ShowTraderNames(edtTradeID, edtTradeName);
}

// Writes to controls from three methods: AddOwnAccount, AddOwnUnit and AddHiddenDirAndClause must
// all have run, since NAME, for one, is null until then.
void TSFPostTradeConfirm::LoadOwnAccount(const AnsiString& record) {
  edtAccountID->SetText(GetRootAttribute(record, "ACCOUNT", ""));
  NAME->SetText(GetRootAttribute(record, "NAME", ""));
  edtFirmID->SetText(GetRootAttribute(record, "SEAT", ""));
  edtDir->SetText(DirCaptionOf(GetRootAttribute(record, "DIR", "")));
}

void TSFPostTradeConfirm::LoadPartiesAndBaskets(const AnsiString& record) {
  LoadParties(record, "OEXEC_NO");
  TickBaskets(record);
}
