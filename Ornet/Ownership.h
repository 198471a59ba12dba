// Windows owned by the window they are opened from. The window system keeps an owned window
// above its owner and raises it with its owner; a box owned by a window raises that window with
// it. So the trader's windows stand in the order he brought them forward, and no window of the
// program stays above all the others.
#pragma once

class QWidget;

// Makes the top-level window w one owned by owner's top-level window (a window that has an owner
// keeps it), a window the window system keeps above its owner, with its own title-bar buttons,
// and never one that stays above every window. A window shown stays shown.
void OwnWindow(QWidget* w, QWidget* owner);

// Before a window is freed, the windows it owns pass to its own owner, so that they stay open
// and stay above the windows they stood above.
void HandOverOwnedWindows(QWidget* w);

// Brings the window in front of the program's others and gives it the keyboard: restored when it
// is an icon, shown when it is hidden, as a trader who asks again for a window that is open.
void BringWindowForward(QWidget* w);
