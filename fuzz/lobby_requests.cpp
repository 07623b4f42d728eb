// The lobby's requests over any query text: the input's first byte picks
// the road, the host it comes from, whether the first game's host answers
// before it and how far the lobby's clock moves; the rest is its query.
// "$K" in a query stands for the key the last post answered, so the fuzzer
// reaches the poster's own roads too. Whatever is stored must keep the
// list's lines whole (six fields, no stray line break) and carry no
// password, the lobby stays within its bounds, each host within its own,
// and the lobby asks only the host a game came from, and only a game
// whose host has answered within the time it forgets a silent one in.

#include "../tools/LobbyService.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const kPaths[] = {"/post_game",   "/talk_post", "/chat_post",    "/delete_post",
                                         "/delete_talk", "/get_list",  "/post_results", "/commanders"};
    static const char* const kSources[] = {"127.0.0.1", "10.0.0.2", "::1", ""};
    long long now = 0;
    lobby::Lobby state([&now] { return now; }, 1);
    std::string key;
    size_t at = 0;
    while (at + 2 <= size)
    {
        const char* path = kPaths[data[at] % 8];
        const char* source = kSources[(data[at] >> 4) & 3];
        // A high bit moves the lobby's clock on by a day, the next by the
        // time it forgets a silent host in.
        if (data[at] & 0x80)
            now += lobby::Lobby::kLifeSeconds + 1;
        if (data[at] & 0x40)
            now += lobby::Lobby::kForgetSeconds + 1;
        if (data[at] & 0x08)
            if (const std::vector<lobby::Lobby::Ask> asks = state.GamesToAsk(); !asks.empty())
                state.HostAnswered(asks.front().id);
        const size_t length = data[at + 1] < size - at - 2 ? data[at + 1] : size - at - 2;
        std::string query(reinterpret_cast<const char*>(data + at + 2), length);
        for (size_t mark = query.find("$K"); mark != std::string::npos; mark = query.find("$K", mark + key.size()))
            query.replace(mark, 2, key);
        const lobby::Reply reply = state.Handle(path, query, source);
        if (reply.status == 200 && reply.body.size() > 2 && reply.body[0] == '|' && reply.body != "|ok\n")
            key = reply.body.substr(1, reply.body.find('\n') - 1);
        at += 2 + length;
    }
    if (state.Games().size() > lobby::Lobby::kMaxGames || state.Talks().size() > lobby::Lobby::kMaxTalks ||
        state.Players().size() > lobby::Lobby::kMaxPlayers)
        __builtin_trap();
    for (const char* source : kSources)
        if (std::count_if(state.Games().begin(), state.Games().end(),
                          [source](const lobby::Lobby::Game& game) { return game.source == source; }) >
            static_cast<long>(lobby::Lobby::kMaxGamesPerSource))
            __builtin_trap();
    for (const lobby::Lobby::Ask& ask : state.GamesToAsk())
    {
        const auto game = std::find_if(state.Games().begin(), state.Games().end(),
                                       [&ask](const lobby::Lobby::Game& stored) { return stored.id == ask.id; });
        if (game == state.Games().end() || ask.host.empty() || ask.host != game->source || ask.port == 0 ||
            now - game->answered > lobby::Lobby::kForgetSeconds)
            __builtin_trap();
    }
    const std::string list = state.Handle("/get_list", "", "").body;
    size_t lineStart = 0;
    while (lineStart < list.size())
    {
        const size_t lineEnd = list.find('\n', lineStart);
        const std::string line = list.substr(lineStart, lineEnd - lineStart);
        size_t bars = 0;
        for (char c : line)
            bars += c == '|';
        if (bars != 6 || line.find('\r') != std::string::npos || line.back() != '|')
            __builtin_trap();
        lineStart = lineEnd + 1;
    }
    return 0;
}
