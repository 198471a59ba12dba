// Conversion between the system's GBK text and Qt's strings, at the widget boundary only.
#pragma once

#include <QString>

#include "AnsiString.h"

QString FromGbk(const AnsiString& text);
AnsiString ToGbk(const QString& text);
