// The OK button of an entry takes the focus before its commit runs, as a click of the mouse
// gives it: committing with Alt+O then leaves the field being typed in through its exit
// handler first, so that what that field derives (a rate, an amount, an interest) is in place
// before the checks and the request, whichever way the trader commits.
#pragma once

class TbaseForm;

void CommitLeavesField(TbaseForm* form);
