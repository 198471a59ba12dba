/*
 * Loads the shell's settings from Config.ini into one global object, and supplies the version text
 * and the executable's name and path, the latter two converted to GBK.
 */
#include "ShellSettings.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "IniFile.h"
#include "gbk.h"

TShellSettings ShellSettings;

void LoadShellSettings(const AnsiString& folder) {
  // Starts from the struct's defaults, not from the current ShellSettings, so a repeated load
  // drops earlier values whose keys are gone.
  TShellSettings s;
  TIniFile ini(folder + "/Config.ini");
  s.CertPlaceholder = ini.ReadString("SETTINGS", "CertPlaceholder", s.CertPlaceholder);
  s.DesKeyDefault = ini.ReadString("SETTINGS", "DesKeyDefault", s.DesKeyDefault);
  s.ProxyKey = ini.ReadString("SETTINGS", "ProxyKey", s.ProxyKey);
  s.SslPort = ini.ReadInteger("SETTINGS", "SslPort", s.SslPort);
  s.NStarAddress = ini.ReadString("SETTINGS", "NStarAddress", s.NStarAddress);
  s.PlatformAddress = ini.ReadString("SETTINGS", "PlatformAddress", s.PlatformAddress);
  // Assigned last, so the global changes only after every key has been read.
  ShellSettings = s;
}

AnsiString VersionText() { return ZOZU_VERSION_TEXT; }

AnsiString ExecutablePath() { return ToGbk(QCoreApplication::applicationFilePath()); }

AnsiString ExecutableFileName() { return ToGbk(QFileInfo(QCoreApplication::applicationFilePath()).fileName()); }
