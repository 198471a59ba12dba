/*
 * Takes one custody-transfer declaration, checks it field by field and sends it as a text joined
 * with "~". FormCreate fills the security box and pickList_ with the same items, and Check later
 * compares the box's text with pickList_, so the two must be filled together. After a successful
 * submit the entry closes, and the list window is brought up and reloaded.
 */
#include "frmTrusteeshipForm.h"

#include <QHBoxLayout>

#include <algorithm>

#include "CodeBox.h"
#include "CustodyCommon.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "HttpClient.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "Submit.h"
#include "TextFields.h"
#include "frmTrusteeshipManageForm.h"

namespace {

EntrySpec TrusteeshipSpec() {
  EntrySpec s;
  s.caption = "转托管录入";
  s.width = 520;
  s.height = 200;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = 1078;
  s.fields = {"BONDID", "QTY", "ACCOUNTID", "FIRMID", "Dsc"};
  s.success = "录入成功！";
  // The opener is named by the list window's key, the same key under which Succeeded opens that
  // window.
  s.openerKey = TTrusteeshipManageForm::Key;
  return s;
}

}  // namespace

TTrusteeshipForm::TTrusteeshipForm(QWidget* owner) : TEntryForm(TrusteeshipSpec(), owner) {
  setFixedSize(size());
  btn_commit->SetCaption("确定(&N)");
  BONDID = AddField("证券代码", new TbsSkinComboBox(ImagePanel1, "BONDID"));
  BONDID->SetStyle(csDropDown);
  BONDID->NeedConvert = false;
  // The quantity and its unit label share one host widget, because AddField takes a single widget
  // for a caption.
  auto* qty = new QWidget(ImagePanel1);
  auto* row = new QHBoxLayout(qty);
  row->setContentsMargins(0, 0, 0, 0);
  QTY = new TbsSkinEdit(qty, "QTY");
  // Ten characters are just enough for 1000000000, the upper bound named in the quantity message
  // of Check.
  QTY->SetMaxLength(10);
  row->addWidget(QTY, 1);
  auto* unit = new TLabel(qty, "Label7");
  unit->SetCaption("千元面额");
  row->addWidget(unit);
  AddField("托管数量", qty);
  ACCOUNTID = AddField("证券账户", new TbsSkinEdit(ImagePanel1, "ACCOUNTID"));
  ACCOUNTID->SetMaxLength(10);
  Dsc = AddField("银行间托管账号", new TbsSkinEdit(ImagePanel1, "Dsc"));
  Dsc->SetMaxLength(11);
  FIRMID = AddField("交易单元号", new TbsSkinEdit(ImagePanel1, "FIRMID"));
  FIRMID->SetMaxLength(5);
  // The direction box is hidden and disabled and takes no part in the declaration, where
  // DeclarationText writes a fixed "S".
  DIR = new TbsSkinComboBox(ImagePanel1, "DIR");
  DIR->NeedConvert = false;
  DIR->hide();
  DIR->setEnabled(false);
  BONDID->OnChange = [this](QObject*) { Guard(this, [this] { BONDIDChange(); }); };
  setTabOrder(BONDID, QTY);
  setTabOrder(QTY, Dsc);
  setTabOrder(Dsc, FIRMID);
  setTabOrder(FIRMID, btn_commit);
  setTabOrder(btn_commit, btn_close);
  setTabOrder(btn_close, ACCOUNTID);
  FormCreate();
}

// Runs in the constructor and again at each FormShow, so both lists are emptied first; otherwise
// every security would appear twice.
void TTrusteeshipForm::FormCreate() {
  pickList_.clear();
  BONDID->Items.Clear();
  for (const CustodySecurity& s : CustodySecurities({"05", "10", "11", "12", "23"})) {
    const AnsiString item = s.code + "  " + s.name;
    BONDID->Items.Add(item);
    pickList_.push_back(item);
  }
}

void TTrusteeshipForm::FormShow(QObject* Sender) {
  TEntryForm::FormShow(Sender);
  FormCreate();
}

void TTrusteeshipForm::BONDIDChange() {
  if (TakeTypedCode(BONDID)) return;  // the entry's own change did the rest
  // Fewer than six characters is not yet a whole code, so the list opens to help. The visibility
  // test keeps it shut while the constructor fills the box.
  if (Trim(BONDID->Text()).size() < 6 && isVisible() && BONDID->count() > 0) DropDownCodeList(BONDID);
}

// Accepts ASCII digits and letters only, so a space or any byte of a Chinese character fails.
// Empty text passes, which is why Check tests for emptiness separately.
bool TTrusteeshipForm::IsAlphaNumeric(const AnsiString& text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}

// Throws at the first rule broken, so the order of the tests decides which message the user sees.
// The trading unit is the one field that may stay empty; it is checked only when filled.
void TTrusteeshipForm::Check() {
  if (BONDID->ItemIndex() < 0) throw AppException("请选择证券代码！");
  const AnsiString qty = Trim(QTY->Text());
  if (qty.empty()) throw AppException("请输入托管数量！");
  CheckCustodyQuantity(qty, "托管数量必须是在0-10亿之间");
  const AnsiString account = Trim(ACCOUNTID->Text());
  if (account.empty()) throw AppException("请输入证券账户！");
  CheckAccountId(account);
  const AnsiString unit = Trim(FIRMID->Text());
  if (!unit.empty()) CheckTradingUnit(unit);
  if (Trim(Dsc->Text()).empty()) throw AppException("请输入银行间托管账号！");
  // Tests the untrimmed text, so a leading or trailing space is refused here. DeclarationText can
  // therefore send Dsc as it stands.
  if (!IsAlphaNumeric(Dsc->Text())) throw AppException("银行间托管账号应该为数字或者字母！");
  if (Trim(Dsc->Text()).size() != 11) throw AppException("银行间托管账号应该为11位");
  // The box accepts typed text, so a selected index alone is not enough: the text must equal a
  // whole "code  name" item.
  if (std::find(pickList_.begin(), pickList_.end(), Trim(BONDID->Text())) == pickList_.end())
    throw AppException("证券代码输入错误,请重新选择！");
}

bool TTrusteeshipForm::ValidateInput() { return CheckShown(); }

// The first six characters of the item are the code. For the item "010101  ABC", quantity 500,
// account A123456789, no trading unit and interbank account 12345678901 the text is
// "010101~500~A123456789~~S~12345678901"; the empty unit keeps its place between two separators.
AnsiString TTrusteeshipForm::DeclarationText() const {
  return Trim(BONDID->Text()).substr(0, 6) + "~" + Trim(QTY->Text()) + "~" + Trim(ACCOUNTID->Text()) + "~" +
         Trim(FIRMID->Text()) + "~S~" + Dsc->Text();
}

// The record passed in is ignored; what is sent is built from the fields by DeclarationText.
AnsiString TTrusteeshipForm::Submit(const AnsiString&) {
  SubmitText(http, DeclarationText(), Spec().path, Spec().command);
  return http->GetResult();
}

void TTrusteeshipForm::Succeeded(const AnsiString&) {
  ShowInfoOwned(this, Spec().success);
  close();
  // The list is shown (a list that was not open loads itself) and reloaded.
  OpenOrActivateWindow(TTrusteeshipManageForm::Key,
                       [] { return static_cast<QWidget*>(new TTrusteeshipManageForm()); });
  RefreshOpener();
}
