#include "AdminCommon.h"

#include "HttpParameter.h"
#include "TextFields.h"
#include "Vesk.h"

AnsiString OwnTraderId() { return Trim(GetNthField(InitData.TraderInfo(), "~", 1)); }

AnsiString PasswordDigest(const AnsiString& text) {
  char out[64] = {};
  int length = sizeof out;
  ToMD5(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), out, &length);
  return AnsiString(out, 32);
}

void ClearPassword(AnsiString& text) {
  volatile char* p = text.data();
  for (size_t i = 0; i < text.size(); ++i) p[i] = 0;
  text.clear();
}
