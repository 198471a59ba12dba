// A declaration sent from a record: the listed fields' values joined with "~" in msg, the
// command number alone in cmd, behind the client's wait window.
#pragma once

#include <vector>

#include "AnsiString.h"

class THttpClient;

void SubmitRecord(THttpClient* client, const AnsiString& record, const AnsiString& path, AnsiString& result,
                  int number, const std::vector<AnsiString>& fields);

// A declaration text sent as it stands: msg the text, cmd the command number, behind the
// client's wait window; a failure raises.
void SubmitText(THttpClient* client, const AnsiString& text, const AnsiString& path, int number);
