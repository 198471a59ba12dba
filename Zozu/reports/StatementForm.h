// The statement window: the whole day of the own participant's business in one query
// (command number, participant ID and yyyymmdd in cmd), filtered on the client by kind,
// code, direction and account, converted, numbered and shown; exported to CSV, previewed and
// printed through the statement's print form. A statement is its StatementSpec.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "AnsiString.h"
#include "Export.h"
#include "PrintForms.h"
#include "QueryConditions.h"
#include "QueryKit.h"
#include "XmlDom.h"
#include "baseForm.h"

class QMenu;
class QAction;

inline const AnsiString kDoubleDirection = "DOUBLE_DIRECTION";
inline const AnsiString kBadAccount = "账户输入不合法，请重新输入";

struct StatementSpec {
  enum DirectionRule {
    DirectionCode,  // the DIRECTION code's caption
    BuySideSet,     // "B" when PRICE_BUY is set, else "S"
    OneSideOnly,    // "B" or "S" for one side only, else DOUBLE_DIRECTION
    NoDirection,    // no direction test
  };
  AnsiString caption;
  int command = 0;
  std::vector<AnsiString> fields;  // reply fields in reply order
  AnsiString meta;
  AnsiString dateLabel = "查询日期：";
  bool directionAndAccount = false;  // the direction and account conditions are shown and used
  DirectionRule direction = DirectionCode;
  bool convertDirection = false;   // DIRECTION shown as its caption
  bool convertSettlement = false;  // the settlement columns converted
  bool guarded = false;            // the query sequence inside one failure guard
  bool ownParticipant = true;      // the request carries the own participant ID
  std::vector<AnsiString> infoColumns;  // fields that offer the security information
  AnsiString infoName = "I1", infoCaption = "证券信息(&I)";
  // Where not empty, the conditions in place of the statements' own (category, code, the date
  // TeDateTimePicker1, direction); the missing ones filter nothing.
  std::vector<QueryCondition> conditions;
  bool typedCode = false;             // the code box takes typed text; empty keeps every record
  AnsiString countPrefix = "查询到";  // the count label after a query: prefix, number, 条记录
  PrintFormKind print = PrintFormKind::Deal;
  // The shown account condition without the direction (its label), and no direction test.
  bool accountOnly = false;
  AnsiString accountLabel = "成交账户：";
  AnsiString codeCondition = "BOND_ID";  // the code condition
  AnsiString codeField = "BOND_ID";      // the field it tests and of the pop-up
  std::vector<AnsiString> leftOutProducts = {"10", "04", "05"};  // not in the security list
  std::function<void(const XmlNode& record)> adjust;           // each kept record, after the tests
  // The printout is dated with the day of the query that produced its rows (else with the
  // date condition at the time of printing).
  bool printDateOfQuery = false;
};

class TStatementForm : public TbaseForm {
  Q_OBJECT
 public:
  explicit TStatementForm(StatementSpec spec, QWidget* owner = nullptr);
  ~TStatementForm() override;

  const StatementSpec& Spec() const { return spec_; }
  // The account condition (an editable combo whose one item is the prompt); null without one.
  TbsSkinComboBox* Account() const;

  std::unique_ptr<TConditionBox> Conditions;
  TXMLGrid* XMLGridReport;
  TLabel* RecordsCount;
  TbsSkinButton* BtnQuery;
  TbsSkinButton* BtnReset;
  TbsSkinButton* btnPrintPreview;
  TbsSkinButton* btnPrint;
  TbsSkinButton* TeEffectButton3;
  TbsSkinButton* bsSkinButton1;
  QMenu* PopupMenu1;
  QAction* InfoItem;
  THttpClient* HttpStock;
  std::unique_ptr<TSaveDialog> SaveDialog1;
  QueryThrottle Throttle;
  AnsiString SelectedRecord;
  AnsiString PrintDateText;
  // The day's records as the reply gave them: "^" between records, "~" between the fields.
  AnsiString StoredReply;

  void BtnQueryClick();
  void BtnResetClick();
  void btnPrintPreviewClick();
  void btnPrintClick();
  void bsSkinButton1Click();
  void GridMouseMove(int col, int row);
  bool PopupOffered() const { return popupOffered_; }
  void InfoClick();

  // The stored records through the conditions' filter and the conversions, numbered, into the
  // grid, with the count.
  void ShowStoredRecords();
  // The condition filter and the conversions of the kept records (without their numbers).
  std::vector<AnsiString> FilterRecords(const AnsiString& kind, const AnsiString& account,
                                        const AnsiString& direction, const AnsiString& code) const;
  AnsiString DirectionCaptionOfRecord(const AnsiString& record) const;
  // The direction caption of a record's direction code and prices; caption turns a code of
  // REPORT_DIRECTION into its caption.
  AnsiString DirectionCaption(const AnsiString& code, const AnsiString& priceBuy, const AnsiString& priceSell,
                              const std::function<AnsiString(const AnsiString&)>& caption) const;
  // The print rows of what the grid shows, handed to the print form.
  TReportPrintForm* BuildPrintRows();

 protected:
  // The request text after the command number.
  virtual AnsiString RequestText();
  // The day's request, the filter and the grid, without the repeat-query lock.
  void RunQuery();

 private:
  // The stored records as one document of the records kept, converted, numbered when asked.
  XmlNode KeptRecords(const AnsiString& kind, const AnsiString& account, const AnsiString& direction,
                      const AnsiString& code, bool numbered) const;
  struct Filter;
  // Whether the record of a reply's fields (by their positions in the spec's fields) passes.
  bool Kept(const std::vector<std::string_view>& values, const Filter& filter) const;
  TReportPrintForm* Form();
  StatementSpec spec_;
  bool popupOffered_ = false;
  QDate queryDate_;
};

// The caption of a trimmed code in a code table, empty where the table is missing.
AnsiString CaptionOfCode(const AnsiString& table, const AnsiString& code);
