/*
 * Sets up the entry window for a client's pledge storage declaration on top of TStoreEntryForm,
 * adding a direction, an account and a trading unit. The units are fetched once, while the window
 * is being made. CheckAccount and CheckUnit then supply the checks for the two added inputs.
 */
#include "frmCustomerStoreForm.h"

#include "EntryChecks.h"
#include "Exceptions.h"
#include "HttpClient.h"
#include "KitCommon.h"
#include "QueryKit.h"
#include "RecordText.h"
#include "TextFields.h"

namespace {

StoreTwin ClientStoreTwin() {
  return {"客户质押券出入库", 1079, "申报数量", {"05", "10", "11", "23"}, {"BONDID", "QTY", "SELL_ACCOUNT", "SELL_FIRM"}};
}

}  // namespace

TCustomerStoreForm::TCustomerStoreForm(QWidget* owner) : TStoreEntryForm(ClientStoreTwin(), owner) {
  AddDirection();
  SELL_ACCOUNT = AddField("账户", new TbsSkinEdit(ImagePanel1, "SELL_ACCOUNT"));
  SELL_ACCOUNT->SetMaxLength(10);
  SELL_ACCOUNT->SetCharCase(ecUpperCase);
  SELL_FIRM = AddField("席位", new TbsSkinStdComboBox(ImagePanel1, "SELL_FIRM"));
  SELL_FIRM->SetSorted(true);
  SELL_FIRM->NeedConvert = false;
  // Each call puts its second widget right after its first, so the chain must run in this order;
  // it moves the account ahead of the direction, which was added earlier.
  setTabOrder(BONDID, QTY);
  setTabOrder(QTY, SELL_ACCOUNT);
  setTabOrder(SELL_ACCOUNT, DIR);
  setTabOrder(DIR, SELL_FIRM);

  QueryRequest units;
  units.number = 3036;
  units.request = GetParticipantIdOfUser();
  units.wait = false;
  const AnsiString reply = QueryText(http, units);
  if (!reply.empty()) {
    std::vector<size_t> cuts;
    rec::ForEachLine(reply, 1, [&](std::string_view line) {
      rec::CutFields(line, cuts, 1);  // the unit alone
      const AnsiString unit(rec::TrimBlanks(rec::FieldAt(line, cuts, 0)));
      if (!unit.empty()) SELL_FIRM->Items.Add(unit);
    });
  }
  // Nothing is preselected, so CheckUnit refuses the declaration until the user picks a unit.
  SELL_FIRM->SetItemIndex(-1);
}

bool TCustomerStoreForm::IsCapitalLetter(char c) { return IsUpperLetter(c); }

void TCustomerStoreForm::CheckAccount() {
  AccountMessages m;
  m.empty = "请输入账户！";
  m.length = "账户长度必须为10位";
  m.letter = "账户第一位必须是大写字母！";
  m.digits = "账户后9位必须是数字！";
  CheckAccountId(SELL_ACCOUNT->Text(), m);
}

void TCustomerStoreForm::CheckUnit() {
  if (SELL_FIRM->ItemIndex() < 0) throw AppException("请选择交易单元号！");
}
