// Small system services of the common library: the local hardware address, saving a text
// file, pictures of the resource library, splitting a comma list, the upper-case letter test
// and the log.
#pragma once

#include <QString>

#include <vector>

#include "AnsiString.h"

struct ifaddrs;
class QImage;

// The hardware address of the interface that carries the host's own address, as six groups
// of two upper-case hexadecimal digits joined by ":" (00:1A:2B:3C:4D:5E); "NO MAC!" when the
// host has no address, the address is on no interface, or that interface has no hardware
// address (the loopback interface among them).
AnsiString GetLocalMacAddress();
// The same for a given IPv4 address (network order) and interface list (getifaddrs).
AnsiString MacAddressOf(unsigned int ipv4, const ifaddrs* interfaces);

// Writes text to fileName as lines closed by CR LF, replacing the file; without replace the
// file's current lines come first. Raises AppException "存文件失败!" on any failure.
void SaveTextFile(const AnsiString& fileName, const AnsiString& text, bool replace);

// Loads the picture resource name of type type of module into bitmap; an empty module leaves
// it unchanged. A missing resource raises AppException.
void LoadBitmapResource(const QString& module, QImage& bitmap, const AnsiString& name, const AnsiString& type);

// Cuts text at every separator: every part but the last trimmed of blanks and control
// characters, the last one as it stands (even when empty).
void SplitText(const AnsiString& text, char separator, std::vector<AnsiString>& list);

// Whether the character that c points to is one of the letters "A" to "Z" (false for none).
bool IsUpperCaseLetter(const char* c);

// Appends line as it is given (GBK), closed by CR LF, to log.txt in the base folder (the
// current folder while that is not set). A log that cannot be opened drops the line; never raises.
void WriteLog(const AnsiString& line);
// The same with the local time in front of the line.
void WriteLogLine(const AnsiString& line);
