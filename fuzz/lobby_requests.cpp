// The lobby's requests over any query text: the input's first byte picks
// the road, the rest is its query. Whatever is stored must keep the list's
// lines whole: six fields, no stray line break.

#include "../tools/LobbyService.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const kPaths[] = {"/post_game",   "/talk_post", "/chat_post",    "/delete_post",
                                         "/delete_talk", "/get_list",  "/post_results", "/commanders"};
    lobby::Lobby state;
    size_t at = 0;
    while (at + 2 <= size)
    {
        const char* path = kPaths[data[at] % 8];
        const size_t length = data[at + 1] < size - at - 2 ? data[at + 1] : size - at - 2;
        state.Handle(path, std::string(reinterpret_cast<const char*>(data + at + 2), length));
        at += 2 + length;
    }
    const std::string list = state.Handle("/get_list", "").body;
    size_t lineStart = 0;
    while (lineStart < list.size())
    {
        const size_t lineEnd = list.find('\n', lineStart);
        const std::string line = list.substr(lineStart, lineEnd - lineStart);
        size_t bars = 0;
        for (char c : line)
            bars += c == '|';
        if (bars != 6 || line.find('\r') != std::string::npos)
            __builtin_trap();
        lineStart = lineEnd + 1;
    }
    return 0;
}
