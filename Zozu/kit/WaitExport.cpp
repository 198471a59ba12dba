/*
 * Collects a whole query result through a modal dialog driven by a timer, then passes it to the
 * CSV export. Showing the dialog starts the timer; each tick sends one request, appends its
 * records to target_, and either moves on a page or closes the dialog. ExportAllPagesToCsv goes on
 * to the file only when the dialog reports a complete result.
 */
#include "WaitExport.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "Export.h"
#include "HttpClient.h"
#include "Messages.h"
#include "QueryKit.h"
#include "StockString.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

int TWaitExportForm::IntervalMs = 1000;

bool IsExportRequest(const AnsiString& request) {
  mox::StockString s(request);
  return CountOfHeader(s.Item(2)) >= 10001;
}

AnsiString ExportPageRequest(const AnsiString& request, int page) {
  AnsiString rest = request;
  // Each round cuts one leading item: for page 3, "2~15~abc" becomes "3~5000~abc". With fewer than
  // two separators the rest is empty.
  for (int i = 0; i < 2; ++i) {
    size_t at = rest.find('~');
    rest = at == AnsiString::npos ? AnsiString() : rest.substr(at + 1);
  }
  return std::to_string(page) + "~5000~" + rest;
}

TWaitExportForm::TWaitExportForm(int pageCount, int rowsPerPage, ReplyLayout replyLayout, AnsiString request,
                                 AnsiString path, int number)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      pageCount_(pageCount),
      rowsPerPage_(rowsPerPage),
      layout_(std::move(replyLayout)),
      template_(std::move(request)),
      path_(std::move(path)),
      number_(number) {
  setWindowTitle(u"提示"_s);
  setModal(true);
  Label1 = new QLabel(u"正在传输数据，请稍候..."_s, this);
  Label1->setObjectName(u"Label1"_s);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  http = new THttpClient(this);
  Timer1 = new QTimer(this);
  Timer1->setInterval(IntervalMs);
  connect(Timer1, &QTimer::timeout, this, [this] { Guard(this, [this] { Timer1Timer(); }); });
}

TWaitExportForm::~TWaitExportForm() = default;

void TWaitExportForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormShow();
}

void TWaitExportForm::keyPressEvent(QKeyEvent* e) {
  // Neither Alt shortcuts nor Escape close the window while pages are fetched.
  e->accept();
}

void TWaitExportForm::FormShow() {
  rowsPerRequest_ = 5000;
  pageIndex_ = 0;
  long long estimate = static_cast<long long>(pageCount_) * rowsPerPage_;
  // Rounds up: 3 pages of 4000 rows are 12000 rows, so 3 requests. At least one is sent even for
  // an estimate of 0, and the first reply with records replaces the estimate by its own total.
  requestCount_ = static_cast<int>(std::max<long long>(1, (estimate + rowsPerRequest_ - 1) / rowsPerRequest_));
  Timer1->start();
}

void TWaitExportForm::Timer1Timer() {
  const AnsiString working = ExportPageRequest(template_, pageIndex_ + 1);
  try {
    QueryRequest q{number_, working, path_};
    q.wait = false;
    q.showFailure = false;
    // Numbered on from the pages before.
    QueryResult page = QueryPage(http, q, layout_, static_cast<int>(target_.size()));
    if (page.records.empty()) {
      // Marks the end for the check below; an empty page closes the window but does not count as a
      // failure.
      pageIndex_ = -1;
    } else {
      requestCount_ = (page.total + rowsPerRequest_ - 1) / rowsPerRequest_;
      target_.insert(target_.end(), page.records.begin(), page.records.end());
    }
  } catch (const std::exception& e) {
    // Stopped before the message is shown, so that no tick sends another request while it is open.
    Timer1->stop();
    complete_ = false;
    failure_ = ExceptionMessage(e);
    if (failure_.empty()) failure_ = "导出数据中断，请检查网络连接是否正常!";
    ShowInfoOwned(this, failure_);
    // Failure also closes through accept(), because reject() is overridden to do nothing; callers
    // learn the outcome from Complete().
    accept();
    return;
  }
  // pageIndex_ counts from 0: with 3 requests, index 2 is the last, as 2 + 1 reaches 3.
  if (pageIndex_ + 1 >= requestCount_ || pageIndex_ < 0) {
    Timer1->stop();
    accept();
  } else {
    ++pageIndex_;
  }
}

bool QueryThroughWaitForm(std::vector<AnsiString>& result, int pageCount, int rowsPerPage, const ReplyLayout& layout,
                          const AnsiString& request, const AnsiString& path, int number) {
  TWaitExportForm form(pageCount, rowsPerPage, layout, request, path, number);
  form.exec();
  result = form.Target();
  return form.Complete();
}

void ExportAllPagesToCsv(QWidget* owner, TSaveDialog* dialog, const TXMLGrid* grid, const AnsiString& name,
                         int pageCount, int rowsPerPage, const ReplyLayout& layout, const AnsiString& request,
                         const AnsiString& path, int number,
                         const std::function<void(std::vector<AnsiString>&)>& adjust) {
  std::vector<AnsiString> records;
  if (!QueryThroughWaitForm(records, pageCount, rowsPerPage, layout, request, path, number)) {
    ShowInfoOwned(owner, "导出失败：数据未取全，未生成文件");
    return;
  }
  // Runs once over the records of all pages together, and may change them in place before they are
  // written.
  if (adjust) adjust(records);
  ExportRecordsToCsv(owner, dialog, grid, name, std::move(records));
}
