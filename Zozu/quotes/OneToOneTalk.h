// The one-to-one talk with a quote's trader: the quote windows hand over the trader ID and the
// firm of a quote; the chat side, which owns the talks, registers what opens the talk window.
#pragma once

#include <functional>

#include "AnsiString.h"

using TOneToOneTalk = std::function<void(const AnsiString& traderId, const AnsiString& firm)>;

// Empty while no chat is running.
TOneToOneTalk& OneToOneTalk();
