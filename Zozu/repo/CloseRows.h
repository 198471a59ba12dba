// The rows of a tall entry set close, so that the whole form stands at its window's size in the
// terminal's font: a group keeps its side margins and holds its rows a few pixels under its
// caption and above its frame, the rows of a grid a little apart.
#pragma once

class QLayout;

void CloseRows(QLayout* layout, int between = 2);
