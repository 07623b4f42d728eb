#pragma once
// A watch over every key press of the program, whichever of its windows
// has the keyboard focus (a modeless dialog, the map, a menu): the watcher
// hears of the press first and the key then goes on as usual. What a hover
// window needs to hide itself at any key.
//
// Watchers are called on the user-interface thread, in the order they were
// added; a watcher may remove itself (or another) while it is called.
//
// This header is free of Qt.

#include "platform/core/Types.h"

#include <functional>

using KeyWatcher = std::function<void(UINT nVirtualKey)>;

// Answers the watch's id (never 0).
int AddKeyWatch(KeyWatcher watcher);
void RemoveKeyWatch(int nId);
