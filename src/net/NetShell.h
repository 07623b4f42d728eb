#pragma once
// Everything the multiplayer layer asks of the program around it, in one
// place: showing a message, showing one from a thread that is not the
// user-interface thread, waking that thread's loop when something has
// arrived, and reading the profile's multiplayer settings.
// Nothing else under net/ reaches outside the simulation.

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <atomic>
#include <memory>

// Shows a message box at once; call on the user-interface thread. A null
// caption is the application's name.
int NetShowMessage(const char* text, const char* caption, UINT type);
// Shows a message box on the user-interface thread from any thread. With a
// flag, the box shows only when the flag was still clear as it comes to be
// shown (it is set then): a notice the user-interface thread may show
// first, at once, shows once.
void NetPostMessage(const char* text, const char* caption, UINT type,
                    std::shared_ptr<std::atomic<bool>> pShown = nullptr);
// Messages posted so far and not yet shown are dropped: the multiplayer
// session they would tell of is gone, and the next one is not theirs.
void NetDropPostedMessages();
// A profile value; the default when no application runs.
int NetProfileInt(const char* section, const char* entry, int defaultValue);
CString NetProfileString(const char* section, const char* entry, const char* defaultValue);
// A modeless window of the session opens (+1) or closes (-1): it counts
// among the program's open modeless windows, which hold the map's edge
// scrolling off.
void NetHoldModeless(int nDelta);
// Something arrived that the user-interface thread reads (a message in a
// link's ring, the end of a link): the program's loop, which may be
// waiting for an event, comes round and reads it. Safe from any thread.
void NetWakeMainLoop();
