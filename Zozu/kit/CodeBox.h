// The drop-down list of a code box (an editable list of entries such as "019001  24国债01")
// while the trader types a code: the keys go on into the box's edit, the list shows the entries
// that begin with the text typed and follows it, Enter taking its first entry unless the trader
// moved to another; an entry taken from it (Enter, a click) becomes the box's chosen entry.
#pragma once

class QComboBox;

// Drops the list down for the text as it stands (a box without an edit drops its own list down).
// The first call makes the list of the box.
void DropDownCodeList(QComboBox* box);

// A code typed in full is taken as if its entry were picked: when the box's text is the whole of
// exactly one entry, or the code an entry begins with before its blank, and that entry is not the
// chosen one, it becomes the chosen one (its text in the box, its change handler run, the dropped
// list closed), with what the entry adds to the code selected, so that keys typed on replace it.
// Returns whether it chose an entry.
bool TakeTypedCode(QComboBox* box);
