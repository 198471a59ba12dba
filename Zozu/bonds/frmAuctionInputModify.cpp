/*
 * Turns a reservation into the day's auction declaration, sent as command 1256. The caller opens
 * the window and then calls LoadRecord, which fills the fields and enables the commit at its end.
 * Change handlers derive the bond name, the settlement mode and the visibility of the least
 * quantity from the filled texts. The reservation's number and day travel in hidden fields, so
 * that the declaration can name the reservation it comes from.
 */
#include "frmAuctionInputModify.h"

#include "BaseData.h"
#include "BondLists.h"
#include "Bondholder.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "HttpClient.h"
#include "Messages.h"
#include "Numbers.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "Validators.h"
#include "XmlDom.h"
#include "frmAuctionManage.h"

namespace {

EntrySpec ModifySpec() {
  EntrySpec s;
  s.caption = "竞买申报";
  s.width = 480;
  s.height = 260;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = 1256;
  s.success = "新增成功！";
  return s;
}


}  // namespace

TAuctionInputModify::TAuctionInputModify(QWidget* owner) : TEntryForm(ModifySpec(), owner) {
  BONDID = AddField("证券代码", UpperEdit(ImagePanel1, "BONDID", 0, false));
  BONDID->OnChange = [this](QObject* s) { BONDIDChange(s); };
  edtNBondName = AddField("证券简称", UpperEdit(ImagePanel1, "edtNBondName", 0, false));
  FIRMID = AddField("交易单元号", UpperEdit(ImagePanel1, "FIRMID", 5));
  PRICE = AddField("价格区间(元)", UpperEdit(ImagePanel1, "PRICE", 10));
  QTY = AddField("数    量(千元面额)", UpperEdit(ImagePanel1, "QTY", 10));
  WAY = AddField("竞买方式", UpperEdit(ImagePanel1, "WAY", 0, false));
  WAY->OnChange = [this](QObject* s) { WAYChange(s); };
  ACCOUNT = AddField("证券账户", UpperEdit(ImagePanel1, "ACCOUNT", 10));
  // A change of account runs the bond handler too, which sets the settlement mode back to the
  // bond's default.
  ACCOUNT->OnChange = [this](QObject* s) { BONDIDChange(s); };
  settleMode = AddField("结算方式", new TbsSkinComboBox(ImagePanel1, "settleMode"));
  settleMode->SetStyle(csDropDownList);
  settleMode->SetSorted(true);
  settleMode->setEnabled(false);
  minQTY = AddField("最低成交量", UpperEdit(ImagePanel1, "minQTY", 10));
  bsSkinStdLabel7 = nullptr;
  for (TLabel* l : ImagePanel1->findChildren<TLabel*>())
    if (l->Caption() == "最低成交量") bsSkinStdLabel7 = l;
  DATE = new TbsSkinDateEdit(ImagePanel1, "DATE");
  // DATE and NO are not shown; they carry the reservation's day and number from LoadRecord to
  // DeclarationText.
  DATE->hide();
  NO = UpperEdit(ImagePanel1, "NO", 10);
  NO->hide();
  btn_commit->SetCaption("确定(&O)");
  btn_close->SetCaption("关闭(&C)");
  // Filled here rather than when the window is shown, because LoadRecord looks the record's mode
  // up in this list right after the window is made.
  BaseData().InitCtrl(settleMode, "PAIR_SETTLEMODE");
  settleMode->SetItemIndex(-1);
}

// A bond settled one way only locks the settlement mode on the first caption.
void TAuctionInputModify::BONDIDChange(QObject*) {
  const AnsiString code = Trim(BONDID->Text());
  edtNBondName->SetText(ListedSecurityField(code, 2));
  const bool fixed = ListedSecurityField(code, 17) == "Y";
  // Picks by position: the first caption for a bond with "Y" in field 17, otherwise the second,
  // which the user may change.
  settleMode->SetItemIndex(fixed ? 0 : 1);
  settleMode->setEnabled(!fixed);
}

void TAuctionInputModify::WAYChange(QObject*) {
  // Compares the caption that LoadRecord writes, not the way's code, so the text must match the
  // AUCTION_WAY caption exactly. An empty or different caption keeps the least quantity visible.
  const bool single = Trim(WAY->Text()) == "单一主体中标";
  minQTY->setVisible(!single);
  if (bsSkinStdLabel7) bsSkinStdLabel7->setVisible(!single);
}

void TAuctionInputModify::LoadRecord(const AnsiString& recordXml) {
  btn_commit->setEnabled(false);
  auto value = [&](const char* name) { return Trim(GetRootAttribute(recordXml, name, "")); };
  BONDID->SetText(value("BONDID"));
  PRICE->SetText(value("PRICE"));
  QTY->SetText(value("VOLUMN"));
  // An empty day or one such as 2024-3-5 does not fit the pattern and ends the fill with an
  // exception.
  const QDate day = QDate::fromString(QString::fromLatin1(value("DATE").c_str()), u"yyyy-MM-dd");
  if (!day.isValid()) throw AppException("竞买预约日不正确");
  DATE->SetDate(day);
  NO->SetText(value("ORDERNO"));
  const AnsiString way = value("WAY");
  ACCOUNT->SetText(value("ACCOUNTID"));
  FIRMID->SetText(value("FIRMID"));
  // The record holds the way's code; the field shows its caption, which WAYChange tests.
  WAY->SetText(BaseData().GetCaption("AUCTION_WAY", way, ""));
  // Must come after the bond and the account are set, since their change handler picks a default
  // mode that would replace the record's. If the record's mode ends up unselected, ValidateInput
  // refuses the declaration.
  settleMode->SetItemIndex(settleMode->Items.IndexOf(BaseData().GetCaption("PAIR_SETTLEMODE", value("MODE"), "")));
  minQTY->SetText(value("MINQTY"));
  btn_commit->setEnabled(true);
}

void TAuctionInputModify::ValidateInput() {
  const AnsiString qty = Trim(QTY->Text()), price = Trim(PRICE->Text()), account = Trim(ACCOUNT->Text());
  const AnsiString unit = Trim(FIRMID->Text());
  CheckNotEmpty(qty, "请输入数量！");
  CheckNotEmpty(account, "请输入证券账户！");
  CheckNotEmpty(unit, "交易单元号不能为空！");
  CheckAccountId(account);
  CheckTradingUnit(unit);
  // The price may be left empty here. One that is given must lie strictly between 0 and 1000 with
  // at most three characters after the point: 100.125 passes, 100.1255 does not.
  if (!price.empty()) {
    long double p = 0;
    CheckInput(TryStrToFloat(price, p), "底价" + price + "不是正确的数值！");
    CheckInput(p > 0 && p < 1000, "底价必须是在0-1000之间！");
    const size_t dot = price.find('.');
    CheckInput(dot == AnsiString::npos || price.size() - dot - 1 <= 3, "底价大于零,并且小数点后最多为3位小数！");
  }
  // Both bounds are included, so 1 and 10000000 pass.
  CheckIntegerRange(qty, 1, 10000000, "数量" + qty + "不是正确的数值！", "数量必须大于0且不大于1000万！");
  // No settlement mode chosen: nothing can be declared.
  CheckInput(settleMode->ItemIndex() >= 0, "请选择结算方式！");
}

AnsiString TAuctionInputModify::DeclarationText() const {
  const AnsiString mode = BaseData().GetCodeOfCaption("PAIR_SETTLEMODE", settleMode->Text(), "");
  // The order is the record's format and differs from that of a new reservation. The day is
  // rewritten on the way: 2024-03-05 goes out as 20240305.
  const std::vector<AnsiString> fields = {Trim(BONDID->Text()), Trim(PRICE->Text()), Trim(QTY->Text()),
                                          Trim(ACCOUNT->Text()), Trim(FIRMID->Text()), Trim(NO->Text()),
                                          DATE->Date().toString(u"yyyyMMdd").toStdString(), Trim(minQTY->Text()),
                                          mode};
  return JoinFields(fields);
}

AnsiString TAuctionInputModify::Submit(const AnsiString&) {
  // Stored first, so the text stays in FResultXml if sending fails with an exception.
  FResultXml = DeclarationText();
  return SendDeclaration(http, Spec().command, FResultXml);
}

// "新增成功！"; an empty reply reloads both lists of the same-day manager; then closing.
void TAuctionInputModify::Succeeded(const AnsiString& reply) {
  ShowInfoOwned(this, Spec().success);
  if (reply.empty()) {
    QWidget* w = OpenOrActivateWindow(TAuctionManage::Key, [] { return static_cast<QWidget*>(new TAuctionManage()); },
                                      true, false);
    if (auto* manager = qobject_cast<TAuctionManage*>(w)) manager->TeButton1Click(nullptr);
  }
  close();
}
