/*
 * Builds the pledge grid for the declaration windows and moves data between it and their edits. A
 * pledged-bond list is turned into records and appended to the grid; the cells are later read back
 * as text and summed into four total edits, so the totals follow what the grid holds. Separate
 * helpers work out amount from ratio and ratio from amount, and others take the trading date and
 * the own accounts from InitData. Column positions tie these steps together: a change to the Meta
 * must be followed in the code that reads the cells.
 */
#include "TradeDeclearPledges.h"

#include <QHBoxLayout>

#include "KitCommon.h"
#include "Controls.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "RecordText.h"
#include "RepoAmounts.h"
#include "StockString.h"
#include "TextFields.h"
#include "Validators.h"
#include "XmlDom.h"
#include "XmlGrid.h"

// The two references hand the new buttons back to the caller, which needs them to show the
// direction of its own declaration.
TbsSkinGroupBox* DirectionGroup(QWidget* parent, TbsSkinCheckRadioBox*& rbRight, TbsSkinCheckRadioBox*& rbLeft) {
  auto* group = new TbsSkinGroupBox(parent, "bsSkinGroupBox1");
  group->SetCaption("回购方向");
  auto* row = new QHBoxLayout(group);
  rbRight = new TbsSkinCheckRadioBox(group, "rbRight");
  rbLeft = new TbsSkinCheckRadioBox(group, "rbLeft");
  for (TbsSkinCheckRadioBox* b : {rbRight, rbLeft}) {
    b->SetRadio(true);
    b->setEnabled(false);
    row->addWidget(b);
  }
  rbRight->SetCaption("正回购");
  rbLeft->SetCaption("逆回购");
  rbRight->SetChecked(true);
  return group;
}

TbsSkinCurrencyEdit* ShownAmount(QWidget* parent, const char* name, const char* format) {
  auto* e = new TbsSkinCurrencyEdit(parent, name);
  e->SetDisplayFormat(format);
  e->setEnabled(false);
  return e;
}

TXMLGrid* NewPledgeGrid(QWidget* parent, const AnsiString& faceField, const AnsiString& quantityCaption) {
  auto* grid = new TXMLGrid(parent);
  grid->setObjectName(QStringLiteral("XMLGrid1"));
  grid->SetSort(false);
  grid->SetFixedRows(1);
  grid->LoadDefinition(PledgeMeta(faceField, quantityCaption));
  grid->setMinimumHeight(130);
  return grid;
}

AnsiString PledgeMeta(const AnsiString& faceField, const AnsiString& quantityCaption) {
  // The order of the columns counts, because the cells are read by position: deal amount is column
  // 4, interest 5, settlement amount 6 and the face total 7. The hidden NO column comes last,
  // outside the seven that PledgeCells reads, and is the row's key.
  return "<Meta><STOCK_CODE Width=\"90\" Align=\"center\">证券代码</STOCK_CODE>"
         "<STOCK_NUM Width=\"90\" Align=\"center\">" + quantityCaption + "</STOCK_NUM>"
         "<CONVERT_RATE Type=\"number\" Width=\"90\" Align=\"right\">折算比例(%)</CONVERT_RATE>"
         "<STOCK_FIRST_SUM Type=\"number\" Width=\"90\" Align=\"right\">成交金额</STOCK_FIRST_SUM>"
         "<INTEREST Type=\"number\" Width=\"90\" Align=\"right\">回购利息</INTEREST>"
         "<D_SUM Type=\"number\" Width=\"90\" Align=\"right\">到期结算金额</D_SUM><" + faceField +
         " Type=\"number\" Width=\"90\" Align=\"right\">" + (faceField == "HG_SUM" ? "券面总额" : "质押券面值总额") +
         "</" + faceField + "><NO Type=\"number\" PK=\"NO\" Visible=\"false\">编号</NO></Meta>";
}

void LoadPledgeRows(TXMLGrid* grid, const AnsiString& combination, bool withShortName, int& counter) {
  AnsiString rows = "<Root>";
  // All records are gathered before the grid is cleared, so a list that raises while being split
  // leaves the former rows in place. The counter is passed by reference and runs on from one load
  // to the next.
  for (const AnsiString& line : PledgeRowLines(combination, withShortName, counter)) rows += grid->FieldsToRecord(line);
  grid->Clear();
  grid->AppendRecords(rows + "</Root>", false);
}

std::vector<std::vector<AnsiString>> PledgeCells(TXMLGrid* grid) {
  std::vector<std::vector<AnsiString>> rows;
  if (grid->IsEmpty()) return rows;
  for (int r = grid->FirstDataRow; r < grid->RowCount(); ++r) {
    std::vector<AnsiString> cells;
    for (int c = 1; c <= 7; ++c) cells.push_back(grid->GetCell(c, r));
    rows.push_back(std::move(cells));
  }
  return rows;
}

void ShowPledgeTotals(TXMLGrid* grid, TbsSkinCurrencyEdit* amount, TbsSkinCurrencyEdit* interest,
                      TbsSkinCurrencyEdit* settlement, TbsSkinCurrencyEdit* face) {
  auto clear = [&] {
    for (TbsSkinCurrencyEdit* e : {amount, interest, settlement, face}) e->SetText("");
  };
  try {
    std::vector<std::vector<AnsiString>> sums;
    // Grid columns count from 1 and the vector from 0, so cells[3] is column 4, the deal amount,
    // and cells[6] is column 7, the face total.
    for (const auto& cells : PledgeCells(grid)) sums.push_back({cells[3], cells[4], cells[5], cells[6]});
    if (sums.empty()) return clear();
    const PledgeTotals t = SumPledgeRows(sums);
    amount->SetText(t.amount);
    interest->SetText(t.interest);
    settlement->SetText(t.settlement);
    face->SetText(t.face);
  } catch (...) {
    // A failure must not leave totals of earlier rows beside the new ones, so all four are emptied
    // before the exception goes on to the caller.
    clear();
    throw;
  }
}

void FillAmountFromRatio(TbsSkinCurrencyEdit* amount, const AnsiString& r, const AnsiString& f) {
  try {
    amount->SetText(r.empty() || f.empty() ? AnsiString() : CheckedAmountText(r, f));
  } catch (const std::exception& e) {
    amount->SetText("");
    ShowException(e);
  }
}

void FillRatioFromAmount(TCustomEdit* ratio, const AnsiString& a, const AnsiString& f) {
  if (a.empty() || f.empty()) return;
  try {
    // The face total is the divisor, so zero is refused first. The check stands inside the try, so
    // its message is shown and the ratio emptied like any other failure.
    CheckInput(StrToFloat(f) != 0, "质押券面值总额可以为空但不能为0");
    ratio->SetText(RatioFromAmountText(StrToFloat(a), StrToFloat(f)));
  } catch (const std::exception& e) {
    ratio->SetText("");
    ShowException(e);
  }
}

QDate RepoDate(const AnsiString& text) { return DateOfText(text); }

QDate RepoTradingDate() {
  const AnsiString first = GetNthField(GetNthField(InitData.InitPart14(), "^", 1), "~", 1);
  // Assigned before the conversion, so ServerDate takes the trimmed text whatever the conversion
  // then does.
  ServerDate = Trim(first);
  return RepoDate(first);
}

// For 5 March 2024 this gives "20240305"; an invalid date gives an empty text.
AnsiString RepoDay(const QDate& date) { return date.toString(u"yyyyMMdd").toStdString(); }

std::vector<std::pair<AnsiString, AnsiString>> RepoAccounts() {
  std::vector<std::pair<AnsiString, AnsiString>> out;
  if (InitData.AccountList().empty()) return out;
  rec::ForEachLine(InitData.AccountList(), TInitData::kAccountListWidth, [&](std::string_view line) {
    // Blank lines yield no account, so the result can be shorter than the list.
    if (Trim(AnsiString(line)).empty()) return;
    mox::StockString r(AnsiString(line), TInitData::kAccountListWidth);
    out.emplace_back(Trim(r.Item(1)), Trim(r.Item(2)));
  });
  return out;
}
