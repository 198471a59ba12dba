// The script hook: hands a script text to the script runner that a caller of the login
// supplies. The terminal runs no script itself; its own login supplies no runner, so the text
// goes nowhere.
#pragma once

#include <QObject>

#include "AnsiString.h"

// The script runner: takes one zero-terminated text. Copied from the login parameters by the
// login step; empty unless a caller of the login gives one.
using TScriptCallback = void (*)(const char* script);
extern TScriptCallback ScriptCallback;

class TJavaScript : public QObject {
  Q_OBJECT
 public:
  explicit TJavaScript(QObject* owner = nullptr) : QObject(owner) {}
  // Calls the script runner once with the text (an empty script as an empty text); nothing
  // without a runner. Nothing comes back.
  void ExcuScript(const AnsiString& script);
};

// The process-wide instance, from program start to program end.
TJavaScript& JavaScript();
