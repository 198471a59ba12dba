// Windows owned by the window they belong to. The window system keeps an owned window above its
// owner and raises it with its owner; a box owned by a window raises that window with it. No
// window of the program stays above every window of the desktop.
//
// The desk is the main window and the windows that live as long as it (the resident windows),
// which the main window owns. A window the trader opens from the menu, a tool button, a lamp, a
// push or any window of the desk belongs to the desk as a whole: the window system keeps it above
// the main window and above every resident window, whatever the trader does with them (brings one
// forward, hides and shows it, minimises it), and it is minimised alone. Boxes, choosers and the
// windows opened from a trader's window belong to that window and stand above it.
#pragma once

class QWidget;

// The main window of the desk (null: none; the windows then belong to the window they are opened
// from).
void SetDeskWindow(QWidget* main);
QWidget* DeskWindow();
// Makes w a window of the desk: owned by the desk's main window, which the window system keeps it
// just above, beneath the trader's windows.
void KeepOnDesk(QWidget* w);
// Makes w a resident window that stands as a window of the trader's: owned by the desk's main
// window, above it and above the other resident windows, in front when it is shown or clicked,
// and minimised alone or with the main window. The windows opened from it belong to the desk.
void KeepAboveDesk(QWidget* w);
// Whether w is the desk's main window or one of its resident windows.
bool OnDesk(const QWidget* w);
// Whether w is a resident window that stands above the desk (KeepAboveDesk).
bool AboveDesk(const QWidget* w);

// The window a new window belongs to when its maker names none: a window shown modally that it is
// opened from (the only window the trader can work in then), else the desk's main window once it
// is shown, else the window it is opened from.
QWidget* OwnerOfNewWindow();

// The window that owns the top-level window w (the window system keeps w above it), if any.
QWidget* OwnerWindow(const QWidget* w);

// The window whose widget tree a window owned by owner joins: owner's top-level window when it is
// on the desk or stands on no window of the desk, else the desk window its owners stand on. A
// window made there names its owner with NameOwnerWindow.
QWidget* HomeFor(QWidget* owner);
void NameOwnerWindow(QWidget* w, QWidget* owner);

// Makes the top-level window w one owned by owner's top-level window (a window that has an owner
// keeps it), a window the window system keeps above its owner, with its own title-bar buttons,
// and never one that stays above every window. A window shown stays shown.
void OwnWindow(QWidget* w, QWidget* owner);

// Before a window is freed, the windows it owns pass to its own owner, so that they stay open
// and stay above the windows they stood above. Each window passes once, with what it owns; a
// window that names its owner passes where it stands, neither hidden nor restyled.
void HandOverOwnedWindows(QWidget* w);

// Brings the window in front of the program's others and gives it the keyboard: restored when it
// is an icon, shown when it is hidden, as a trader who asks again for a window that is open.
void BringWindowForward(QWidget* w);
