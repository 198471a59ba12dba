#include "CreditEntries.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "BaseData.h"
#include "CreditShapes.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "Validators.h"
#include "HttpParameter.h"
#include "Numbers.h"
#include "TextFields.h"

namespace {

TbsSkinEdit* ShownEdit(QWidget* parent, const char* name, int max) {
  auto* e = new TbsSkinEdit(parent, name);
  e->SetMaxLength(max);
  e->setEnabled(false);
  return e;
}

// A date of the record; an empty text leaves the field as it is.
void SetDateIfGiven(TbsSkinDateEdit* field, const AnsiString& text) {
  if (!Trim(text).empty()) field->SetDate(CdsDate(text));
}

}  // namespace

TCDSContractEntry::TCDSContractEntry(const EntrySpec& spec, QWidget* owner) : TRecordEntryForm(spec, owner) {
  QWidget* p = ImagePanel1;
  edtCompany = AddField("债券交易参与人", ShownEdit(p, "edtCompany", 30));
  COMPANY = AddField("对手方债券交易参与人", ShownEdit(p, "COMPANY", 6));
  edtTRADERID = AddField("交易员代码", ShownEdit(p, "edtTRADERID", 6));
  TRADERID = AddField("对手方交易员代码", new TbsSkinEdit(p, "TRADERID"));
  TRADERID->SetMaxLength(6);
  TRADERID->SetCharCase(ecUpperCase);
  edtUserName = AddField("交易员名称", ShownEdit(p, "edtUserName", 30));
  edtOppUserName = AddField("对手方交易员名称", ShownEdit(p, "edtOppUserName", 30));
  ACCOUNTID = AddField("证券账户", ShownEdit(p, "ACCOUNTID", 10));
  FIRMID = AddField("本方交易单元", ShownEdit(p, "FIRMID", 5));
  edtAccount = AddField("证券账户名称", ShownEdit(p, "edtAccount", 30));
  bBANK = AddField("开户行", ShownEdit(p, "bBANK", 30));
  bBANKNAME = AddField("银行账户名称", ShownEdit(p, "bBANKNAME", 30));
  edtLarge = AddField("大额支付系统行号", ShownEdit(p, "edtLarge", 12));
  bBANKACCOUNT = AddField("银行账户", ShownEdit(p, "bBANKACCOUNT", 20));

  bsSkinGroupBox4 = new TbsSkinGroupBox(p, "bsSkinGroupBox4");
  QWidget* g = bsSkinGroupBox4;
  auto* grid = new QGridLayout(g);
  int cell = 0;
  auto term = [&](const AnsiString& label, QWidget* field) {
    field->setEnabled(false);
    TLabel* l = PlaceField(grid, 3, cell, label, field);
    terms_.emplace_back(l, field);
    return l;
  };
  StartDate = new TbsSkinDateEdit(g, "StartDate");
  term("起始日", StartDate);
  edtEndDate = new TbsSkinDateEdit(g, "edtEndDate");
  term("到期日", edtEndDate);
  edtDateLimit = ShownEdit(g, "edtDateLimit", 5);
  term("保护期限(年)", edtDateLimit);
  edtCapital = new TbsSkinCurrencyEdit(g, "edtCapital");
  edtCapital->SetDecimalPlaces(0);
  edtCapital->SetDisplayFormat(",0");
  edtCapital->SetMaxLength(16);
  term("名义本金(万元)", edtCapital);
  edtPayMode = ShownEdit(g, "edtPayMode", 15);
  term("保护费支付方式", edtPayMode);
  StdSettleMode = ShownEdit(g, "StdSettleMode", 15);
  term("结算方式", StdSettleMode);
  edtRate = ShownEdit(g, "edtRate", 7);
  RateLabel = term("年化保护费率(bps)", edtRate);
  edtRateNorm = ShownEdit(g, "edtRateNorm", 15);
  term("计息基准", edtRateNorm);
  edtAdjust = ShownEdit(g, "edtAdjust", 13);
  term("计息天数调整", edtAdjust);
  edtBody = ShownEdit(g, "edtBody", 15);
  term("参考实体", edtBody);
  edtRank = ShownEdit(g, "edtRank", 15);
  term("参考实体主体评级", edtRank);
  edtStdRate = ShownEdit(g, "edtStdRate", 15);
  term("标准保护费率", edtStdRate);
  edtProtectFee = ShownEdit(g, "edtProtectFee", 16);
  term("保护费(元)", edtProtectFee);
  edtBackAmount = ShownEdit(g, "edtBackAmount", 16);
  term("期初返还金额(元)", edtBackAmount);
  amountDate = new TbsSkinDateEdit(g, "amountDate");
  term("期初交付金额支付日", amountDate);
  edtFrontPayDate = new TbsSkinDateEdit(g, "edtFrontPayDate");
  PayDateLabel = term("保护费支付日", edtFrontPayDate);
  edtInitAmount = ShownEdit(g, "edtInitAmount", 16);
  term("期初交付金额(元)", edtInitAmount);
  edtFrontRate = ShownEdit(g, "edtFrontRate", 7);
  term("前端费率(bps)", edtFrontRate);
  edtFrontFee = new TbsSkinCurrencyEdit(g, "edtFrontFee");
  edtFrontFee->SetDisplayFormat(",0.00");
  edtFrontFee->SetMaxLength(16);
  term("前端费用(元)", edtFrontFee);
  Body->insertWidget(1, bsSkinGroupBox4);
  declaration_ = new QGridLayout();
  Body->insertLayout(2, declaration_);
  for (QWidget* w : std::initializer_list<QWidget*>{edtStdRate, edtProtectFee, edtBackAmount, amountDate,
                                                    edtInitAmount, edtFrontRate})
    Show(w, false);
  oldDate = new TbsSkinDateEdit(p, "oldDate");
  oldDate->hide();
  TRADERID->OnChange = [this](QObject* s) { TRADERIDChange(s); };
  edtPayMode->OnChange = [this](QObject* s) { edtPayModeChange(s); };
  try {
    CdsTradingDay();
  } catch (const std::exception&) {
    // no trading day in the initial data: the declaration date stays blank
  }
}

void TCDSContractEntry::Show(QWidget* field, bool shown) {
  for (auto& [label, f] : terms_)
    if (f == field) {
      label->setVisible(shown);
      f->setVisible(shown);
    }
}

void TCDSContractEntry::FormShow(QObject*) {
  edtTRADERID->SetText(GetNthField(InitData.TraderInfo(), "~", 1));
  edtUserName->SetText(CdsTraderName(edtTRADERID->Text()));
  edtCompany->SetText(Trim(GetNthField(InitData.ParticipantInfo(), "~", 2)));
}

void TCDSContractEntry::TRADERIDChange(QObject*) { edtOppUserName->SetText(CdsTraderName(TRADERID->Text())); }

void TCDSContractEntry::edtPayModeChange(QObject*) {
  const int mode = CdsPayModeOf(edtPayMode->Text());
  RateLabel->SetCaption(mode == 3 ? "保护费率(bps)" : "年化保护费率(bps)");
  PayDateLabel->SetCaption(mode == 2 ? "首次保护费支付日" : "保护费支付日");
  for (QWidget* w : std::initializer_list<QWidget*>{edtStdRate, edtBackAmount, edtInitAmount, amountDate, edtFrontRate,
                                                    edtFrontFee})
    Show(w, mode == 1);
  Show(edtAdjust, mode != 3);
  Show(edtRateNorm, mode != 3);
  Show(edtProtectFee, mode == 3);
}

void TCDSContractEntry::FillContract(bool ownTrader) {
  auto a = [&](const char* name) { return Attr(name); };
  auto caption = [&](const char* table, const AnsiString& code) { return BaseData().GetCaption(table, code, ""); };
  // what can fail first
  const QDate dealt = CdsDate(a("EXEC_DATE")), start = CdsDate(a("STARTDATE")), end = CdsDate(a("DEADLINE"));
  if (!a("FRONTDATE").empty()) CdsDate(a("FRONTDATE"));
  if (!a("SETTLEDATE").empty()) CdsDate(a("SETTLEDATE"));
  for (const char* number : {"CAPITAL", "FRONTFEE"})
    if (!a(number).empty()) CheckFloat(a(number), "'" + a(number) + "' is not a valid floating point value");
  const bool buyer = Dir() == "B";
  auto own = [&](const char* b, const char* s) { return a(buyer ? b : s); };
  oldDate->SetDate(dealt);
  bBANKNAME->SetText(own("BBANK_NAME", "SBANK_NAME"));
  bBANKACCOUNT->SetText(own("BBANKACCOUNT", "SBANKACCOUNT"));
  bBANK->SetText(own("B_BANK", "S_BANK"));
  FIRMID->SetText(own("BFIRM", "SFIRM"));
  ACCOUNTID->SetText(own("BACCOUNT", "SACCOUNT"));
  TRADERID->SetText(own("STRADER", "BTRADER"));
  COMPANY->SetText(own("SCOMPANY", "BCOMPANY"));
  if (ownTrader) {
    edtCompany->SetText(own("BCOMPANY", "SCOMPANY"));
    edtTRADERID->SetText(own("BTRADER", "STRADER"));
    edtUserName->SetText(CdsTraderName(edtTRADERID->Text()));
  }
  edtAccount->SetText(own("B_ACCOUNTNAME", "S_ACCOUNTNAME"));
  edtLarge->SetText(own("B_LARGER", "S_LARGER"));
  edtBody->SetText(a("REFERENCEBODY"));
  StartDate->SetDate(start);
  edtEndDate->SetDate(end);
  SetDateIfGiven(edtFrontPayDate, a("FRONTDATE"));
  edtDateLimit->SetText(a("LIMIT"));
  edtFrontRate->SetText(a("FRONTRATE"));
  edtProtectFee->SetText(a("PROTECTFEE"));
  edtBackAmount->SetText(a("BACKAMOUNT"));
  edtInitAmount->SetText(a("INITAMOUNT"));
  SetDateIfGiven(amountDate, a("SETTLEDATE"));
  edtAdjust->SetText(caption("CDS_ADJUST", Attr("ADJUST", true)));
  edtCapital->SetText(a("CAPITAL"));
  edtRate->SetText(a("PROTECTRATE"));
  edtFrontFee->SetText(a("FRONTFEE"));
  edtPayMode->SetText(caption("CDS_PAYMODE", a("PAYWAY")));
  StdSettleMode->SetText(caption("CDS_SETTLEWAY", a("SETTLE_MODE")));
  edtStdRate->SetText(caption("CDS_STDRATE", a("STDRATE")));
  edtRateNorm->SetText(caption("CDS_INTEREST", a("INTERESTLEVEL")));
  edtRank->SetText(caption("CDS_RANK", a("REFERENCELEVEL")));
}
