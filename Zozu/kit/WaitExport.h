// The export of a whole result: a small modal window fetches it page after page, 5000 rows a
// request, one request a timer tick, and closes itself when the result is complete, a page
// comes back empty, or a request fails.
#pragma once

#include <QDialog>

#include <functional>
#include <vector>

#include "AnsiString.h"
#include "QueryKit.h"

class QLabel;
class QTimer;
class THttpClient;
class TXMLGrid;
class TSaveDialog;

// Item 2 of the "~" request (rows per page) is 10001 or more.
bool IsExportRequest(const AnsiString& request);

// The request of page (from 1) at 5000 rows: the template without its first two items.
AnsiString ExportPageRequest(const AnsiString& request, int page);

class TWaitExportForm : public QDialog {
  Q_OBJECT
 public:
  TWaitExportForm(int pageCount, int rowsPerPage, ReplyLayout layout, AnsiString request, AnsiString path,
                  int number);
  ~TWaitExportForm() override;

  QLabel* Label1;
  THttpClient* http;
  QTimer* Timer1;

  void FormShow();
  void Timer1Timer();

  const std::vector<AnsiString>& Target() const { return target_; }
  // False after a failed request: the target then holds only the pages before it.
  bool Complete() const { return complete_; }
  const AnsiString& Failure() const { return failure_; }

  // The tick of Timer1 (1000 ms); tests shorten it.
  static int IntervalMs;

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void reject() override {}

 private:
  int pageCount_, rowsPerPage_;
  int rowsPerRequest_ = 5000;
  int requestCount_ = 1;
  int pageIndex_ = 0;
  ReplyLayout layout_;
  AnsiString template_, path_;
  int number_;
  std::vector<AnsiString> target_;
  bool complete_ = true;
  AnsiString failure_;
};

// Runs the export wait window; result gets the records in page order, laid out by layout and
// numbered from 0 across the pages. Returns false when a request failed part-way (the failure
// has been shown); result then holds the pages before it.
bool QueryThroughWaitForm(std::vector<AnsiString>& result, int pageCount, int rowsPerPage, const ReplyLayout& layout,
                          const AnsiString& request, const AnsiString& path, int number);

// The export button of a paged query window: every page of the result to a CSV file. An
// interrupted fetch writes no file.
void ExportAllPagesToCsv(QWidget* owner, TSaveDialog* dialog, const TXMLGrid* grid, const AnsiString& name,
                         int pageCount, int rowsPerPage, const ReplyLayout& layout, const AnsiString& request,
                         const AnsiString& path, int number,
                         const std::function<void(std::vector<AnsiString>&)>& adjust = {});
