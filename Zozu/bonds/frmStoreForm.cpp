/*
 * Builds the storage entry for the own accounts on top of the shared TStoreEntryForm. The
 * constructor reads the login's account list once and fills the account box and the
 * account-to-seat map from the same lines; a later account change only looks the seat up in that
 * map. The seat field is disabled, so its text follows the chosen account.
 */
#include "frmStoreForm.h"

#include "Exceptions.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "RecordText.h"
#include "TextFields.h"

namespace {

StoreTwin OwnStoreTwin() {
  return {"质押券出入库", 1018, "成交数量", {"05", "10", "11", "12", "23"}, {"BONDID", "QTY", "ACCOUNTID", "FIRMID"}};
}

}  // namespace

// Uses find because std::map's own operator[] would insert an entry for an unknown account and
// cannot be called in a const method.
AnsiString TAccountSeats::operator[](const AnsiString& account) const {
  auto it = seats_.find(account);
  return it == seats_.end() ? AnsiString() : it->second;
}

TStoreForm::TStoreForm(QWidget* owner) : TStoreEntryForm(OwnStoreTwin(), owner) {
  ACCOUNTID = AddField("账户", new TbsSkinStdComboBox(ImagePanel1, "ACCOUNTID"));
  ACCOUNTID->SetSorted(true);
  // A whole account (ten characters) shows, whatever room the other fields ask for.
  ACCOUNTID->setMinimumContentsLength(10);
  ACCOUNTID->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  ACCOUNTID->NeedConvert = false;
  FIRMID = AddField("席位", new TbsSkinEdit(ImagePanel1, "FIRMID"));
  FIRMID->SetMaxLength(5);
  FIRMID->SetCharCase(ecUpperCase);
  FIRMID->setEnabled(false);
  AddDirection();
  setTabOrder(BONDID, QTY);
  setTabOrder(QTY, ACCOUNTID);
  setTabOrder(ACCOUNTID, DIR);
  setTabOrder(DIR, FIRMID);

  AccountSeats.Clear();
  const AnsiString& list = InitData.AccountList();
  if (!list.empty()) {
    std::vector<size_t> cuts;
    rec::ForEachLine(list, TInitData::kAccountListWidth, [&](std::string_view line) {
      rec::CutFields(line, cuts, TInitData::kAccountListWidth);
      const AnsiString account(rec::FieldAt(line, cuts, 0));
      ACCOUNTID->Items.Add(account);
      // A line without a second field still registers its account, with an empty seat.
      AccountSeats.Set(account, cuts.size() > 1 ? AnsiString(rec::FieldAt(line, cuts, 1)) : AnsiString());
    });
    const AnsiString preferred = Trim(InitData.DefaultAccount());
    ACCOUNTID->SetItemIndex(preferred.empty() ? 0 : ACCOUNTID->Items.IndexOf(preferred));
    // OnChange is not set yet at this point, so the seat of the preselected account is filled by a
    // direct call.
    ACCOUNTIDChange();
  }
  ACCOUNTID->OnChange = [this](QObject*) { Guard(this, [this] { ACCOUNTIDChange(); }); };
}

void TStoreForm::ACCOUNTIDChange() {
  // With no account selected the seat is cleared, so that an earlier account's seat does not stay
  // on show.
  FIRMID->SetText(ACCOUNTID->ItemIndex() < 0 ? AnsiString() : AccountSeats[ACCOUNTID->Text()]);
}

void TStoreForm::CheckAccount() {
  if (ACCOUNTID->ItemIndex() < 0) throw AppException("请选择账户！");
}
