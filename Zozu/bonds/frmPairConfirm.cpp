/*
 * Shows one combined declaration from the inbox and sends the own side's confirmation. LoadRecord
 * fills the display and keeps the offer number and the direction code, while account and trading
 * unit are typed by the user. CheckFields looks at those two inputs, and RequestText joins them
 * with the kept values. The account name lookup has its own client and only fills the memo.
 */
#include "frmPairConfirm.h"

#include "BaseData.h"
#include "BondLists.h"
#include "Bondholder.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "HttpClient.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "Validators.h"
#include "XmlDom.h"
#include "gbk.h"

namespace {

AnswerSpec PairConfirmSpec() {
  AnswerSpec s;
  s.form.caption = "合并申报确认";
  s.form.width = 490;
  s.form.height = 328;
  s.form.columns = 2;
  s.form.path = servlet::kQuote;
  s.accept = 1252;
  s.okButton = "确认";
  s.okCaption = "合并申报确认";
  s.accepted = "确认成功！";
  return s;
}

TbsSkinEdit* Shown(QWidget* parent, const char* name) { return UpperEdit(parent, name, 0, false); }

}  // namespace

TPairConfirm::TPairConfirm(QWidget* owner) : TAnswerForm(PairConfirmSpec(), owner) {
  accountHttp = new THttpClient(this);
  QWidget* p = ImagePanel1;
  BONDID = AddField("证券代码", new TbsSkinComboBox(p, "BONDID"));
  // This style accepts free text, which LoadRecord needs: the security code is set as text and no
  // items are added to the box.
  BONDID->SetStyle(csDropDown);
  BONDID->setEnabled(false);
  BONDID->OnChange = [this](QObject* s) { BONDIDChange(s); };
  edtNBondName = AddField("证券简称", Shown(p, "edtNBondName"));
  ACCOUNTID = AddOwnInput("证券账户", UpperEdit(p, "ACCOUNTID", 10));
  FIRMID = AddOwnInput("交易单元号", UpperEdit(p, "FIRMID", 5));
  BCOMPANY = AddField("中间方", Shown(p, "BCOMPANY"));
  BTRADER = AddField("中间方交易员", Shown(p, "BTRADER"));
  ABSPRICE = AddField("价格类型", Shown(p, "ABSPRICE"));
  QTY = AddField("成交数量(千元面额)", Shown(p, "QTY"));
  BPRICE = AddField("价格(元)", Shown(p, "BPRICE"));
  DIR = AddField("交易方向", Shown(p, "DIR"));
  settleMode = AddField("结算方式", new TbsSkinComboBox(p, "settleMode"));
  settleMode->SetStyle(csDropDownList);
  // The items are sorted, so a mode must be found by its caption; its index says nothing about its
  // code.
  settleMode->SetSorted(true);
  settleMode->setEnabled(false);
  bsSkinButton1 = NewAccountNameButton(*this, [this] { bsSkinButton1Click(nullptr); });
  memo = NewAccountNameMemo(p, "memo");
  AddField("", memo);
  AddField("", bsSkinButton1);
  btn_commit->SetCaption("确认(&O)");
  btn_close->SetCaption("关闭(&C)");
}

void TPairConfirm::FormShow(QObject*) {
  // LoadRecord looks the mode up among these items, so the box must be filled before the record is
  // loaded; filling it afterwards would replace the record's mode with the default.
  settleMode->Items.Clear();
  settleMode->SetItemIndex(BaseData().InitCtrl(settleMode, "PAIR_SETTLEMODE"));
}

void TPairConfirm::BONDIDChange(QObject*) {
  // Field 12 of the listed security is the price type code; the edit shows its caption.
  ABSPRICE->SetText(BaseData().GetCaption("ABS_PRICE_TYPE", ListedSecurityField(Trim(BONDID->Text()), 12), ""));
}

void TPairConfirm::bsSkinButton1Click(QObject*) { LookUpAccountName(*this, accountHttp, ACCOUNTID->Text(), memo); }

// The record's fields; the account, unit and account name keep what they hold.
void TPairConfirm::LoadRecord(const AnsiString& record) {
  XmlNode r = CreateDOM(record).DocumentElement();
  // Thrown before anything is assigned, so an unreadable record leaves the window as it was.
  if (r.IsNull()) throw AppException("XmlToCtrls: root is null!");
  auto attr = [&](const char* name) { return Trim(r.GetAttribute(name)); };
  // Kept apart from the controls because no control shows it, yet the request must name it.
  FRequestNo = attr("REQUESTNO");
  BONDID->SetText(attr("BONDID"));
  edtNBondName->SetText(attr("NAME"));
  BCOMPANY->SetText(attr("BCOMPANY"));
  BTRADER->SetText(attr("BTRADER"));
  QTY->SetText(attr("VOLUMN"));
  BPRICE->SetText(attr("BPRICE"));
  // The code itself is kept for the request; the edit shows words, and any code other than "S"
  // reads as buying.
  FDirection = attr("DIR");
  DIR->SetText(FDirection == "S" ? "卖出" : "买入");
  // Code to caption to row: a code without a caption in the list leaves no mode selected.
  settleMode->SetItemIndex(settleMode->Items.IndexOf(BaseData().GetCaption("PAIR_SETTLEMODE", attr("MODE"), "")));
}

void TPairConfirm::CheckFields() {
  const AnsiString account = Trim(ACCOUNTID->Text());
  // Both inputs are tested for presence before the account's format, a capital letter and nine
  // digits, is looked at.
  CheckNotEmpty(account, "证券账户为空！");
  CheckNotEmpty(Trim(FIRMID->Text()), "交易单元号不能为空！");
  CheckAccountId(account, {"证券账户为空！", "证券账户长度必须为10位！", "证券账户第一位必须为大写字母",
                           "证券账户后9位必须是数字！"});
}

AnsiString TPairConfirm::RequestText(bool) {
  // The accept flag plays no part in the text. Account and unit are trimmed here again, as
  // CheckFields trims just its own copies.
  return Trim(BONDID->Text()) + "~" + FRequestNo + "~" + Trim(FIRMID->Text()) + "~" + Trim(ACCOUNTID->Text()) + "~" +
         FDirection + "~";
}

// The inbox row stays until the server pushes its removal.
void TPairConfirm::Succeeded(const AnsiString&) {
  ShowInfoOwned(this, Answers().accepted);
  close();
}
