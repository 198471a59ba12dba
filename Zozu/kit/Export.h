// Exports to CSV files: the rows of a grid through the grid's writer, or a list of record texts
// laid out by a grid's columns. The file name comes from a save dialog; an existing file is
// overwritten only after the question; the written file is opened with the desktop's program.
#pragma once

#include <functional>
#include <vector>

#include "AnsiString.h"
#include "XmlGrid.h"

class QWidget;

// The save dialog of an export window.
class TSaveDialog {
 public:
  virtual ~TSaveDialog() = default;
  AnsiString InitialDir, FileName, Filter, DefaultExt;
  bool NoChangeDir = false;
  // Asks for the file; false when cancelled. FileName holds the choice.
  virtual bool Execute(QWidget* owner);
};

struct GridField {
  EValueType ValueType;
  AnsiString FieldName;
};

AnsiString EnsureCsvExtension(const AnsiString& fileName);
AnsiString GridColumnCaption(const TXMLGrid* grid, const AnsiString& field);
std::vector<GridField> GridExportFields(const TXMLGrid* grid);

// Writes the file whole or not at all: the lines go to a temporary file beside it, which takes
// the name only when every line was written. Raises AppException on a failure.
void WriteRecordsCsv(const AnsiString& file, const std::vector<AnsiString>& records, const TXMLGrid* grid);

void ExportGridToCsv(QWidget* owner, TXMLGrid* grid, TSaveDialog* dialog, const AnsiString& name);
void ExportRecordsToCsv(QWidget* owner, TSaveDialog* dialog, const TXMLGrid* grid, const AnsiString& name,
                        std::vector<AnsiString> records);

// How a written file is opened (the desktop's default program); tests replace it.
using TFileOpener = std::function<void(const AnsiString& file)>;
TFileOpener SetFileOpener(TFileOpener opener);
// Opens the file in the desktop's program for it. A file that no program opens (no opener, or
// the opener reports a failure) is said in the warning box, once the opener has ended.
void OpenWithDesktop(const AnsiString& file);
