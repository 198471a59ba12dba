/*
 * Loads two stylesheet texts from a resource folder into process-wide strings and hands them out
 * by reference. TGlobalRes fills the strings when constructed and empties them when destroyed, so
 * its lifetime bounds the time in which the accessors give text. ReadTextResource does the reading
 * and brings the line ends to CR LF.
 */
#include "GlobalRes.h"

#include <QDir>
#include <QFile>

#include "Exceptions.h"
#include "Messages.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

// Q_INIT_RESOURCE must not be used inside a namespace, so this function stands outside the unnamed
// one.
static void RegisterTresselResources() { Q_INIT_RESOURCE(Tressel); }

namespace {

// A local static is built on first use, so it is ready whatever the order in which global objects
// are constructed.
AnsiString& ChildrenText() {
  static AnsiString text;
  return text;
}

AnsiString& AttributeText() {
  static AnsiString text;
  return text;
}

// Lines end at CR LF, LF or CR; every line is closed by CR LF again.
AnsiString JoinLinesCrLf(const QByteArray& bytes) {
  AnsiString out;
  out.reserve(static_cast<size_t>(bytes.size()) + 64);
  const char* p = bytes.constData();
  const char* end = p + bytes.size();
  while (p < end) {
    const char* q = p;
    while (q < end && *q != '\r' && *q != '\n') ++q;
    out.append(p, q);
    // A last line without a break gets one too: "a\nb" becomes "a\r\nb\r\n", while empty input
    // stays empty.
    out += "\r\n";
    if (q < end && *q == '\r') {
      ++q;
      if (q < end && *q == '\n') ++q;
    } else if (q < end) {
      ++q;
    }
    p = q;
  }
  return out;
}

}  // namespace

QString TresselModule() {
  RegisterTresselResources();
  return u":/Tressel"_s;
}

AnsiString ReadTextResource(const QString& module, const AnsiString& name, const AnsiString& type) {
  if (module.isEmpty()) return AnsiString();
  QFile file(module + u'/' + FromGbk(type) + u'/' + FromGbk(name));
  if (!file.open(QIODevice::ReadOnly)) throw AppException("ReadTextResource: resource " + name + " not found!");
  return JoinLinesCrLf(file.readAll());
}

const AnsiString& XmlRebuilderByChildren() { return ChildrenText(); }
const AnsiString& XmlRebuilderByAttribute() { return AttributeText(); }

TGlobalRes::TGlobalRes() : TGlobalRes(TresselModule()) {}

TGlobalRes::TGlobalRes(const QString& module) {
  // Cleared before the folder is checked, so a missing module cannot leave texts of an earlier
  // instance in place.
  ChildrenText().clear();
  AttributeText().clear();
  if (module.isEmpty() || !QDir(module).exists()) return;  // no library: no sorting, no message
  try {
    ChildrenText() = ReadTextResource(module, "xmlRebuilderByChildren", "xsl");
    AttributeText() = ReadTextResource(module, "xmlRebuilderByAttribute", "xsl");
  } catch (const std::exception&) {
    CurrentMessageService().Show(nullptr, "load Tressel.dll error!", "error", MessageKind::Plain);
  }
}

// The texts belong to the process, not to the instance: destroying any instance empties them for
// all readers.
TGlobalRes::~TGlobalRes() {
  ChildrenText().clear();
  AttributeText().clear();
}
