// The paged query window: conditions in a group box, one handler behind the query, page,
// go-to and export buttons, 30 rows a page, the export of every page behind the export wait
// window, the repeat-query lock, code columns translated by the reply layout and the
// security-information pop-up. A window of the family is its QuerySpec and, where it differs
// beyond data, a hook or two.
#pragma once

#include <QSize>

#include <memory>
#include <vector>

#include "AnsiString.h"
#include "Export.h"
#include "PagingBar.h"
#include "QueryConditions.h"
#include "QueryKit.h"
#include "QueryTable.h"
#include "baseForm.h"

class QMenu;
class QAction;

// Steps of the query handler besides the conditions' own checks (named by their conditions).
inline const AnsiString kPageCheck = "#PAGE";          // the go-to page (for BtnGoto)
inline const AnsiString kThrottleStep = "#THROTTLE";   // the repeat-query lock
inline const AnsiString kWindowChecks = "#WINDOW";     // the window's own checks (CheckWindow)
inline const AnsiString kWindowStep = "#WINDOWSTEP";   // the window's own step (WindowStep)

struct QueryButtonSpec {
  AnsiString name, caption;
};

struct QuerySpec {
  AnsiString caption;
  int command = 0;
  AnsiString path = kQueryServlet;
  std::vector<QueryCondition> conditions;  // in the order of the group box
  std::vector<AnsiString> requestOrder;    // condition names in the order of the request text
  std::vector<AnsiString> steps;           // checks and lock in the order the handler runs them
  std::vector<AnsiString> filterFields;    // conditions that filter the grid locally
  ReplyLayout reply;
  AnsiString gridName;
  AnsiString meta;                          // the grid's column definition
  std::vector<AnsiString> infoColumns = {"BOND_ID", "BOND_NAME"};  // offer "证券信息"
  AnsiString infoCodeField = "BOND_ID";  // the selected record's field that names the security
  // The security of "证券信息" is the one in the row last under the mouse (its infoCodeField
  // cell, trimmed), not the selected record's.
  bool infoFromMouseRow = false;
  bool sortFirstColumn = true;           // a page is sorted by the first column once shown
  QueryButtonSpec queryButton{"BtnQueryMarket", "查  询(&Q)"};
  QueryButtonSpec resetButton{"BtnReset", "重  置(&R)"};
  // Users of none of the roles M, S, J query their own participant only ("0" and the ID).
  bool ownParticipantOutsideMSJ = false;
  // A failed page request leaves the current page where it was before the click.
  bool keepPageOnFailure = false;
  QSize clientSize{980, 560};
  int rowsPerPage = 30;
  bool waitWindow = true;      // the page request behind the wait window, else a plain send
  bool exportButton = true;
  AnsiString emptyMessage;     // shown after a query that leaves the grid empty
};

class TPagedQueryForm : public TbaseForm {
  Q_OBJECT
 public:
  explicit TPagedQueryForm(QuerySpec spec, QWidget* owner = nullptr);
  ~TPagedQueryForm() override;

  int CurrentPage = 1;
  int PageCount = 1;
  int TotalRecords = 0;
  AnsiString SelectedRecord;
  QueryTable Participants;
  QueryThrottle Throttle;

  std::unique_ptr<TConditionBox> Conditions;
  TbsSkinGroupBox* TeGroupBox1;
  TPagingBar* Paging;
  TXMLGrid* Grid;
  TbsSkinButton* QueryButton;
  TbsSkinButton* BtnExport;
  TbsSkinButton* ResetButton;
  TbsSkinButton* TeEffectButton1;
  QMenu* PopupMenu1;
  QAction* I1;
  THttpClient* HttpStock;
  THttpClient* HttpCompanyQuery;
  std::unique_ptr<TSaveDialog> SaveDialog1;

  const QuerySpec& Spec() const { return spec_; }

  // The one handler of the query, page, go-to and export buttons, told apart by name.
  void QueryClick(QObject* Sender);
  // Moves CurrentPage for the sender and gives the request text.
  AnsiString BuildQueryRequest(const AnsiString& sender);
  void ResetClick();
  // The pointer over inner-grid cell (col, row): the help cursor and the pop-up over a
  // non-empty security cell of a data row.
  void GridMouseMove(int col, int row);
  bool PopupOffered() const { return popupOffered_; }
  void I1Click();

 protected:
  // Hooks. The window's own checks (run at kWindowChecks; raise to refuse).
  virtual void CheckWindow(const AnsiString& sender) { (void)sender; }
  // The window's own step outside the exception guard (run at kWindowStep): false, after the
  // window's own message, stops the handler.
  virtual bool WindowStep(const AnsiString& sender) {
    (void)sender;
    return true;
  }
  // The value a condition sends, trimmed.
  virtual AnsiString RequestValue(const AnsiString& name);
  // The records of a page or of an export after the reply layout.
  virtual void AdjustRecords(std::vector<AnsiString>& records) { (void)records; }
  // After every reset (the reset button); a window whose constructor needs it calls it too.
  virtual void AfterReset() {}

 private:
  bool RunSteps(const AnsiString& sender);
  void ShowPaging();
  AnsiString FieldOfGridColumn(int col) const;
  QuerySpec spec_;
  bool popupOffered_ = false;
  int mouseRow_ = -1;
};

// The field shown in an inner-grid column; empty for none.
AnsiString FieldOfGridColumn(const TXMLGrid* grid, int col);

// The day of the server clock (today before the first clock).
QDate ServerDay();
