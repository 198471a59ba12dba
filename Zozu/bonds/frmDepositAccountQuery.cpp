/*
 * Runs the paged query for custody accounts, with an editable account box placed above the usual
 * conditions. The box is not one of the spec's conditions, so this class looks after it:
 * FormCreate fills it, AfterReset puts the prompt back, CheckWindow tests its text and
 * RequestValue turns that text into the request field named by kAccount. The prompt counts as no
 * account chosen and is sent as an empty field.
 */
#include "frmDepositAccountQuery.h"

#include <QBoxLayout>
#include <QComboBox>

#include "Exceptions.h"
#include "HttpParameter.h"
#include "StockString.h"
#include "TextFields.h"

namespace {

const AnsiString kAccount = "#ACCOUNT";
const AnsiString kAllAccounts = "全部账户";

const char kMeta[] =
    "<Meta><ABSACCOUNTNO Align=\"center\" Width=\"100\">中债托管账号</ABSACCOUNTNO>"
    "<ABSACCOUNTNAME Align=\"center\" Width=\"110\">中债托管账户名称</ABSACCOUNTNAME>"
    "<INVESTORTYPE Align=\"center\" Width=\"100\">投资者类型</INVESTORTYPE>"
    "<MANAGERNAME Align=\"center\" Width=\"100\">管理人名称</MANAGERNAME>"
    "<BANKNAME Align=\"center\" Width=\"100\">托管行名称</BANKNAME>"
    "<COMPANYCODE Align=\"center\" Width=\"100\">债券交易参与人代码</COMPANYCODE>"
    "<COMPANYNAME Align=\"center\" Width=\"100\">债券交易参与人名称</COMPANYNAME></Meta>";

}  // namespace

QuerySpec TDepositAccountQuery::Spec() {
  QuerySpec s;
  s.caption = "中债托管账户查询";
  s.command = 3131;
  s.conditions = {ParticipantTypeCondition("TYPE_COMPANY", "交易商类型："), ParticipantCondition()};
  // The indices follow the order of the list above: 0 is the participant type, 1 the participant.
  // The type is hidden by the constructor and is not part of requestOrder.
  s.conditions[0].labelName = "LableTypeCompany";
  s.conditions[1].labelName = "LableIDCompany";
  s.requestOrder = {kAccount, "NAME_COMPANY"};
  s.steps = {kThrottleStep, kWindowChecks, kPageCheck};
  s.reply = {Kept("ABSACCOUNTNO"), Kept("ABSACCOUNTNAME"), Translated("INVESTORTYPE", "INVESTORTYPECODE"),
             Kept("MANAGERNAME"),  Kept("BANKNAME"),       Kept("COMPANYCODE"),
             Kept("COMPANYNAME")};
  s.gridName = "XMLGridCurb";
  s.meta = kMeta;
  s.infoColumns = {};
  s.queryButton = {"BtnQuery", "查询(&Q)"};
  s.resetButton = {"BtnClear", "重置(&R)"};
  s.ownParticipantOutsideMSJ = true;
  return s;
}

TDepositAccountQuery::TDepositAccountQuery(QWidget* owner) : TPagedQueryForm(Spec(), owner) {
  Conditions->HideCondition("TYPE_COMPANY");
  bsSkinStdLabel2 = new TLabel(ImagePanel1, "bsSkinStdLabel2");
  bsSkinStdLabel2->SetCaption("中债托管账号：");
  ACCOUNTID = new TbsSkinComboBox(ImagePanel1, "ACCOUNTID");
  ACCOUNTID->NeedConvert = false;
  ACCOUNTID->SetStyle(csDropDown);
  // What is typed is what is queried: no listed account completes a prefix.
  ACCOUNTID->setCompleter(nullptr);
  // Wide enough for its prompt and an account of eleven characters, in any font.
  ACCOUNTID->setMinimumContentsLength(18);
  // Under this policy the width hint follows the length set above and not the longest account in
  // the list.
  ACCOUNTID->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  ACCOUNTID->SetSorted(true);
  // Index 0 puts the row above what the panel already lays out. With a layout that is not a box
  // layout the cast gives null and no row is made.
  if (auto* column = qobject_cast<QBoxLayout*>(ImagePanel1->layout())) {
    auto* row = new QHBoxLayout;
    row->addWidget(bsSkinStdLabel2);
    row->addWidget(ACCOUNTID);
    row->addStretch(1);
    column->insertLayout(0, row);
  }
  // The order matters: FormCreate clears, fills and selects, which would replace the prompt text
  // if AfterReset ran first.
  FormCreate();
  AfterReset();
}

void TDepositAccountQuery::FormCreate() {
  // Clearing first keeps a repeated call from listing the accounts twice.
  ACCOUNTID->Items.Clear();
  ACCOUNTID->Items.Add(kQueryPrompt);
  const AnsiString& list = InitData.InitPart13();
  if (list != "0")
    mox::ForEachRecord(list, TInitData::kCustodyAccountWidth, [&](mox::StockString& r) { ACCOUNTID->Items.Add(r.Item(1)); });
  const AnsiString own = Trim(InitData.DefaultAccount());
  if (!own.empty())
    ACCOUNTID->SetItemIndex(ACCOUNTID->Items.IndexOf(own));
  else
    ACCOUNTID->SetItemIndex(0);
}

void TDepositAccountQuery::AfterReset() {
  if (ACCOUNTID != nullptr) ACCOUNTID->SetText(kQueryPrompt);
}

void TDepositAccountQuery::CheckWindow(const AnsiString&) {
  const AnsiString text = ACCOUNTID->Text();
  // The typed account goes into the request text as one of its "~" fields.
  if (text.find_first_of("~^") != AnsiString::npos) {
    ACCOUNTID->setFocus();
    throw AppException("存在非法字符~，请重新输入");
  }
  if (Trim(text) == kQueryPrompt && text.size() > 15) throw AppException("中债托管账户输入不合法，请重新输入");
  // Length is tested on the untrimmed text, so blanks count: ten characters are refused, eleven
  // pass. An emptied box is refused too; querying without an account needs the exact prompt in the
  // box.
  if (text.size() != 11 && text != kQueryPrompt) {
    ACCOUNTID->setFocus();
    throw AppException("请输入11位中债托管账户!");
  }
}

AnsiString TDepositAccountQuery::RequestValue(const AnsiString& name) {
  if (name != kAccount) return TPagedQueryForm::RequestValue(name);
  const AnsiString text = ACCOUNTID->Text(), trimmed = Trim(text);
  if (trimmed == kQueryPrompt || trimmed == kAllAccounts || trimmed.empty()) return {};
  return text;
}
