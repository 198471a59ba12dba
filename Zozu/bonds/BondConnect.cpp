/*
 * Fills, reads and formats the controls that the bond-connect windows share. FillOtoAccounts loads
 * the account box and the caller's seat map in one pass, and SeatOf later looks up that map by the
 * box's text, so both calls need the same box and map. The direction helpers work by position and
 * rely on the order in which NewDirectionBox adds its two entries.
 */
#include "BondConnect.h"

#include "BaseData.h"
#include "Controls.h"
#include "HttpParameter.h"
#include "Numbers.h"
#include "RecordText.h"
#include "StockString.h"
#include "TextFields.h"
#include "XmlGrid.h"

void FillOtoAccounts(TbsSkinComboBox* box, std::map<AnsiString, AnsiString>& seats) {
  box->Items.Clear();
  box->SetItemIndex(-1);
  const AnsiString& list = InitData.AccountList();
  if (list.empty() || list == "0") return;  // "0": no accounts
  rec::ForEachLine(list, TInitData::kAccountListWidth, [&](std::string_view line) {
    mox::StockString record(AnsiString(line), TInitData::kAccountListWidth);
    const AnsiString account = record.Item(1);
    if (box->Items.IndexOf(account) < 0) box->Items.Add(account);
    // A repeated account keeps its single entry in the box but takes the seat of its last record.
    seats[account] = record.Item(2);
  });
  const AnsiString preferred = Trim(InitData.DefaultAccount());
  box->SetItemIndex(preferred.empty() ? 0 : box->Items.IndexOf(preferred));
}

AnsiString SeatOf(TbsSkinComboBox* box, std::map<AnsiString, AnsiString>& seats) {
  // The lookup inserts an empty seat for an unknown account, so the map cannot be const.
  return box->ItemIndex() < 0 ? AnsiString() : seats[box->Text()];
}

TbsSkinComboBox* NewDirectionBox(QWidget* parent) {
  auto* box = new TbsSkinComboBox(parent, "DIR");
  box->SetStyle(csDropDownList);
  box->Items.Add("买入");
  box->Items.Add("卖出");
  return box;
}

void SelectDirection(TbsSkinComboBox* box, const AnsiString& code) {
  if (code == "B") box->SetItemIndex(0);
  if (code == "S") box->SetItemIndex(1);
}

AnsiString DirectionCode(const TbsSkinComboBox* box) {
  return box->ItemIndex() == 0 ? "B" : box->ItemIndex() == 1 ? "S" : "";
}

void SelectMethod(TbsSkinComboBox* box, const AnsiString& code) {
  // Text that is no number counts as 0 and clears the selection, as does a number past the end:
  // with three entries "3" selects index 2 and "4" selects nothing.
  const int n = StrToIntDef(Trim(code), 0);
  box->SetItemIndex(n >= 1 && n <= box->Items.Count() ? n - 1 : -1);
}

void ShowOtoCells(TXMLGrid* grid) {
  grid->OnFormat = [](TXMLGrid*, const AnsiString& field, AnsiString& value) {
    const AnsiString name = Trim(field);
    if (name == "SPEED") value = "T+" + value;
    // Only B and S are translated; another code is shown as it came.
    if (name == "DIR" && (Trim(value) == "B" || Trim(value) == "S")) value = Trim(value) == "B" ? "买入" : "卖出";
    if (name == "TYPE") value = BaseData().GetCaption("BALANCE_TYPE", Trim(value), "");
  };
}
