// Printing of the deal and contract confirmations from the spreadsheet templates in the base
// folder's pattern/ folder: a query window gathers the deal's fields into a list of texts in a
// fixed order, and PrintExcelReport fills the template's cells from them, prints its active
// sheet and tells the user the outcome in a message box.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "AnsiString.h"
#include "excel.h"

// One entry of a cell map: the value of index goes into the cell at row and column (1-based).
struct ExcelCell {
  int row;
  int column;
  int index;
};
using ExcelCellMap = std::vector<ExcelCell>;

// The cell maps of the templates.
const ExcelCellMap& TpshgcjdCells();  // "tpshgcjd.xls", 26 values
const ExcelCellMap& YdyxqcjdCells();  // "ydyxqcjd.xls", indexes 0 to 12 (10 not written)
const ExcelCellMap& AbscjdCells();    // "abscjd.xls", 33 values (2 not written)
const ExcelCellMap& CdsCells();       // "cds.xls", 74 values
const ExcelCellMap& CdxCells();       // "cdx.xls", 74 values (53 to 56 not written)

// Fills the template's cells from values and prints it. Every outcome is told in a message box
// (without a printer: where the PDF of the sheet was kept); a template name without a map ends
// silently.
void PrintExcelReport(const AnsiString& templatePath, const std::vector<AnsiString>& values);

// The part of path after its last separator (the whole path when it has none). Backslash and
// slash both separate; the trail byte of a double-byte character is never taken for one.
AnsiString FileNameOf(const AnsiString& path);

// Each prints the stored template with the stored values through its own map.
void FillTpshgcjd();
void FillYdyxqcjd();
void FillAbscjd();
void FillCds();
void FillCdx();

// Where a print that no printer took is kept as a PDF: the folder data/ of the data path.
AnsiString PrintKeepFolder();

// Starts the spreadsheet program for one print; raises (or returns null) when it cannot.
using ExcelStarter = std::function<std::unique_ptr<excel::Application>()>;
// Replaces the starter and returns the previous one; null restores the LibreOffice back end.
ExcelStarter SetExcelStarter(ExcelStarter starter);
