// The repo windows' reading of the initial data's security list (part 10), every record cut
// with the width the list's records have.
#pragma once

#include <functional>
#include <vector>

#include "AnsiString.h"

// Field n (from 1) of the security list's record of code (part 10), trimmed; "" when unknown.
AnsiString RepoSecurityField(const AnsiString& code, int n);
// The securities of that list of status N or S whose product is none of leftOut, each as its
// code, two blanks and its short name (both trimmed), in the list's order.
std::vector<AnsiString> RepoSecurityEntries(const std::vector<AnsiString>& leftOut);
// The same for the products offered says yes to.
std::vector<AnsiString> RepoSecurityEntries(const std::function<bool(const AnsiString& product)>& offered);
