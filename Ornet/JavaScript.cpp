/*
 * Passes script text to a replaceable callback, dropping it while none is set.
 */
#include "JavaScript.h"

TScriptCallback ScriptCallback = nullptr;

void TJavaScript::ExcuScript(const AnsiString& script) {
  if (ScriptCallback) ScriptCallback(script.c_str());
}

TJavaScript& JavaScript() {
  static TJavaScript instance;
  return instance;
}
