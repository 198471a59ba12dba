// TXMLGrid: construction and properties.
#include "XmlGrid.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string_view>

#include "DeskFont.h"
#include "Exceptions.h"
#include "Messages.h"
#include "RecordText.h"
#include "SysServices.h"
#include "Validators.h"
#include "XmlGbk.h"
#include "XmlRecords.h"
#include "XslPatterns.h"
#include "GlobalRes.h"

#include "XmlGridShared.h"

using namespace xmlgrid;

// ---------------------------------------------------------------------------------------------
// Construction

namespace {

// The sort and indicator pictures of the module, read from it once a process: every grid shares
// them. A module that fails to give them all is asked again by the next grid, which shows the
// failure as the first did.
std::vector<QPixmap> SortPictures(const QString& module) {
  static auto* loaded = new std::map<QString, std::vector<QPixmap>>;  // lives as long as the process
  if (auto it = loaded->find(module); it != loaded->end()) return it->second;
  std::vector<QPixmap> pictures;
  try {
    const char* names[] = {"sort_desc", "sort_asc", "indicator"};
    for (const char* name : names) {
      QImage bitmap;
      LoadBitmapResource(module, bitmap, name, "bmp");
      if (bitmap.isNull()) return {};
      QPixmap picture = QPixmap::fromImage(bitmap);
      picture.setMask(picture.createMaskFromColor(QColor(0xC0, 0xC0, 0xC0)));
      pictures.push_back(picture);
    }
  } catch (const std::exception&) {
    CurrentMessageService().Show(nullptr, "load Tressel.dll error!", "error", MessageKind::Plain);
    return {};
  }
  loaded->emplace(module, pictures);
  return pictures;
}

}  // namespace

TXMLGrid::TXMLGrid(QWidget* owner) : QWidget(owner) {
  UsePlainToolTips();  // a cell's text as its hint
  UseDeskDefaults();
  setFont(DeskFont());
  options_ = std::make_unique<TOptionsSet>(this);
  ResetXml();
  InnerGrid = new THackerGrid(this);
  // A width the user drags is the column's own from then on: it takes no more of the free room.
  connect(InnerGrid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int) {
    if (sizingColumns_ || QGuiApplication::mouseButtons() == Qt::NoButton) return;
    if (TXMLGridColumn* column = ColumnAtInner(section + 1)) column->userSized_ = true;
  });
  // The in-place editor lives on the cells' surface so that it scrolls with them; it shows once
  // the first editable cell is drawn.
  Editor = new QLineEdit(InnerGrid->viewport());
  Editor->setFrame(false);
  Editor->hide();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(InnerGrid);
  columns_ = std::make_unique<TXMLGridColumns>(this);
  IndicatorColumn = columns_->Add();
  IndicatorColumn->width_ = SequenceWidth;
  columns_->VisibleCount = 1;
  colCount_ = 2;
  SetInnerGridColumns(2);
  MemoButton = new QPushButton(QStringLiteral("..."), InnerGrid->viewport());
  MemoButton->resize(0, 0);
  MemoButton->hide();
  connect(MemoButton, &QPushButton::clicked, this, [this] { MemoButtonClick(); });

  SortImages = SortPictures(TresselModule());
  resize(320, 120);
}

TXMLGrid::~TXMLGrid() = default;

// ---------------------------------------------------------------------------------------------
// Properties

void TXMLGrid::SetDefaultRowHeight(int value) {
  defaultRowHeight_ = value;
  InnerGrid->verticalHeader()->setMinimumSectionSize(1);
  InnerGrid->verticalHeader()->setDefaultSectionSize(value);
  InnerGrid->horizontalHeader()->setFixedHeight(showTitle_ ? value * fixedRows_ : 0);
}

void TXMLGrid::SetDefaultColWidth(int value) {
  defaultColWidth_ = value;
  InnerGrid->horizontalHeader()->setDefaultSectionSize(value);
}

void TXMLGrid::SetGroupField(const AnsiString& value) {
  groupField_ = value;
  SplitText(value, ',', GroupFieldList);
  viewValid_ = false;
}

void TXMLGrid::SetFixedRows(int value) {
  fixedRows_ = value;
  rowCount_ = value + 1;
  FirstDataRow = value;
  recordRow0_ = value;
  InnerGrid->horizontalHeader()->setFixedHeight(showTitle_ ? defaultRowHeight_ * value : 0);
  if (value == 2) ApplyNewMeta();
  RepaintAll();
}

void TXMLGrid::SetActCur(Qt::CursorShape value) {
  actCur_ = value;
  InnerGrid->viewport()->setCursor(value);
}

void TXMLGrid::SetMeta(const std::vector<AnsiString>& lines) {
  meta_ = lines;
  metaFieldsValid_ = false;
  ApplyMeta();
}

void TXMLGrid::SetMeta(const AnsiString& text) {
  std::vector<AnsiString> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    AnsiString line = text.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == AnsiString::npos) break;
    start = end + 1;
  }
  SetMeta(lines);
}

void TXMLGrid::SetNewMeta(const std::vector<AnsiString>& lines) {
  newMeta_ = lines;
  if (fixedRows_ == 2) ApplyNewMeta();
}

void TXMLGrid::SetFilter(const AnsiString& value) {
  if (value == filter_) return;
  filter_ = value;
  filtered_ = false;
}

void TXMLGrid::SetFiltered(bool value) {
  filtered_ = value;
  if (value) {
    SortRecords(SortColumn);
    Empty = IsEmpty();
  }
}

void TXMLGrid::SetShowTitle(bool value) {
  showTitle_ = value;
  FirstDataRow = value ? fixedRows_ : 0;
  InnerGrid->horizontalHeader()->setVisible(value);
  InnerGrid->horizontalHeader()->setFixedHeight(value ? defaultRowHeight_ * fixedRows_ : 0);
  RepaintAll();
}
