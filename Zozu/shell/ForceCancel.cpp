// Force-cancelled deals of the market (into the market window's table) and of this participant
// (out of the resident own-trades window's deal grid, with its per-security summary).
#include "ForceCancel.h"

#include <QWidget>

#include "PushText.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "XmlString.h"
#include "frmMain.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

TForceCancelTable& MarketForceCancels() {
  static TForceCancelTable table;
  return table;
}

void TMainForm::HandleForceCancleMsg(const AnsiString& text) {
  TForceCancelTable& table = MarketForceCancels();
  AnsiString rest = text;
  const int n = CountFields(text, "^");
  try {
    for (int i = 0; i < n; ++i) {
      AnsiString item = Trim(CutFirstField(rest, "^"));
      table.deals[pushtext::ToInt64(item)] = item;
    }
  } catch (...) {
    // The items before the bad one are in the table: the market window must see them.
    table.changed = true;
    throw;
  }
  table.changed = true;
}

void TMainForm::HandlePriForceCancleMsg(const AnsiString& raw) {
  // Trader type "I" has no own-trades window; nothing to do without it.
  QWidget* window = ResidentWindow("TSelfTradeForm");
  TXMLGrid* deals = window ? window->findChild<TXMLGrid*>(u"GRDealXMLGrid"_s) : nullptr;
  TXMLGrid* summary = window ? window->findChild<TXMLGrid*>(u"GRHQXMLGrid"_s) : nullptr;
  if (deals == nullptr || summary == nullptr) return;

  AnsiString text = Trim(raw);
  AnsiString rows;
  // The summary of what was taken off is applied also when a later item fails.
  auto finish = [&] {
    if (!rows.empty()) summary->UpdateRecords("<Root>" + rows + "</Root>", "*", "");
    deals->SortByColumn(1, true);
  };
  const int n = CountFields(text, "^");
  try {
    for (int i = 0; i < n; ++i) {
      const AnsiString tradeNo = Trim(CutFirstField(text, "^"));
      if (tradeNo.empty()) continue;
      const AnsiString found = deals->GetRecordsWhere("TRADENO", tradeNo);
      deals->RemoveRecord("<Record TRADENO = \"" + mox::EscapeValue(tradeNo) + "\" />");
      const AnsiString foundNo = found.empty() ? AnsiString() : GetRootAttribute(found, "TRADENO", "");
      if (foundNo.empty() || foundNo == "0") continue;
      const AnsiString code = GetRootAttribute(found, "STOCK_CODE", "");
      const AnsiString dir = GetRootAttribute(found, "QUOTEDIR", "");
      const long long volume = pushtext::ToInt64(GetRootAttribute(found, "VOLUME", ""));
      auto it = BondCounters.find(code);
      if (it == BondCounters.end() || !it->second) continue;
      Person_Info& p = *it->second;
      if (dir == "B")
        p.Counter[0] -= volume;
      else
        p.Counter[1] -= volume;
      p.Counter[2] = p.Counter[0] - p.Counter[1];
      // The summary row is keyed by the security's code (the entry's text where one is kept).
      const AnsiString key = p.Text.empty() ? code : p.Text;
      rows += summary->FieldsToRecord(key + "~" + std::to_string(p.Counter[0]) + "~" + std::to_string(p.Counter[1]) +
                                      "~" + std::to_string(p.Counter[2]));
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}
