/*
 * Prints and previews tabular reports on A4 or A3 pages. PrintFormSpecOf describes a report by
 * kind, PrintFormOf keeps one form per kind, LoadPrintData stores the rows, and PreviewReport and
 * PrintReport both go through Render to Paint. Paint lays out header, rows and footer page by page
 * and notes each text it draws in laid_. Rows are to be loaded before either output. Texts are
 * kept as GBK bytes and converted for Qt when they are measured or drawn.
 */
#include "PrintForms.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <map>
#include <memory>

#include "HttpParameter.h"
#include "Messages.h"
#include "Ownership.h"
#include "StockString.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

// Cuts text to at most the given number of bytes without splitting a character. A lead byte 81 to
// FE starts a two-byte character, or a four-byte one when a byte 30 to 39 follows. For "A" plus a
// two-byte character and a limit of 2, the loop stops at 1, since 1 + 2 exceeds the limit, and "A"
// comes back.
AnsiString CutAtCharacter(const AnsiString& text, size_t bytes) {
  size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t width = 1;
    if (lead >= 0x81 && lead <= 0xFE && at + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[at + 1]);
      width = next >= 0x30 && next <= 0x39 ? 4 : 2;
    }
    if (at + width > bytes) break;
    at += width;
  }
  // A four-byte character broken off at the end of text can push the position past the size, hence
  // the minimum.
  return text.substr(0, std::min(at, text.size()));
}

// Asks before printing; false cancels the run. As a static function object it can be replaced for
// all forms at once. Without a printer there is nothing to choose, and PrintReport goes on to its
// PDF file.
std::function<bool(QPrinter&)> TReportPrintForm::PrintDialogHook = [](QPrinter& printer) {
  if (QPrinterInfo::availablePrinters().isEmpty()) return true;
  QPrintDialog dialog(&printer);
  return dialog.exec() == QDialog::Accepted;
};
AnsiString TReportPrintForm::PdfPath;

TReportPrintForm::TReportPrintForm(PrintFormSpec spec, AnsiString dateText)
    : DateText(std::move(dateText)), spec_(std::move(spec)) {
  heading_ = spec_.heading;
  if (spec_.ownHeading) heading_ = Trim(InitData.ParticipantItem(2)) + "─" + spec_.heading;
}

// Deleting the preview here, while the form still exists, lets the destroyed handler run and
// delete the preview's printer.
TReportPrintForm::~TReportPrintForm() { delete preview_; }

void TReportPrintForm::LoadPrintData(const TVectorPrintData& rows) {
  data_.clear();
  for (const TPrintData& row : rows) {
    std::vector<AnsiString> record;
    // A record gets exactly FieldCount() cells, which Paint and ColumnLefts index without a check,
    // so a row must offer at least that many. The memo field keeps its full length.
    for (int f = 0; f < FieldCount(); ++f) {
      // A cell is read up to its first NUL.
      const AnsiString cell = row[f].substr(0, row[f].find('\0'));
      record.push_back(f == spec_.memoField ? cell : CutAtCharacter(cell, kPrintFieldBytes));
    }
    data_.push_back(std::move(record));
  }
}

namespace {

QPageLayout PageLayout(bool a4) {
  return QPageLayout(QPageSize(a4 ? QPageSize::A4 : QPageSize::A3), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                     QPageLayout::Millimeter);
}

void SetUp(QPrinter& printer, const PrintFormSpec& spec) {
  printer.setPageLayout(PageLayout(spec.a4));
  printer.setDocName(FromGbk(spec.title));
}

}  // namespace

// Gives one position more than there are fields, so that column f reaches from lefts[f] to lefts[f
// + 1]. Text is measured with the printer's metrics, because screen widths would not match its
// pixels.
std::vector<double> TReportPrintForm::ColumnLefts(const QFont& font, QPrinter& printer, double width) const {
  const QFontMetricsF metrics(font, &printer);
  const int fields = FieldCount();
  // Each column wants its label's or its longest text's width and a gap of a character.
  const double gap = metrics.horizontalAdvance(u'0') * 1.5;
  std::vector<double> wants(fields, 0);
  for (int f = 0; f < fields; ++f) {
    wants[f] = metrics.horizontalAdvance(FromGbk(spec_.labels[f]));
    for (const std::vector<AnsiString>& record : data_)
      wants[f] = std::max(wants[f], metrics.horizontalAdvance(FromGbk(record[f])));
    wants[f] += gap;
  }
  double total = 0;
  for (double w : wants) total += w;
  std::vector<double> widths = wants;
  if (total <= width) {
    // The room left over is shared out alike.
    for (double& w : widths) w += fields > 0 ? (width - total) / fields : 0;
  } else {
    // Too wide for the page: the widest columns give up room first, down to one common width,
    // so that the short ones (dates, accounts, codes) stay whole.
    std::vector<double> sorted = wants;
    // Going up from the narrowest, a column below its equal share of the room left keeps its
    // width; the first that is not below sets the cap. Wants of 50, 100 and 300 on a width of 300
    // meet shares of 100, 125 and 150, so the cap is 150 and the widths become 50, 100 and 150.
    std::sort(sorted.begin(), sorted.end());
    double below = 0;  // the sum of the columns narrower than the cap
    double cap = width / std::max(1, fields);
    for (int i = 0; i < fields; ++i) {
      const double capHere = (width - below) / (fields - i);
      if (sorted[i] >= capHere) {
        cap = capHere;
        break;
      }
      below += sorted[i];
    }
    for (double& w : widths) w = std::min(w, cap);
  }
  std::vector<double> lefts(fields + 1, 0);
  for (int f = 0; f < fields; ++f) lefts[f + 1] = lefts[f] + widths[f];
  return lefts;
}

void TReportPrintForm::Paint(QPainter& painter, QPrinter& printer) {
  laid_.clear();
  // The painter's origin lies at the corner of the printable area, so the rectangle is moved to
  // start at 0, 0.
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution()).translated(
      -printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
  const double dpi = printer.resolution();
  const PrintColumnEdges* edges = spec_.edges ? &*spec_.edges : nullptr;
  // The heading and the date line are set in 宋体; the columns and the footer in Arial where the
  // form places its columns itself.
  const QString bodyFamily = edges ? u"Arial"_s : u"宋体"_s;
  auto font = [&](double pt, bool bold = false, const QString& family = u"宋体"_s) {
    QFont f(family);
    f.setPointSizeF(pt);
    f.setBold(bold);
    return f;
  };
  int pageNo = 1;
  auto put = [&](const QRectF& r, const AnsiString& text, int flags) {
    painter.drawText(r, flags, FromGbk(text));
    // The painter's current font is recorded with the text, so it has to be set before put is
    // called.
    laid_.push_back({pageNo, text, r, painter.font()});
  };
  // A column's text that the page cannot give its whole width is set narrower.
  auto putWhole = [&](const QRectF& r, const AnsiString& text, int flags) {
    const QString shown = FromGbk(text);
    const QFont font = painter.font();
    const double wants = QFontMetricsF(font, &printer).horizontalAdvance(shown);
    if (edges || wants <= r.width() || wants <= 0) return put(r, text, flags);
    // The search starts at the stretch the ratio suggests, 80 for 80 pixels of room and 100
    // wanted, and goes down one step at a time until the measured text fits, since a font need not
    // scale exactly.
    QFont narrow = font;
    // At most to half its width (a wider text is cut there).
    for (int stretch = std::max<int>(QFont::UltraCondensed, 100 * r.width() / wants); stretch >= QFont::UltraCondensed;
         --stretch) {
      narrow.setStretch(stretch);
      if (QFontMetricsF(narrow, &printer).horizontalAdvance(shown) <= r.width()) break;
    }
    painter.setFont(narrow);
    put(r, text, flags);
    painter.setFont(font);
  };
  // A design unit in device pixels.
  const double unit = dpi / 96.0;
  const double line = edges ? 40 * unit : QFontMetricsF(font(9), &printer).height() * 1.4;
  const double footerHeight = edges ? line : line * 1.5;
  const int columnFlags = Qt::AlignLeft | Qt::AlignVCenter;
  // Without edges of its own a form sizes its columns to their labels and texts.
  const std::vector<double> lefts = edges ? std::vector<double>{} : ColumnLefts(font(9), printer, page.width());
  // Field f's cell in a band at y: from its edge to the next one's.
  auto cell = [&](const std::vector<int>* at, int f, double y) {
    if (!edges) {
      const double inset = unit * 2;
      return QRectF(page.left() + lefts[f] + inset, y, lefts[f + 1] - lefts[f] - 2 * inset, line);
    }
    const double left = page.left() + (*at)[f] * unit;
    // The last column runs to the right edge of the page. The minimum of one unit below keeps the
    // rectangle from turning empty or reversed when an edge lies beyond it.
    const double right = f + 1 < static_cast<int>(at->size()) ? page.left() + (*at)[f + 1] * unit : page.right();
    return QRectF(left, y, std::max(right - left, unit), line);
  };
  auto rule = [&](double y, bool dotted) {
    painter.setPen(QPen(Qt::black, dpi / 150.0, dotted ? Qt::DotLine : Qt::SolidLine));
    painter.drawLine(QPointF(page.left(), y), QPointF(page.right(), y));
  };
  auto header = [&](double& y) {
    painter.setFont(font(18, true));
    const double h = QFontMetricsF(painter.font(), &printer).height() * 1.5;
    put(QRectF(page.left(), y, page.width(), h), heading_, Qt::AlignCenter);
    y += h;
    // Later pages leave out the date line, so their rows start higher by its height; y carries
    // this on to the row loop.
    if (pageNo == 1) {
      painter.setFont(font(15));
      const double d = QFontMetricsF(painter.font(), &printer).height() * 1.4;
      put(QRectF(page.left(), y, page.width(), d), DateText, Qt::AlignCenter);
      y += d;
    }
    painter.setFont(font(9, false, bodyFamily));
    rule(y, false);
    for (int f = 0; f < FieldCount(); ++f)
      putWhole(cell(edges ? &edges->labels : nullptr, f, y), spec_.labels[f], columnFlags);
    y += line;
  };
  // The exchange's day and time, as the status bar shows them.
  const AnsiString printed = ServerDateTime.empty() ? ToGbk(QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s))
                                                    : ServerDateTime;
  auto footer = [&] {
    painter.setFont(font(9, false, bodyFamily));
    const double y = page.bottom() - footerHeight;
    rule(y, false);
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    if (edges) {
      auto at = [&](int from, int to) {
        return QRectF(page.left() + from * unit, y, std::max(to - from, 1) * unit, footerHeight);
      };
      put(at(edges->timeLabel, edges->timeValue), "打印时间：", left);
      put(at(edges->timeValue, edges->pageLabel), printed, left);
      put(at(edges->pageLabel, edges->pageValue), "页号：", left);
      put(QRectF(page.left() + edges->pageValue * unit, y, page.right() - page.left() - edges->pageValue * unit,
                 footerHeight),
          std::to_string(pageNo), left);
      return;
    }
    put(QRectF(page.left(), y, page.width() / 2, footerHeight), "打印时间：" + printed, left);
    put(QRectF(page.left() + page.width() / 2, y, page.width() / 2, footerHeight), "页号：" + std::to_string(pageNo),
        Qt::AlignRight | Qt::AlignVCenter);
  };
  double y = page.top();
  header(y);
  for (const std::vector<AnsiString>& record : data_) {
    // A row must fit above the footer's band. The footer of the full page is drawn before newPage
    // and before pageNo goes up, because it prints that number.
    if (y + line > page.bottom() - footerHeight) {
      footer();
      printer.newPage();
      ++pageNo;
      y = page.top();
      header(y);
    }
    painter.setFont(font(9, false, bodyFamily));
    rule(y, spec_.dottedLines);
    for (int f = 0; f < FieldCount(); ++f) putWhole(cell(edges ? &edges->data : nullptr, f, y), record[f], columnFlags);
    y += line;
  }
  // Closes the last page, and with no rows the single page that holds just the header.
  footer();
}

bool TReportPrintForm::Render(QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  Paint(painter, printer);
  return painter.end();
}

QPrintPreviewDialog* TReportPrintForm::PreviewDialog() const { return preview_.data(); }

void TReportPrintForm::RaisePreview() {
  if (!preview_) return;
  preview_->showNormal();
  preview_->raise();
  preview_->activateWindow();
}

void TReportPrintForm::PreviewReport() {
  if (Previewing) return;
  Previewing = true;
  delete preview_;
  // QPrintPreviewDialog does not take over a printer passed to it, so the printer is deleted below
  // once the dialog is destroyed and no longer uses it.
  auto* printer = new QPrinter(QPrinter::HighResolution);
  SetUp(*printer, spec_);
  preview_ = new QPrintPreviewDialog(printer);
  // Owned by the statement it previews, which the window system keeps it above.
  OwnWindow(preview_, OpenerWindow());
  preview_->setWindowTitle(FromGbk(spec_.title));
  // The dialog asks for a new painting when its page settings change, and the whole report is then
  // laid out again for them.
  connect(preview_, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { Render(*p); });
  connect(preview_, &QDialog::finished, this, [this] { Previewing = false; });
  connect(preview_, &QObject::destroyed, this, [this, printer] { delete printer; });
  preview_->showNormal();
  // Fit to the page: the preview widget is the dialog's one QPrintPreviewWidget.
  if (auto* widget = preview_->findChild<QPrintPreviewWidget*>()) widget->fitInView();
}

void TReportPrintForm::PrintReport() {
  if (Printing) return;
  QPrinter printer(QPrinter::HighResolution);
  SetUp(printer, spec_);
  const bool noPrinter = QPrinterInfo::availablePrinters().isEmpty();
  if (noPrinter) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(FromGbk(PdfPath.empty() ? DataFolder + "/" + spec_.title + ".pdf" : PdfPath));
  }
  if (!PrintDialogHook(printer)) return;
  Printing = true;
  // The copies are made by the loop and not by the printer: for 3 copies the printer is set to 1
  // and the report is rendered three times, with AfterPrintPass given 1, 2 and 3.
  PendingPrints = std::max(1, printer.copyCount());
  printer.setCopyCount(1);
  passes_ = 0;
  while (PendingPrints > 0) {
    if (!Render(printer)) {
      // A failed pass ends the run instead of leaving printing locked.
      Printing = false;
      // Back to the idle value, as after a complete run; otherwise the copies of the failed run
      // would still count as pending.
      PendingPrints = 1;
      ShowError("打印失败!");
      return;
    }
    ++passes_;
    if (AfterPrintPass) AfterPrintPass(passes_);
    --PendingPrints;
  }
  PendingPrints = 1;
  Printing = false;
  // Without a printer the report went into a PDF file: the user is told where it is.
  if (noPrinter)
    ShowInfo("没有可用的打印机，报表已保存为PDF文件：" + ToGbk(printer.outputFileName()));
}

// The order of the labels is also the order of a row's fields, since LoadPrintData, the header and
// the row loop share one index. A form with column edges needs an entry per label in both edge
// lists: Settler has 8, Store 6 and ClientStore 7.
PrintFormSpec PrintFormSpecOf(PrintFormKind kind) {
  const std::vector<AnsiString> quotes = {"证券代码", "证券简称", "买入报价", "买入报价数量", "买入成交数量",
                                          "买入报价交易员", "卖出报价", "卖出报价数量", "卖出成交数量", "卖出报价交易员"};
  const std::vector<AnsiString> settlement = {"中债代码", "中债简称", "结算场所", "结算速度", "价格类型", "结算日期"};
  const std::vector<AnsiString> market = {"证券代码", "证券名称", "买入报价方", "买入报价", "买入报价数量",
                                          "买入成交数量", "卖出报价方", "卖出报价", "卖出报价数量", "卖出成交数量"};
  auto join = [](std::vector<AnsiString> a, const std::vector<AnsiString>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  switch (kind) {
    case PrintFormKind::Deal:
      return {"本方成交明细表", "本方成交明细表", true,
              join({"成交日期", "证券代码", "证券名称", "成交账户", "买卖方向", "对手方", "成交净价", "到期收益率",
                    "成交量", "交易员"},
                   settlement),
              false};
    case PrintFormKind::Boq:
      return {"本方确定报价明细表", "本方确定报价明细表", true, join(quotes, settlement), true};
    case PrintFormKind::Ifq:
      return {"本方待定报价明细表", "本方待定报价明细表", true, quotes, true};
    case PrintFormKind::Curb:
      return {"本方场外协议交易明细表", "本方场外协议交易明细表", true,
              {"成交日期", "证券代码", "证券简称", "本方成交账户", "买卖方向", "客户成交账户", "成交净价",
               "到期收益率", "成交量", "交易员"},
              false};
    case PrintFormKind::MarketBoq:
      return {"市场确定报价明细表", "市 场 确 定 报 价 明 细 表", false, join(market, settlement), false};
    case PrintFormKind::MarketIfq:
      return {"市场待定报价明细表", "市 场 待 定 报 价 明 细 表", false, market, false};
    case PrintFormKind::Rfq:
      return {"一级交易商做市报价明细表", "一级交易商做市报价明细表", false,
              {"证券代码", "证券简称", "一级交易商名称", "买入报价", "买入报价数量", "买入成交数量", "卖出报价",
               "卖出报价数量", "卖出成交数量"},
              true, 5};
    case PrintFormKind::Settler:
      return {"转托管明细表", "转托管明细表", true,
              {"申报日期", "证券代码", "证券简称", "证券账户", "银行间托管账户", "托管数量", "交易员", "产品"},
              false, -1, false,
              PrintColumnEdges{{18, 138, 266, 387, 524, 691, 824, 943}, {20, 136, 265, 385, 526, 691, 824, 942},
                               8, 67, 952, 992}};
    case PrintFormKind::Store:
      return {"质押券出入库明细表", "质押券出入库明细表", true, {"证券代码", "证券名称", "出入库", "席位", "账户", "数量"},
              false, -1, true,
              PrintColumnEdges{{18, 138, 250, 371, 492, 619}, {20, 136, 249, 369, 494, 619}, 8, 67, 616, 656}};
    case PrintFormKind::ClientStore:
      return {"客户质押券出入库明细表", "客户质押券出入库明细表", true,
              {"证券代码", "证券名称", "出入库", "席位", "账户", "数量", "申报类型"}, false, -1, true,
              PrintColumnEdges{{18, 117, 217, 315, 414, 511, 607}, {20, 116, 217, 314, 412, 510, 607}, 8, 67, 616, 656}};
  }
  return {};
}

namespace {
// The forms live until the program ends.
std::map<PrintFormKind, TReportPrintForm*>& Instances() {
  static auto* forms = new std::map<PrintFormKind, TReportPrintForm*>;
  return *forms;
}
}  // namespace

TReportPrintForm* PrintFormOf(PrintFormKind kind, const AnsiString& dateText) {
  auto& slot = Instances()[kind];
  // On the first request for a kind, operator[] has just put a null pointer here. The form is
  // built then, with the dateText of that call.
  if (!slot) slot = new TReportPrintForm(PrintFormSpecOf(kind), dateText);
  return slot;
}

TReportPrintForm* ExistingPrintForm(PrintFormKind kind) {
  // find leaves the map untouched, where operator[] would add a null entry for a form that was not
  // created.
  auto it = Instances().find(kind);
  return it == Instances().end() ? nullptr : it->second;
}
