// Values of the shell that are settings rather than constants of the code. Each has the default
// the terminal has always used; Config.ini section [SETTINGS] may give another value.
#pragma once
#include "AnsiString.h"

struct TShellSettings {
  AnsiString CertPlaceholder = "1234";  // certificate password sent in private-network mode
  AnsiString DesKeyDefault = "8888";    // the server's key part when the login reply has none
  AnsiString ProxyKey = "qmvtpxrla";    // key of the stored proxy password
  int SslPort = 443;                    // the session's HTTPS port
  // The web pages of BFZX and AMBREL when the code tables name none.
  AnsiString NStarAddress = "http://127.0.0.1/largequotations.html";
  AnsiString PlatformAddress = "http://127.0.0.1/";
};
extern TShellSettings ShellSettings;

// Reads [SETTINGS] of the Config.ini in folder; missing keys keep their defaults.
void LoadShellSettings(const AnsiString& folder);
// The terminal's own version text.
AnsiString VersionText();
// The file name of the terminal's executable (the updater derives the setup program from it).
AnsiString ExecutableFileName();
// The full path of the terminal's executable.
AnsiString ExecutablePath();
