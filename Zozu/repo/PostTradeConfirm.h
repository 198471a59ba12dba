// The answer forms of the post-trade declarations: the declaration of an inbox row shown, the
// own side's inputs, the confirmation (N+2, nine fields each closed by "~") or the rejection
// (N+3, bond~offer number). An unknown or empty mode sends nothing; a confirmation shows its
// success only on an empty reply; the side sent is the opposite of the row's DIR. Without a
// bond field (the tri-party answers) the confirmation has eight fields each closed by "~",
// the side being SentSide of the row's DIR, and the rejection is the offer number and "~".
#pragma once

#include "AnswerForm.h"

class TPostTradeConfirm : public TAnswerForm {
  Q_OBJECT
 public:
  TPostTradeConfirm(const AnswerSpec& spec, const AnsiString& bondField, QWidget* owner = nullptr);

  AnsiString RequestText(bool accept) override;
  void btn_commitClick(QObject* Sender) override;
  // The own account and trading unit must be there.
  void Check() override;
  // "B" for "S" and "S" for "B"; empty for any other direction.
  static AnsiString OppositeSide(const AnsiString& dir);
  // The side a confirmation sends for the row's DIR: the opposite one by default.
  virtual AnsiString SentSide(const AnsiString& dir) const { return OppositeSide(dir); }

  // The parties of every member: the own trader, the counterparty trader and participant,
  // the quote number and the supplementary clause.
  TbsSkinEdit *edtTradeID = nullptr, *edtTradeName = nullptr, *edtOppTrader = nullptr, *edtOppName = nullptr,
              *edtOppCompany = nullptr, *edtOrderNo = nullptr;
  TbsSkinMemo* addMemo = nullptr;
  // The own side: the account shown (the members that take it as an input have their own),
  // the trading unit, the side of the answer.
  TbsSkinEdit *edtAccountID = nullptr, *edtFirmID = nullptr, *edtDir = nullptr;

 protected:
  // The own securities account (edtAccountID's text by default) and the pledgee name of the
  // confirmation.
  virtual AnsiString OwnAccount() { return edtAccountID ? edtAccountID->Text() : AnsiString(); }
  virtual AnsiString Pledgee() { return ""; }
  // The trimmed text of edtFirmID.
  AnsiString OwnUnit() const;
  void Succeeded(const AnsiString& reply) override;
  // The own account of the agreement answers: 本方证券账户 shown, 本方交易单元号 the input
  // (five characters, upper case), 回购方向 shown.
  void AddOwnAccount();
  // Fills it from the row: the account, the unit and the caption of the side opposite DIR.
  void LoadOwnAccount(const AnsiString& record);
  // Adds the party controls (after the member's own).
  void AddParties();
  // Fills them from the row: quote number (its field orderField), counterparty trader and
  // participant, clause, own trader.
  void LoadParties(const AnsiString& record, const char* orderField = "HG_ORDERNO");

 private:
  AnsiString bondField_;
};

// An answer showing the agreement's terms: the rate, the three settlement dates, the term and
// the days held (AddTerms), the interest and the settlement amount (AddSettlement), filled
// from the row by LoadTerms, which converts every date before it shows anything.
class TAgreementConfirm : public TPostTradeConfirm {
  Q_OBJECT
 public:
  using TPostTradeConfirm::TPostTradeConfirm;

  TbsSkinEdit *edtRate = nullptr, *edtHGTerm = nullptr, *edtTakeDate = nullptr;
  TbsSkinDateEdit *dtFirstDate = nullptr, *dtMaturityDate = nullptr, *dtEndDate = nullptr;
  TbsSkinCurrencyEdit *edtInterest = nullptr, *edtMatureAmount = nullptr;

 protected:
  void AddTerms();
  void AddSettlement();
  void LoadTerms(const AnsiString& record);
};

#include "InboxForm.h"
#include "PostTradeManage.h"

// The inbox of a post-trade operation: its grid keyed by REQUESTNO, the buttons "确认(&N)"
// and "拒绝(&D)" on top opening the answer form of type W under its key.
struct PostTradeInboxSpec {
  AnsiString caption;
  int width, height;
  std::vector<PostTradeColumn> columns;
  std::vector<CodeCaption> captions;
  char kind;
  AnsiString window, lamp, functionCode, noSelection = "请选择一条申报数据！";
  AnsiString confirmCaption = "确认(&N)";
};

// An inbox whose selected declaration stays selected after a push removed it, until another
// row is chosen (the confirm form then opens on it and the server refuses what it must).
inline InboxSpec KeepingLeftRecord(InboxSpec s) {
  s.list.keepsLeftRecord = true;
  return s;
}

// The grid of an agreement's inbox: its direction, rate, term, counterparty and dates, the
// member's own columns, the original deal with the own account and unit, the member's last
// columns, the order and the offer numbers. The rate, term and days captions and whether
// the offer number shows are the member's.
struct AgreementInboxColumns {
  std::vector<PostTradeColumn> own, last;
  AnsiString rate = "回购利率(%)", term = "回购期限(天)", days = "实际占款天数";
  bool offerShown = true;
};
std::vector<PostTradeColumn> InboxColumns(const AgreementInboxColumns& c);
// The pledged bond's columns (code, quantity, ratio, amount, interest), then the rest.
std::vector<PostTradeColumn> PledgedColumns(const std::vector<PostTradeColumn>& rest);

template <class W>
InboxSpec PostTradeInbox(const PostTradeInboxSpec& p) {
  InboxSpec s;
  s.list.caption = p.caption;
  s.list.width = p.width;
  s.list.height = p.height;
  s.list.meta = MetaOfColumns(p.columns, "REQUESTNO");
  s.list.captions = p.captions;
  s.list.buttonsOnTop = true;
  auto answer = [](const char* mode) {
    return [mode](TListForm& f, const AnsiString& record) {
      static_cast<TInboxForm&>(f).OpenAnswer<W>(W::Key, mode, record);
    };
  };
  s.list.buttons = {{"TeThemeButton2", p.confirmCaption, "", true, p.noSelection, answer("OK")},
                    {"TeThemeButton3", "拒绝(&D)", "", true, p.noSelection, answer("REJECT")}};
  s.kind = p.kind;
  s.window = p.window;
  s.lamp = p.lamp;
  s.functionCode = p.functionCode;
  return s;
}
