// The open agreement repo contracts of the post-trade managers (query 3121: one row per
// pledged bond, KEY its position) and the columns of their grids.
#pragma once

#include <QDate>

#include <vector>

#include "ContractManageForm.h"
#include "TradeDeclearPledges.h"  // Shown

// One grid column: field, caption, "number" or "" (text), right-aligned, shown.
struct PostTradeColumn {
  AnsiString field;
  AnsiString caption;
  bool number = false;
  bool right = false;
  bool visible = true;
  int width = 0;  // the window's width of the column; 0: one that shows the whole caption
};
AnsiString MetaOfColumns(const std::vector<PostTradeColumn>& columns, const AnsiString& key = "");
// The columns with the widths their window gives them, one a column in column order.
std::vector<PostTradeColumn> WithWidths(std::vector<PostTradeColumn> columns, const std::vector<int>& widths);
// A contract grid's columns: the deal's date, number, side, rate, maturity and settlement
// dates, term and days of use (captioned takeDays), then the rest.
std::vector<PostTradeColumn> DealColumns(const AnsiString& takeDays, std::vector<PostTradeColumn> rest);
// The reply fields of a query in column order, the coded ones turned into their captions.
ReplyLayout QueryReplyOf(const std::vector<PostTradeColumn>& columns, const std::vector<CodeCaption>& coded);

// The open-contract grid: the 29 fields and the hidden key; the exchange manager hides the
// reverse-repo account and unit, the maturity settlement captions BOND_NUM otherwise.
AnsiString ContractMeta(bool hideReverseSide = false, const AnsiString& bondNumCaption = "质押券数量（千元面额）");
ReplyLayout ContractLayout();
inline const std::vector<CodeCaption> kContractCaptions = {
    {"DIR", "BOND_DIR_HG"}, {"MATURE_STATUS", "HG_SETTLE_TYPE"}, {"OPERATE_TYPE", "HG_OPERATION_TYPE"}};
inline const std::vector<CodeCaption> kDeclarationCaptions = {{"DIR", "BOND_DIR_HG"}, {"SB_STATUS", "HG_ORDER_STATUS"}};

// The spec every manager starts from: its caption (722 by 722), the contract grid of query
// 3121 under its label, the entry button opening the entry window under its key, the codes of
// the declaration grid shown as captions and the usual cancel question.
ManageSpec PostTradeSpec(const AnsiString& caption, const AnsiString& contractLabel, const AnsiString& entryCaption,
                         const AnsiString& noSelection, const AnsiString& entryKey, TWindowCreator entryCreator);

// The own-declaration grid of a manager under its label: the declaration number, its time and
// the own side, then the columns; the window's widths of them all, when it gives them.
void SetOwnDeclarations(ManageSpec& m, const AnsiString& label, std::vector<PostTradeColumn> columns,
                        const std::vector<int>& widths = {});

// A manager of one operation: the contracts of the logged-in participant in its operation
// code and state.
class TPostTradeManage : public TContractManageForm {
  Q_OBJECT
 public:
  TPostTradeManage(const ManageSpec& spec, const AnsiString& operation, const AnsiString& state,
                   QWidget* owner = nullptr);

 protected:
  AnsiString ContractRequest() override;

 private:
  AnsiString operation_, state_;
};

// A date text "yyyy-MM-dd" (a time after it is ignored) as a date; raises AppException when it
// gives none.
QDate ContractDate(const AnsiString& text);
// "yyyymmdd" of a date text.
AnsiString CompactDate(const AnsiString& text);

// The name edit follows the trader code of the code edit (the trader list's name).
class TbsSkinEdit;
void ShowTraderNames(TbsSkinEdit* code, TbsSkinEdit* name);
// The server date, taken from the settlement dates of the initial data while no clock push
// has set it.
AnsiString CurrentServerDate();
