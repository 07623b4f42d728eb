// The arena's replies as the game reads them: any body as the game list
// (each line a posted game or skipped) and its first line as the reply of
// a post (the value after the first "|").

#include "FuzzSupport.h"
#include "net/MultiplayerDialogs.h"
#include "net/MultiplayerSession.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Setup();
    const CString body(reinterpret_cast<const char*>(data), static_cast<int>(size));
    int start = 0;
    while (start < body.GetLength())
    {
        int end = body.Find('\n', start);
        if (end < 0)
            end = body.GetLength();
        const CString line = body.Mid(start, end - start);
        CArenaGame game;
        if (CArenaGame::Parse(line, game) && game.Describe().Find("Player:  ") != 0)
            __builtin_trap();
        CString value;
        if (CMultiplayerSession::ReplyValue(line, value) && line.Find('|') < 0)
            __builtin_trap();
        start = end + 1;
    }
    return 0;
}
