/*
 * Shows incoming repo deals in an inbox and lets the trader confirm or refuse one. The inbox's two
 * answer buttons open the same form in different modes with the selected record; LoadRecord
 * spreads that record over the fields, Check tests the trader's own inputs, and RequestText builds
 * the text for either answer. Four totals are never set from the record but follow from the pledge
 * rows in the grid.
 */
#include "frmTradeConfirmManage_HGForm.h"

#include <QHBoxLayout>

#include "EntryChecks.h"
#include "Exceptions.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "StockString.h"
#include "TextFields.h"
#include "TradeDeclearPledges.h"
#include "Validators.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "gbk.h"

namespace {

// The pledge rows of every confirm form are numbered by one counter, never reset.
int pledgeRowCounter = 0;

// Accepting and refusing are separate commands, and RequestText gives each its own layout, so the
// two must be changed together.
AnswerSpec ConfirmSpec() {
  AnswerSpec s;
  s.form.caption = "协议回购成交申报确认";
  s.form.width = 504;
  s.form.height = 640;
  s.form.columns = 2;
  s.form.path = servlet::kQuote;
  s.accept = 1144;
  s.refuse = 1145;
  s.okCaption = "协议回购成交申报确认";
  s.rejectCaption = "协议回购成交申报拒绝";
  return s;
}

}  // namespace

// Delegates with this deal type's spec and quantity caption; the other constructor lets a
// different spec and caption reuse the same fields and logic.
TTradeDeclearConfirmForm::TTradeDeclearConfirmForm(QWidget* owner)
    : TTradeDeclearConfirmForm(ConfirmSpec(), "质押数量(千元面额)", owner) {}

TTradeDeclearConfirmForm::TTradeDeclearConfirmForm(const AnswerSpec& spec, const AnsiString& quantityCaption,
                                                   QWidget* owner)
    : TAnswerForm(spec, owner) {
  try {
    // A failure here must not keep the form from opening, so it is swallowed.
    RepoTradingDate();  // today's settlement date as the server date
  } catch (const std::exception&) {
    // shown as empty: LoadRecord leaves the trade date alone
  }
  QWidget* p = ImagePanel1;
  AddField("", DirectionGroup(p, rbRight, rbLeft), true);
  DATE_LIMIT = AddField("回购期限(天)", Shown(new TbsSkinEdit(p, "DATE_LIMIT")));
  DEAL_DATE = AddField("成交日", Shown(new TbsSkinDateEdit(p, "DEAL_DATE")));
  FIRST_DATE = AddField("首次结算日", Shown(new TbsSkinDateEdit(p, "FIRST_DATE")));
  LIMIT_DATE = AddField("到期结算日", Shown(new TbsSkinDateEdit(p, "LIMIT_DATE")));
  edtHgEndDate = AddField("回购到期日", Shown(new TbsSkinDateEdit(p, "edtHgEndDate")));
  TAKE_DATE = AddField("实际占款天数", Shown(new TbsSkinEdit(p, "TAKE_DATE")));
  ACCOUNTID = AddOwnInput("本方证券账户", new TbsSkinEdit(p, "ACCOUNTID"));
  ACCOUNTID->SetMaxLength(10);
  ACCOUNTID->SetCharCase(ecUpperCase);
  FIRMID = AddOwnInput("本方交易单元号", new TbsSkinEdit(p, "FIRMID"));
  FIRMID->SetMaxLength(5);
  FIRMID->SetCharCase(ecUpperCase);
  TRADERID = AddField("交易员代码", Shown(new TbsSkinEdit(p, "TRADERID")));
  edtUsNamer = AddField("交易员名称", Shown(new TbsSkinEdit(p, "edtUsNamer")));
  RATIO = AddField("回购利率(%)", Shown(new TbsSkinEdit(p, "RATIO")));
  auto amount = [&](const char* label, const char* name, const char* format) {
    return AddField(label, ShownAmount(p, name, format));
  };
  edtQmAmount = amount("质押券面值总额合计(元)", "edtQmAmount", ",0");
  DEAL_SUM = amount("成交金额合计(元)", "DEAL_SUM", ",0.00");
  edtInterestHJ = amount("回购利息合计(元)", "edtInterestHJ", ",0.00");
  edtSettleAmount = amount("到期结算金额合计(元)", "edtSettleAmount", ",0.00");
  edtUserName = AddOwnInput("*质权人名称", new TbsSkinEdit(p, "edtUserName"));
  edtUserName->SetMaxLength(30);
  edtUserName->SetCharCase(ecUpperCase);
  edtCompany = AddField("正回购债券交易参与人", Shown(new TbsSkinEdit(p, "edtCompany")));
  edtZhgTrader = AddField("正回购交易员代码", Shown(new TbsSkinEdit(p, "edtZhgTrader")));
  edtZHGUserName = AddField("正回购交易员名称", Shown(new TbsSkinEdit(p, "edtZHGUserName")));
  ACCOUNTNAME = AddField("正回购方账户名称", new TbsSkinEdit(p, "ACCOUNTNAME"), true);
  ACCOUNTNAME->SetReadOnly(true);
  ACCOUNTNAME->SetMaxLength(120);
  // The tooltip is rebuilt at each change, so a name longer than the box can still be read whole.
  ACCOUNTNAME->OnChange = [this](QObject*) { ACCOUNTNAME->setToolTip(FromGbk(Trim(ACCOUNTNAME->Text()))); };
  edtOrderNo = new TbsSkinEdit(p, "edtOrderNo");
  edtOrderNo->hide();
  XMLGrid1 = NewPledgeGrid(p, "HG_SUM", quantityCaption);
  Body->insertWidget(1, XMLGrid1, 1);
  // Loading the rows triggers this, so the four amounts are filled without LoadRecord setting
  // them, and they follow later changes to the grid.
  XMLGrid1->OnDataChange = [this](TXMLGrid*) {
    Guard(this, [&] { ShowPledgeTotals(XMLGrid1, DEAL_SUM, edtInterestHJ, edtSettleAmount, edtQmAmount); });
  };
}

// The trader code is set before the name, which is looked up by it. The pledgee name is only a
// default: one already in the field is kept.
void TTradeDeclearConfirmForm::FormShow(QObject* Sender) {
  TAnswerForm::FormShow(Sender);
  TRADERID->SetText(Trim(GetNthField(InitData.TraderInfo(), "~", 1)));
  edtUsNamer->SetText(ListedTraderName(TRADERID->Text()));
  if (Trim(edtUserName->Text()).empty()) edtUserName->SetText(Trim(mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(2)));
}

// The request number is cleared first and set last, so if a step in between throws, an answer
// cannot carry the number of the record loaded before.
void TTradeDeclearConfirmForm::LoadRecord(const AnsiString& record) {
  FRequestNo.clear();
  auto attr = [&](const char* name) { return GetRootAttribute(record, name, ""); };
  // HG_BEGINDATE supplies the maturity settlement date and HG_ENDDATE the repo end date; swapping
  // them by their names would exchange two shown dates.
  const QDate first = RepoDate(attr("HG_FIRSTDATE")), limit = RepoDate(attr("HG_BEGINDATE")),
              end = RepoDate(attr("HG_ENDDATE"));
  if (!ServerDate.empty()) DEAL_DATE->SetDate(RepoDate(ServerDate));
  DATE_LIMIT->SetText(attr("DATELIMIT"));
  RATIO->SetText(attr("RATIO"));
  FIRST_DATE->SetDate(first);
  LIMIT_DATE->SetDate(limit);
  edtHgEndDate->SetDate(end);
  TAKE_DATE->SetText(attr("HG_ACTUAL_DATE"));
  edtCompany->SetText(attr("ZHG_SUPPNAME"));
  edtZhgTrader->SetText(attr("ZHG_TRADERNAME"));
  edtZHGUserName->SetText(ListedTraderName(attr("ZHG_TRADERNAME")));
  edtOrderNo->SetText(attr("HG_ORDERNO"));
  ACCOUNTNAME->SetText(attr("NAME"));
  // The answer carries the opposite letter of the record: "B" here checks rbLeft, for which
  // RequestText sends "S"; every other value checks rbRight, which sends "B".
  const bool reverse = Trim(attr("DIR")) == "B";
  rbLeft->SetChecked(reverse);
  rbRight->SetChecked(!reverse);
  LoadPledgeRows(XMLGrid1, attr("COMBINATION"), false, pledgeRowCounter);
  FRequestNo = attr("REQUESTNO");
}

// Account and trading unit are both tested for emptiness before either format, so a blank unit is
// reported ahead of a malformed account. The formats want values such as A123456789 and 12345.
void TTradeDeclearConfirmForm::Check() {
  CheckNotEmpty(Trim(ACCOUNTID->Text()), "本方证券账户为空！");
  CheckNotEmpty(Trim(FIRMID->Text()), "本方交易单元号不能为空！");
  CheckAccountId(ACCOUNTID->Text(), {"本方证券账户为空！", "证券账户长度必须为10位！", "证券账户第一位必须是大写字母！",
                                     "证券账户后9位必须是数字！"});
  CheckTradingUnit(FIRMID->Text(),
                   {"本方交易单元号不能为空！", "本方交易单元号长度必须为5位！", "本方交易单元号必须是数字！"});
  CheckNotEmpty(Trim(edtUserName->Text()), "质权人名称不能为空！");
}

// A refusal needs just the security and request number, "123456~77". An acceptance adds the own
// data and closes with empty fields: "123456~12345~A123456789~77~S~NAME~~~~". The security comes
// from the first cell of the first pledge row and is empty when the grid has no rows.
AnsiString TTradeDeclearConfirmForm::RequestText(bool accept) {
  const std::vector<std::vector<AnsiString>> rows = PledgeCells(XMLGrid1);
  const AnsiString bond = rows.empty() ? AnsiString() : rows[0][0];
  if (!accept) return bond + "~" + FRequestNo;
  const AnsiString dir = rbRight->Checked() ? "B" : rbLeft->Checked() ? "S" : "";
  return Trim(bond) + "~" + Trim(FIRMID->Text()) + "~" + Trim(ACCOUNTID->Text()) + "~" + FRequestNo + "~" + dir + "~" +
         Trim(edtUserName->Text()) + "~~~~";
}

// Built once at the first call and then shared by all windows of this class, so nothing in it may
// depend on a single window.
const InboxSpec& TTradeConfirmManage_HGForm::Spec() {
  static const InboxSpec spec = [] {
    InboxSpec s;
    s.list.caption = "协议回购成交申报确认";
    s.list.width = 780;
    s.list.height = 360;
    s.list.meta =
        "<Meta><DIR Width=\"90\">回购方向</DIR><RATIO Type=\"number\" Width=\"90\">回购利率(%)</RATIO>"
        "<DATELIMIT Type=\"number\" Width=\"90\">回购期限(天)</DATELIMIT><ZHG_TRADERNAME Width=\"90\">对手方交易员</ZHG_TRADERNAME>"
        "<ZHG_SUPPNAME Width=\"80\">对手方</ZHG_SUPPNAME><HG_FIRSTDATE Type=\"date\" Width=\"90\">首次结算日</HG_FIRSTDATE>"
        "<HG_ENDDATE Type=\"date\" Width=\"90\">回购到期日</HG_ENDDATE><HG_BEGINDATE Type=\"date\" Width=\"90\">到期结算日</HG_BEGINDATE>"
        "<HG_ACTUAL_DATE Type=\"number\" Width=\"90\">实际占款天数</HG_ACTUAL_DATE>"
        "<HG_RECORD_NUM Type=\"number\" Width=\"90\">质押券数</HG_RECORD_NUM><COMBINATION Visible=\"false\"> </COMBINATION>"
        "<CLAUSE Width=\"110\">补充条款</CLAUSE><NAME Width=\"110\">账户名称</NAME>"
        "<HG_ORDERNO Type=\"number\" Width=\"80\">订单编号</HG_ORDERNO>"
        "<REQUESTNO Type=\"number\" Width=\"80\" PK=\"REQUESTNO\">要约号</REQUESTNO></Meta>";
    s.list.buttonsOnTop = true;
    s.list.keepsLeftRecord = true;  // the last clicked record, even after a push removed it
    s.list.query.request.number = 2007;
    s.list.query.request.wait = false;
    s.list.query.fieldRows = true;
    s.list.captions = {{"DIR", "BOND_DIR_HG"}};
    // Keeps only the pointer to the mode text, which is valid because string literals live as long
    // as the program. The cast below relies on the spec being handed to a TInboxForm.
    auto answer = [](const char* mode) {
      return [mode](TListForm& f, const AnsiString& record) {
        static_cast<TInboxForm&>(f).OpenAnswer<TTradeDeclearConfirmForm>(TTradeDeclearConfirmForm::Key, mode, record);
      };
    };
    // Confirm and refuse need a selected record and show kChooseOneRecord's text otherwise;
    // refresh works without one.
    s.list.buttons = {{"TeThemeButton1", "确认(&N)", "", true, kChooseOneRecord, answer("OK")},
                      {"TeThemeButton3", "拒绝(&D)", "", true, kChooseOneRecord, answer("REJECT")},
                      {"TeButton1", "刷新(&R)", "", false, "", [](TListForm& f, const AnsiString&) { f.Refresh(); }}};
    s.kind = 'F';
    s.window = "TTradeConfirmManage_HGForm";
    s.lamp = "hgpic";
    s.functionCode = "CJSBGLCONFIRM";
    return s;
  }();
  return spec;
}

TTradeConfirmManage_HGForm::TTradeConfirmManage_HGForm(QWidget* owner) : TInboxForm(Spec(), owner) {
  // The button stays in the spec but is hidden and disabled here, and ButtonWanted answers false
  // for it before asking the base class. Changing one without the other would leave the two at
  // odds.
  Button("TeButton1")->hide();
  Button("TeButton1")->setEnabled(false);
}

bool TTradeConfirmManage_HGForm::ButtonWanted(const ListButton& button) {
  return button.name != "TeButton1" && TInboxForm::ButtonWanted(button);
}

void TTradeConfirmManage_HGForm::TeButton1Click(QObject*) { Refresh(); }

// Sends the first item of the fixed-width participant record; the second item of the same record
// is the name the answer form offers as pledgee.
AnsiString TTradeConfirmManage_HGForm::RequestText() {
  return Trim(mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(1));
}
