// The spreadsheet program that prints the deal confirmations: what a print asks of it (open a
// template workbook hidden, fill cells of its active sheet with texts, print the sheet with the
// defaults, close the workbook unsaved and quit), and the back end that does it on LibreOffice
// in headless mode.
#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace excel {

// Any failure of the program or of one of its operations.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One run of the spreadsheet program, hidden. Every operation raises Error when it fails.
class Application {
 public:
  virtual ~Application() = default;
  // Opens the workbook at path (a file-system path); it becomes the active workbook and its
  // active sheet the one that SetCell and PrintOut act on.
  virtual void Open(const std::string& path) = 0;
  // Writes text into the cell at row and column (1-based, column 1 is A) of the active sheet.
  virtual void SetCell(int row, int column, const QString& text) = 0;
  // Prints the active sheet with the defaults.
  virtual void PrintOut() = 0;
  // Closes the active workbook without saving it; nothing when none is open.
  virtual void Close() = 0;
  // Ends the run; never raises.
  virtual void Quit() = 0;
  // The file (a file-system path) in which the last PrintOut kept the sheet because no printer
  // took it; empty when it went to a printer.
  virtual std::string KeptFile() const { return {}; }
};

// The LibreOffice back end. The template is copied into a work folder and converted to flat
// ODF spreadsheet XML; cells are set in that XML; printing converts the filled sheet to PDF and
// sends it to the default printer when the system has one. Without a printer the PDF is kept
// (KeptFile): in the keep folder under the template's name and the time of the print, or, with
// no keep folder, in the work folder, which then survives Quit. No macro of a template is ever
// run: the converted document loses its scripts and event bindings before anything renders it.
class LibreOfficeApplication : public Application {
 public:
  struct Options {
    QString program = QStringLiteral("/usr/bin/soffice");
    QString workRoot;           // where the work folder is made; empty: the system's temp folder
    int timeoutMs = 120000;     // for each run of the program
    bool usePrinter = true;     // false: only produce the PDF
    QString keepFolder;         // where a PDF that no printer took is kept (made when missing)
    // The day and time a kept PDF is named by; none, or an invalid one: the machine's clock.
    std::function<QDateTime()> now;
  };

  // Raises Error when the program is not there or the work folder cannot be made.
  LibreOfficeApplication();
  explicit LibreOfficeApplication(Options options);
  ~LibreOfficeApplication() override;

  void Open(const std::string& path) override;
  void SetCell(int row, int column, const QString& text) override;
  void PrintOut() override;
  void Close() override;
  void Quit() override;
  std::string KeptFile() const override;

  // The PDF of the last print; empty before one.
  QString PdfPath() const;
  // The name of the printer the last print went to; empty when it only produced the PDF.
  QString PrinterName() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Starts the LibreOffice back end with the default options, the given keep folder and the clock
// its kept PDFs are named by.
std::unique_ptr<Application> StartApplication(const QString& keepFolder = QString(),
                                              std::function<QDateTime()> now = {});

}  // namespace excel
