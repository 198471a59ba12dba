// The report print forms: one banded report over an in-memory table of text fields, laid out
// on an A3 or A4 portrait page with 10 mm margins (heading, the date line on the first page, the
// column labels with a rule, one ruled line per record, the footer with the print time and
// page number), previewed through the print preview dialog and printed one pass per copy.
// A run without a printer writes a PDF.
#pragma once

#include <QObject>
#include <QPointer>
#include <QFont>
#include <QRectF>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "AnsiString.h"

class QPrinter;
class QPainter;
class QPrintPreviewDialog;

// One print row: 64 text cells; cell i feeds field i of the form.
using TPrintData = std::array<AnsiString, 64>;
using TVectorPrintData = std::vector<TPrintData>;

inline constexpr int kPrintFieldBytes = 20;

// text cut to at most bytes, never inside a double-byte (or four-byte) character.
AnsiString CutAtCharacter(const AnsiString& text, size_t bytes);

// Where a form's columns stand, as left edges from the band's left edge in design units (96 to
// the inch): each column's label and data text, and the footer's print-time label and value and
// page-number label and value. Such a form sets its columns, data and footer left-aligned in
// Arial on bands 40 units high.
struct PrintColumnEdges {
  std::vector<int> labels, data;  // one per field
  int timeLabel = 8, timeValue = 67, pageLabel = 0, pageValue = 0;
};

struct PrintFormSpec {
  AnsiString title;                // the document title
  AnsiString heading;              // the heading (after the participant name where ownHeading)
  bool ownHeading = false;         // the heading is the participant's name, "─" and heading
  std::vector<AnsiString> labels;  // one per field
  bool dottedLines = false;
  int memoField = -1;              // a field that is not cut to 20 bytes
  bool a4 = false;                 // an A4 page in place of A3
  std::optional<PrintColumnEdges> edges = std::nullopt;  // none: columns sized to their texts, in 宋体
};

class TReportPrintForm : public QObject {
  Q_OBJECT
 public:
  TReportPrintForm(PrintFormSpec spec, AnsiString dateText);
  ~TReportPrintForm() override;

  AnsiString DateText;
  bool Previewing = false;
  bool Printing = false;
  int PendingPrints = 1;

  const PrintFormSpec& Spec() const { return spec_; }
  AnsiString Heading() const { return heading_; }
  int FieldCount() const { return static_cast<int>(spec_.labels.size()); }
  // The stored table: one row of FieldCount texts per record.
  const std::vector<std::vector<AnsiString>>& Data() const { return data_; }

  void LoadPrintData(const TVectorPrintData& rows);
  void PreviewReport();
  void PrintReport();
  // Brings the open preview to the front.
  void RaisePreview();
  QPrintPreviewDialog* PreviewDialog() const;

  // Lays the report out on the printer's pages; false when the painter cannot begin.
  bool Render(QPrinter& printer);

  // What the last pass laid out: each text with its page, place and font.
  struct Laid {
    int page;
    AnsiString text;
    QRectF rect;
    QFont font;
  };
  const std::vector<Laid>& LastLayout() const { return laid_; }
  int Passes() const { return passes_; }

  // Before a print run: the print dialog (false: cancelled). By default the system's print
  // dialog where a printer exists; without a printer the run goes to a PDF file.
  static std::function<bool(QPrinter&)> PrintDialogHook;
  // The PDF a run without a printer writes (default: the data folder, the title, ".pdf").
  static AnsiString PdfPath;
  // After each print pass (tests).
  std::function<void(int pass)> AfterPrintPass;

 private:
  void Paint(QPainter& painter, QPrinter& printer);
  // Where the columns of a form without edges of its own start, from the band's left edge, and
  // where the last one ends: each as wide as its label or longest text in the font.
  std::vector<double> ColumnLefts(const QFont& font, QPrinter& printer, double width) const;
  PrintFormSpec spec_;
  AnsiString heading_;
  std::vector<std::vector<AnsiString>> data_;
  std::vector<Laid> laid_;
  QPointer<QPrintPreviewDialog> preview_;  // owned by the window it was opened from, which may free it
  int passes_ = 0;
};

// The forms, one instance each, made on first use.
enum class PrintFormKind { Deal, Boq, Ifq, Curb, MarketBoq, MarketIfq, Rfq, Settler, Store, ClientStore };
PrintFormSpec PrintFormSpecOf(PrintFormKind kind);
// The instance of a kind; made with the date text when there is none yet.
TReportPrintForm* PrintFormOf(PrintFormKind kind, const AnsiString& dateText);
// The instance of a kind, or nullptr before the first use.
TReportPrintForm* ExistingPrintForm(PrintFormKind kind);
