// The contract manager: the open contracts of one operation in the upper grid (one row per
// record of the reply, KEY its position from 0), the entry window of the operation opened by
// its key and given the selected contract through LoadRecord, and (optionally) the trader's own
// declarations of the operation in the lower grid, keyed by their declaration number SB_NO,
// with a cancel after the OK/Cancel question. A manager is its ManageSpec.
#pragma once

#include <vector>

#include "ListForm.h"

class TLabel;

// The lower grid: the own declarations of a bare query, and their cancel.
struct DeclarationSpec {
  AnsiString label;              // the bar's label
  AnsiString grid = "XMLGrid2";  // the grid's name
  AnsiString meta;               // no key column: the rows are keyed by the first, SB_NO
  int query = 0;                 // the own-declaration query, sent bare
  AnsiString queryButton = "TeButton2";       // the invisible button of that query
  AnsiString cancelButton = "TeThemeButton2";  // "撤销(&D)"
  int cancelCommand = 0;
  std::vector<AnsiString> cancelFields;  // the declaration's attributes joined by "~" in msg
  AnsiString cancelEnd;                  // put after them (a closing "~")
  AnsiString cancelQuestion;
  bool dblClickCancels = true;
  std::vector<CodeCaption> captions;
};

struct ManageSpec {
  ListSpec list;             // caption, size, the contract grid's meta and captions
  AnsiString contractLabel;  // the upper bar's label; empty: none
  AnsiString entryButton = "TeThemeButton1", entryCaption;
  AnsiString refreshButton = "TeButton1";
  AnsiString noSelection;  // the entry button without a selected contract
  AnsiString entryKey;
  TWindowCreator entryCreator;  // makes a TRecordEntryForm
  int contractQuery = 0;        // sent with ContractRequest() after the number
  ReplyLayout contractLayout;   // the reply fields, then SequenceNo("KEY")
  bool declarations = true;     // false: the upper grid only
  DeclarationSpec own;
};

class TContractManageForm : public TListForm {
  Q_OBJECT
 public:
  TContractManageForm(const ManageSpec& spec, QWidget* owner = nullptr);

  const ManageSpec& Manage() const { return manage_; }
  TXMLGrid* Grid2 = nullptr;  // the declarations; null without them

  // Queries the contracts, then the declarations; each load reports its own failure and keeps
  // its grid.
  Q_INVOKABLE virtual void RefreshData();
  void LoadContracts();
  void LoadDeclarations();
  // The contract rows of a reply text: a count header of 10 characters, then "^" records;
  // a record without text gives no row.
  void FillContracts(const AnsiString& reply);
  // Opens the entry window under its key and hands it the selected contract.
  void OpenEntry();
  // Cancels the selected declaration after the question.
  void CancelDeclaration();

  const AnsiString& SelectedDeclaration() const { return declaration_; }
  bool SelectDeclaration(const AnsiString& sbNo);

  void FormShow(QObject* Sender) override;

 protected:
  // The request text after the contract query's number.
  AnsiString RequestText() override { return ContractRequest(); }
  virtual AnsiString ContractRequest() { return ""; }
  void RowDblClick(const AnsiString& record) override;

 private:
  ManageSpec manage_;
  AnsiString declaration_;
  bool loaded_ = false;
};

// The contract records of a reply text (see FillContracts), numbered from 0 in reply order.
std::vector<AnsiString> ContractRecords(const AnsiString& reply, const ReplyLayout& layout);
// Two contract records of the same contract: the same fields but for their place, KEY.
bool SameContract(const AnsiString& a, const AnsiString& b);
