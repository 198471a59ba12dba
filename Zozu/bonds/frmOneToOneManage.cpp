/*
 * Enters a new bond-market-connect intention or changes an existing one, with the same controls
 * for both. A new entry uses the constructor's defaults; LoadIntention instead fills the window
 * from the list's record, locks security and direction and sets FModify. That flag decides the
 * command and whether the order number is part of the declaration. Two hidden controls carry the
 * order number and the list's scope from the opening of the window to the sending and the reload.
 */
#include "frmOneToOneManage.h"

#include "BaseData.h"
#include "BondLists.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "Numbers.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "StockString.h"
#include "TextFields.h"
#include "Validators.h"
#include "XmlDom.h"
#include "frmOneToOnequery.h"
#include "gbk.h"

namespace {

EntrySpec IntentionSpec() {
  EntrySpec s;
  s.caption = "新增债市互联意向申报";
  s.width = 420;
  s.height = 230;
  s.columns = 2;
  s.path = servlet::kQuote;
  // This is the command for a new intention; Submit chooses between it and 1127 by FModify.
  s.command = 1125;
  return s;
}

TbsSkinComboBox* PickOnly(QWidget* parent, const char* name) {
  auto* box = new TbsSkinComboBox(parent, name);
  box->SetStyle(csDropDownList);
  return box;
}

}  // namespace

TOneToOneManageForm::TOneToOneManageForm(QWidget* owner) : TEntryForm(IntentionSpec(), owner) {
  HttpQuery = new THttpClient(this);
  QWidget* p = ImagePanel1;
  BONDID = AddField("证券代码", PickOnly(p, "BONDID"));
  OneToOne_ComboBox = AddField("买卖方向", PickOnly(p, "OneToOne_ComboBox"));
  OneToOne_Num = AddField("数量(手)", UpperEdit(p, "OneToOne_Num", 8));
  OneToOne_Price = AddField("价格(元)", UpperEdit(p, "OneToOne_Price", 10));
  Qingsuan_EDIT = AddField("结算速度 T+", UpperEdit(p, "Qingsuan_EDIT", 1));
  JSFSComboBox = AddField("结算方式", PickOnly(p, "JSFSComboBox"));
  // Never shown: it holds the order number between LoadIntention and DeclarationText.
  ORDERNO = UpperEdit(p, "ORDERNO", 0, false);
  ORDERNO->hide();
  // Also hidden: it remembers the scope of the calling list for the reload in Succeeded. Its two
  // items stand in the opposite order to the list window's own box, so a scope must be handed over
  // by text and not by index.
  New_Order_Silder = new TbsSkinComboBox(p, "New_Order_Silder");
  New_Order_Silder->Items.Add("本交易商");
  New_Order_Silder->Items.Add("本交易员");
  New_Order_Silder->SetItemIndex(-1);
  New_Order_Silder->hide();
  btn_commit->SetCaption("确定(&O)");
  btn_close->SetCaption("关闭(&C)");

  OneToOne_ComboBox->Items.Clear();
  OneToOne_ComboBox->SetItemIndex(BaseData().InitCtrl(OneToOne_ComboBox, "QUOTE_DIRECTION"));
  // Replaces the index set just before, so the first direction is preselected. LoadIntention
  // relies on index 0 being "B".
  OneToOne_ComboBox->SetItemIndex(0);
  BaseData().InitCtrl(JSFSComboBox, "BALANCE_TYPE");
  // The blank row must come after the filling and at the top: the row index itself is sent as the
  // method, so blank is 0 and the first real method is 1.
  JSFSComboBox->insertItem(0, QString());
  JSFSComboBox->SetItemIndex(0);
  ForEachListedSecurity([&](mox::StockString& r) {
    // Offered are securities with status N or S and product 01 or 03; the list shows just their
    // code.
    const AnsiString status = Trim(r.Item(5)), product = Trim(r.Item(3));
    if ((status == "N" || status == "S") && (product == "01" || product == "03")) BONDID->Items.Add(Trim(r.Item(1)));
  });
  BONDID->SetItemIndex(BONDID->Items.Count() > 0 ? 0 : -1);
}

void TOneToOneManageForm::LoadIntention(const AnsiString& record, const AnsiString& scope) {
  // Disabled first, so that a fill broken off by an exception leaves nothing that could be sent.
  btn_commit->setEnabled(false);
  auto attr = [&](const char* name) { return GetRootAttribute(record, name, ""); };
  const int bond = BONDID->Items.IndexOf(Trim(attr("OTO_BOND")));
  BONDID->SetItemIndex(bond);
  BONDID->setEnabled(false);
  // Any code other than "B" selects the second direction.
  OneToOne_ComboBox->SetItemIndex(attr("OTO_DIRECT") == "B" ? 0 : 1);
  OneToOne_ComboBox->setEnabled(false);
  // The method code is used as the row index, matching the blank row at 0. Text that is no number,
  // or a number past the last row, leaves no choice: with four rows "3" is taken and "4" is not.
  const int method = StrToIntDef(Trim(attr("OTO_LIQUIDATE_METHOD")), -1);
  JSFSComboBox->SetItemIndex(method >= 0 && method < JSFSComboBox->count() ? method : -1);
  ORDERNO->SetText(attr("ORDERNO"));
  OneToOne_Num->SetText(attr("OTO_NUM"));
  OneToOne_Price->SetText(attr("OTO_PRICE"));
  Qingsuan_EDIT->SetText(attr("OTO_LIQUIDATE_SPEED"));
  New_Order_Silder->SetItemIndex(New_Order_Silder->Items.IndexOf(scope));
  // From here on the declaration carries the order number and goes out as a modification.
  SetModifyMode(1);
  // The modification must name the intention's own security.
  btn_commit->setEnabled(bond >= 0);
}

void TOneToOneManageForm::ValidateInput() {
  CheckInput(BONDID->ItemIndex() >= 0, "请选择证券代码！");
  CheckInput(OneToOne_ComboBox->ItemIndex() >= 0, "请选择买卖方向！");
  const AnsiString qty = Trim(OneToOne_Num->Text()), price = Trim(OneToOne_Price->Text());
  const AnsiString speed = Trim(Qingsuan_EDIT->Text());
  // Speed, quantity and price are optional: each is checked only when something was entered.
  if (!speed.empty()) CheckInput(speed == "0" || speed == "1", "结算速度只能0或1或空");
  if (!qty.empty()) {
    CheckInteger(qty, qty + "为非整数！");
    // Zero is tested before the sign so that it gets its own message, saying that the field may be
    // left empty instead.
    CheckInput(StrToInt(qty) != 0, "数量可以为空但不能为0");
    CheckInput(StrToInt(qty) > 0, "数量不正确");
    CheckInput(qty.size() < 9, "数量为空或最大支持8位整数");
  }
  if (!price.empty()) {
    CheckFloat(price, "价格不正确");
    CheckInput(StrToFloat(price) != 0, "价格可以为空但不能为0");
    CheckInput(StrToFloat(price) > 0, "价格不正确");
    // The longest price that fits, 123456.789, also uses up the ten characters of the edit.
    CheckDigitRule(price, 6, 3, "价格最大支持6位整数和3位小数");
  }
}

AnsiString TOneToOneManageForm::DeclarationText() const {
  std::vector<AnsiString> fields = {Trim(BONDID->Text())};
  // The order number goes in second place, between security and direction, and only for a
  // modification. A new buy of 100 without price, speed or method ends in "~B~100~~~0~" after the
  // security code.
  if (FModify) fields.push_back(Trim(ORDERNO->Text()));
  const std::vector<AnsiString> rest = {
      BaseData().GetCodeOfCaption("QUOTE_DIRECTION", OneToOne_ComboBox->Text(), ""), Trim(OneToOne_Num->Text()),
      Trim(OneToOne_Price->Text()), Trim(Qingsuan_EDIT->Text()), std::to_string(JSFSComboBox->ItemIndex())};
  fields.insert(fields.end(), rest.begin(), rest.end());
  return TildeEndedFields(fields);
}

AnsiString TOneToOneManageForm::Submit(const AnsiString&) {
  FResultXml = DeclarationText();
  return SendDeclaration(http, FModify ? 1127 : 1125, FResultXml);
}

// The success box and closing; an empty reply brings up the list, loaded for the scope handed
// over through this window's client.
void TOneToOneManageForm::Succeeded(const AnsiString& reply) {
  if (!CloseSaved(this, Modifying(), reply)) return;
  auto* list = qobject_cast<TOneToOneQueryForm*>(OpenOrActivateWindow(
      TOneToOneQueryForm::Key, [] { return static_cast<QWidget*>(new TOneToOneQueryForm()); }, true, false));
  // The window has been closed by now but its client and scope box are still used, so closing must
  // not destroy it at once.
  HttpQuery->SetParameter("cmd", TOneToOneQueryForm::QueryCmd(New_Order_Silder->Text()));
  HttpQuery->SendQuiet(servlet::kQuery, "");
  // The list is null when the opened window is not of this class; the reply is then dropped.
  if (list) list->ShowReply(HttpQuery->GetResult());
}
