/*
 * Recodes text through Qt's converters for GB18030, a superset of GBK, building a new converter
 * per call so no state carries over.
 */
#include "gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

QString FromGbk(const AnsiString& text) {
  QStringDecoder decoder("GB18030");
  return decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

AnsiString ToGbk(const QString& text) {
  QStringEncoder encoder("GB18030");
  QByteArray bytes = encoder.encode(text);
  return AnsiString(bytes.constData(), static_cast<size_t>(bytes.size()));
}
