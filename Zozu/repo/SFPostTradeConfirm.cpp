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

void TSFPostTradeConfirm::TickBaskets(const AnsiString& record) {
  Baskets->Tick(Trim(GetRootAttribute(record, "BASKET", "")));
}

AnsiString TSFPostTradeConfirm::DirCaptionOf(const AnsiString& dir) {
  const AnsiString d = Trim(dir);
  return d == "B" || d == "S" ? BaseData().GetCaption("BOND_DIR_HG", d, "") : AnsiString();
}
