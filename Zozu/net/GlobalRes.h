// Process resources read at start: the two record-set stylesheets of the resource library
// "Tressel". The library is our Qt resource tree under ":/Tressel" (resources/Tressel.qrc):
// a resource of name N and type T is the file <module>/<T>/<N>.
#pragma once

#include <QString>

#include "AnsiString.h"

// The resource library compiled into the program.
QString TresselModule();

// Reads the text resource name of type type from module as GBK lines, each closed by CR LF.
// An empty module gives the empty text; a missing resource raises AppException.
AnsiString ReadTextResource(const QString& module, const AnsiString& name, const AnsiString& type);

// The stylesheet texts, empty until TGlobalRes has read them.
const AnsiString& XmlRebuilderByChildren();
const AnsiString& XmlRebuilderByAttribute();

// Reads both stylesheet texts. A module that does not exist leaves both empty without a word;
// a missing resource shows "load Tressel.dll error!" once and keeps what was read before it.
// One instance lives from program start, before the main window, to program end.
class TGlobalRes {
 public:
  TGlobalRes();
  explicit TGlobalRes(const QString& module);
  ~TGlobalRes();
  TGlobalRes(const TGlobalRes&) = delete;
  TGlobalRes& operator=(const TGlobalRes&) = delete;
};
