#pragma once
// The arena lobby's rules, apart from any server: each request is a path
// and its query text, each answer a status and a body in the shapes the
// game reads (a first line "|value", list lines of six "|" fields). All is
// kept in memory. kdrlobby serves it over HTTP; the fuzz target feeds it
// any query.
//
// A value holding "|", CR or LF is refused (it would break the reply
// lines); so are requests that lack a field the road needs. Query values
// are decoded as a form is: "+" is a space, "%XX" a byte.
//
// The lobby holds no password: a game's list line carries an empty sixth
// field, and the game's host checks the password itself. What a post
// answers is its key: the game's identifier or the chat file's name joined
// to a token only the poster has seen ("17-9f3c..."), so only the poster
// can withdraw it, post its chat or post the host's results with it; the
// list shows the bare identifier. Every kind of record is bounded, games
// and talks expire after a day, and past a bound the oldest goes.
//
// A posted game is listed only while its host runs: the host's relay is
// asked every kAskMs what session it holds (our session protocol's Query,
// SessionRecord.h), and a game whose relay has not answered for
// kSilentSeconds is left out of the list and of the commanders page. A post
// counts as an answer, as the host posts only once its relay listens; so a
// game is listed at once, and leaves the list at most kSilentSeconds plus a
// second after its host ended, froze or lost its network. It is listed
// again when its relay answers again within kForgetSeconds; a game silent
// that long is forgotten, as if withdrawn, and no longer asked.
//
// The relay asked is at the host the post came from, on the port the
// posted address names: whoever can post makes the lobby connect only back
// to himself, and only while his game answers. The list still shows the
// address as posted. A source keeps at most kMaxGamesPerSource games; its
// oldest goes past that. Asking is the server's part (kdrlobby); these
// rules only name the games to ask and take the answers.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace lobby
{
// Decodes one query text into its fields; false when it is malformed (a
// "%" without two hex digits). A field without "=" has an empty value.
inline bool DecodeQuery(const std::string& raw, std::map<std::string, std::string>& fields)
{
    fields.clear();
    auto decode = [](const std::string& text, std::string& out) {
        out.clear();
        for (size_t i = 0; i < text.size(); ++i)
        {
            const char c = text[i];
            if (c == '+')
            {
                out += ' ';
            }
            else if (c == '%')
            {
                if (i + 2 >= text.size())
                    return false;
                auto hex = [](char h) -> int {
                    if (h >= '0' && h <= '9')
                        return h - '0';
                    if (h >= 'A' && h <= 'F')
                        return h - 'A' + 10;
                    if (h >= 'a' && h <= 'f')
                        return h - 'a' + 10;
                    return -1;
                };
                const int high = hex(text[i + 1]);
                const int low = hex(text[i + 2]);
                if (high < 0 || low < 0)
                    return false;
                out += static_cast<char>(high * 16 + low);
                i += 2;
            }
            else
            {
                out += c;
            }
        }
        return true;
    };
    size_t start = 0;
    while (start <= raw.size())
    {
        size_t end = raw.find('&', start);
        if (end == std::string::npos)
            end = raw.size();
        const std::string part = raw.substr(start, end - start);
        if (!part.empty())
        {
            const size_t eq = part.find('=');
            std::string name;
            std::string value;
            if (!decode(part.substr(0, eq), name) ||
                !decode(eq == std::string::npos ? std::string() : part.substr(eq + 1), value))
                return false;
            fields[name] = value;
        }
        start = end + 1;
    }
    return true;
}

// The default port of a host's relay, where a posted address names none.
constexpr unsigned short kDefaultRelayPort = 28740;

// "a.b.c.d:port" (or without the port) into its two parts; false when the
// port is no number of 1 to 65535 or the host part is empty.
inline bool SplitAddress(const std::string& address, std::string& host, unsigned short& port)
{
    const size_t colon = address.rfind(':');
    host = address.substr(0, colon);
    port = kDefaultRelayPort;
    if (colon != std::string::npos)
    {
        const std::string digits = address.substr(colon + 1);
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const int value = std::stoi(digits);
        if (value < 1 || value > 65535)
            return false;
        port = static_cast<unsigned short>(value);
    }
    return !host.empty();
}

// What a relay is asked: a record of our session protocol, its 32-bit
// little-endian size, then the kind Query and an application id. Any id
// does: a relay answers every Query with an Info record, naming its
// session only to its own application, so an answer shows that the host
// runs without the lobby knowing the game's id.
inline std::string RelayQuery()
{
    constexpr unsigned char kQuery = 2;
    constexpr int kAppIdSize = 16;
    std::string record(4, '\0');
    record[0] = static_cast<char>(1 + kAppIdSize);
    record += static_cast<char>(kQuery);
    record += std::string(kAppIdSize, '\0');
    return record;
}

// What the bytes a relay sent so far say: not yet whole, its Info record
// (the host runs), or something else (no relay of ours answers there). A
// beat (the kind Alive, with no body) before the answer is passed over.
enum class RelayAnswer
{
    Incomplete,
    Info,
    Other
};

inline RelayAnswer ReadRelayAnswer(const std::string& bytes)
{
    constexpr unsigned char kInfo = 3;
    constexpr unsigned char kAlive = 13;
    constexpr size_t kMaxRecord = 65536;
    size_t at = 0;
    while (bytes.size() - at >= 5)
    {
        size_t size = 0;
        for (int i = 3; i >= 0; --i)
            size = (size << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
        const unsigned char kind = static_cast<unsigned char>(bytes[at + 4]);
        if (size == 0 || size > kMaxRecord || (kind != kInfo && kind != kAlive) || (kind == kAlive && size != 1))
            return RelayAnswer::Other;
        if (kind == kInfo)
            return bytes.size() - at - 4 >= size ? RelayAnswer::Info : RelayAnswer::Incomplete;
        at += 4 + size;
        // A relay answers at once: a stream of beats is no answer.
        if (at > kMaxRecord)
            return RelayAnswer::Other;
    }
    return RelayAnswer::Incomplete;
}

struct Reply
{
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
};

class Lobby
{
public:
    struct Game
    {
        std::string id;
        std::string token;
        std::string host;
        std::string mission;
        std::string address;
        // Where its relay is asked: the poster's host, the posted port; an
        // empty host when the posted address names no port of ours.
        std::string source;
        std::string askHost;
        unsigned short askPort = 0;
        bool password = false;
        long long posted = 0;    // seconds of the lobby's clock
        long long answered = 0;  // when its host last answered, or posted
    };
    struct Talk
    {
        std::string file;  // with its token
        std::string address;
        std::string server;
        std::string mission;
        std::vector<std::string> chat;
        long long posted = 0;
    };
    struct Player
    {
        int wins = 0;
        int losses = 0;
        long long updated = 0;
    };

    static constexpr size_t kMaxGames = 200;
    static constexpr size_t kMaxTalks = 200;
    static constexpr size_t kMaxPlayers = 5000;
    // Posted keys kept for results, after their game has left the list.
    static constexpr size_t kMaxKeys = 1000;
    static constexpr long long kLifeSeconds = 24 * 60 * 60;
    // How often each game's relay is asked, how long an answer may take,
    // and how long a host may be silent before its game is not listed.
    static constexpr int kAskMs = 1000;
    static constexpr int kAnswerMs = 1000;
    static constexpr long long kSilentSeconds = 4;
    // A host silent this long has gone: its game is forgotten.
    static constexpr long long kForgetSeconds = 15;
    // The games one host may have stored at once.
    static constexpr size_t kMaxGamesPerSource = 8;

    // One relay to ask, for the game of that identifier.
    struct Ask
    {
        std::string id;
        std::string host;
        unsigned short port = 0;
    };

    // The clock answers seconds; the seed makes the tokens (0: from the
    // system's random source).
    explicit Lobby(std::function<long long()> clock = {}, std::uint64_t seed = 0)
        : m_clock(clock ? std::move(clock) : [] {
              return static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(
                                                std::chrono::steady_clock::now().time_since_epoch())
                                                .count());
          }),
          m_random(seed != 0 ? seed : std::random_device()())
    {
    }

    // `source` is the host the request came from, as an address text.
    Reply Handle(const std::string& path, const std::string& rawQuery, const std::string& source)
    {
        std::map<std::string, std::string> q;
        if (!DecodeQuery(rawQuery, q))
            return Refuse("malformed query");
        Expire();
        for (const auto& [name, value] : q)
            if (value.find_first_of("|\r\n") != std::string::npos || name.find_first_of("|\r\n") != std::string::npos)
                return Refuse("a value may not hold '|', CR or LF");
        if (path == "/post_game")
            return PostGame(q, source);
        if (path == "/talk_post")
            return TalkPost(q);
        if (path == "/chat_post")
            return ChatPost(q);
        if (path == "/delete_post")
            return DeletePost(q);
        if (path == "/delete_talk")
            return DeleteTalk(q);
        if (path == "/get_list")
            return GetList();
        if (path == "/post_results")
            return PostResults(q);
        if (path == "/commanders")
            return Commanders();
        Reply reply;
        reply.status = 404;
        reply.body = "no such request\n";
        return reply;
    }

    const std::vector<Game>& Games() const { return m_games; }

    // The relay of every stored game that may still answer.
    std::vector<Ask> GamesToAsk()
    {
        Expire();
        std::vector<Ask> asks;
        for (const Game& game : m_games)
            if (!game.askHost.empty())
                asks.push_back(Ask{game.id, game.askHost, game.askPort});
        return asks;
    }
    // The relay of that game answered; nothing when the game is gone.
    void HostAnswered(const std::string& id)
    {
        for (Game& game : m_games)
            if (game.id == id)
                game.answered = m_clock();
    }
    bool IsListed(const Game& game) const { return m_clock() - game.answered <= kSilentSeconds; }
    const std::vector<Talk>& Talks() const { return m_talks; }
    const std::map<std::string, Player>& Players() const { return m_players; }

private:
    static Reply Refuse(const char* why, int status = 400)
    {
        Reply reply;
        reply.status = status;
        reply.body = std::string("refused: ") + why + "\n";
        return reply;
    }
    static constexpr int kForbidden = 403;

    std::string NewToken()
    {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(m_random()));
        return text;
    }

    // A key "id-token" with the suffix given ("" for none); false when the
    // text is no such key.
    static bool SplitKey(std::string key, const std::string& suffix, std::string& id, std::string& token)
    {
        if (!suffix.empty())
        {
            if (key.size() <= suffix.size() || key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0)
                return false;
            key.resize(key.size() - suffix.size());
        }
        const size_t dash = key.find('-');
        if (dash == std::string::npos || dash == 0 || dash + 1 == key.size())
            return false;
        id = key.substr(0, dash);
        token = key.substr(dash + 1);
        return true;
    }

    void Expire()
    {
        const long long now = m_clock();
        std::erase_if(m_games, [now](const Game& game)
                      { return now - game.posted > kLifeSeconds || now - game.answered > kForgetSeconds; });
        std::erase_if(m_talks, [now](const Talk& talk) { return now - talk.posted > kLifeSeconds; });
    }
    static bool Has(const std::map<std::string, std::string>& q, const char* name)
    {
        const auto it = q.find(name);
        return it != q.end() && !it->second.empty();
    }
    static std::string Html(const std::string& text)
    {
        std::string out;
        for (char c : text)
        {
            switch (c)
            {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
            }
        }
        return out;
    }

    Reply PostGame(const std::map<std::string, std::string>& q, const std::string& source)
    {
        if (!Has(q, "name") || !Has(q, "file") || !Has(q, "ip") || !Has(q, "pass"))
            return Refuse("post_game needs name, file, pass and ip");
        Game game;
        game.id = std::to_string(++m_nNextId);
        game.token = NewToken();
        game.host = q.at("name");
        game.mission = q.at("file");
        game.address = q.at("ip");
        game.password = q.at("pass") == "yes";
        game.source = source;
        std::string postedHost;
        if (!source.empty() && SplitAddress(game.address, postedHost, game.askPort))
            game.askHost = source;
        game.posted = m_clock();
        game.answered = game.posted;
        const auto fromSource = [&source](const Game& stored) { return stored.source == source; };
        if (static_cast<size_t>(std::count_if(m_games.begin(), m_games.end(), fromSource)) >= kMaxGamesPerSource)
            m_games.erase(std::find_if(m_games.begin(), m_games.end(), fromSource));
        if (m_games.size() >= kMaxGames)
            m_games.erase(m_games.begin());
        m_games.push_back(game);
        if (m_keys.size() >= kMaxKeys)
            m_keys.erase(m_keys.begin());
        m_keys.push_back(game);
        Touch(game.host);
        return Reply{200, "|" + game.id + "-" + game.token + "\n"};
    }

    Reply TalkPost(const std::map<std::string, std::string>& q)
    {
        if (!Has(q, "server"))
            return Refuse("talk_post needs server");
        Talk talk;
        talk.file = "talk" + std::to_string(++m_nNextId) + "-" + NewToken() + ".txt";
        talk.address = q.count("ip") ? q.at("ip") : "";
        talk.server = q.at("server");
        talk.mission = q.count("mission") ? q.at("mission") : "";
        talk.posted = m_clock();
        if (m_talks.size() >= kMaxTalks)
            m_talks.erase(m_talks.begin());
        m_talks.push_back(talk);
        return Reply{200, "|" + talk.file + "\n"};
    }

    Reply ChatPost(const std::map<std::string, std::string>& q)
    {
        if (!Has(q, "file") || !q.count("message"))
            return Refuse("chat_post needs file and message");
        if (q.at("message").size() > kMaxChatLine)
            return Refuse("a chat line that long");
        for (Talk& talk : m_talks)
            if (talk.file == q.at("file"))
            {
                if (talk.chat.size() < kMaxChatLines)
                    talk.chat.push_back(q.at("message"));
                return Reply{200, "|ok\n"};
            }
        return Refuse("no such chat");
    }

    Reply DeletePost(const std::map<std::string, std::string>& q)
    {
        if (!Has(q, "file"))
            return Refuse("delete_post needs file");
        std::string id;
        std::string token;
        if (!SplitKey(q.at("file"), ".gam", id, token))
            return Refuse("delete_post needs the key its post answered", kForbidden);
        for (size_t i = 0; i < m_games.size(); ++i)
            if (m_games[i].id == id)
            {
                if (m_games[i].token != token)
                    return Refuse("not the poster's key", kForbidden);
                m_games.erase(m_games.begin() + static_cast<long>(i));
                break;
            }
        return Reply{200, "|ok\n"};
    }

    Reply DeleteTalk(const std::map<std::string, std::string>& q)
    {
        if (!Has(q, "file"))
            return Refuse("delete_talk needs file");
        for (size_t i = 0; i < m_talks.size(); ++i)
            if (m_talks[i].file == q.at("file"))
            {
                m_talks.erase(m_talks.begin() + static_cast<long>(i));
                break;
            }
        return Reply{200, "|ok\n"};
    }

    Reply GetList() const
    {
        Reply reply;
        for (const Game& game : m_games)
            if (IsListed(game))
                reply.body += "|" + game.id + "|" + game.host + "|" + game.mission + "|" + game.address + "|" +
                              (game.password ? "yes" : "no") + "|\n";
        return reply;
    }

    Reply PostResults(const std::map<std::string, std::string>& q)
    {
        if (!Has(q, "screen_name") || !Has(q, "wins") || !Has(q, "losses") || !Has(q, "file"))
            return Refuse("post_results needs screen_name, wins, losses and file");
        int wins = 0;
        int losses = 0;
        if (!Count(q.at("wins"), wins) || !Count(q.at("losses"), losses))
            return Refuse("wins and losses are counts");
        // A host's totals, with the key of a game that host posted. The
        // latest stand: a game whose end was settled late posts its totals
        // again, corrected.
        std::string id;
        std::string token;
        if (!SplitKey(q.at("file"), ".gam", id, token))
            return Refuse("post_results needs the key of the host's post", kForbidden);
        Game* pPost = nullptr;
        for (Game& game : m_keys)
            if (game.id == id && game.token == token && game.host == q.at("screen_name"))
                pPost = &game;
        if (pPost == nullptr)
            return Refuse("not a post of this player's", kForbidden);
        Player& player = Touch(q.at("screen_name"));
        player.wins = wins;
        player.losses = losses;
        return Reply{200, "|ok\n"};
    }

    static bool Count(const std::string& text, int& value)
    {
        if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
            return false;
        value = std::stoi(text);
        return true;
    }

    Reply Commanders() const
    {
        Reply reply;
        reply.contentType = "text/html";
        std::string& b = reply.body;
        b = "<html><head><title>KDR Commanders</title></head><body>\n<h1>KDR Commanders</h1>\n";
        b += "<table border=1><tr><th>Commander</th><th>Wins</th><th>Losses</th></tr>\n";
        for (const auto& [name, player] : m_players)
            b += "<tr><td>" + Html(name) + "</td><td>" + std::to_string(player.wins) + "</td><td>" +
                 std::to_string(player.losses) + "</td></tr>\n";
        b += "</table>\n<h2>Games waiting</h2>\n<ul>\n";
        for (const Game& game : m_games)
            if (IsListed(game))
                b += "<li>" + Html(game.host) + ": " + Html(game.mission) + (game.password ? " (password)" : "") +
                     "</li>\n";
        b += "</ul>\n<h2>Games in progress</h2>\n<ul>\n";
        for (const Talk& talk : m_talks)
        {
            b += "<li>" + Html(talk.server) + ": " + Html(talk.mission) + "<ul>\n";
            for (const std::string& line : talk.chat)
                b += "<li>" + Html(line) + "</li>\n";
            b += "</ul></li>\n";
        }
        b += "</ul>\n</body></html>\n";
        return reply;
    }

    // The player's record, made when new; the one longest unchanged makes
    // way when the lobby holds as many as it keeps.
    Player& Touch(const std::string& name)
    {
        if (m_players.find(name) == m_players.end() && m_players.size() >= kMaxPlayers)
        {
            auto oldest = m_players.begin();
            for (auto it = m_players.begin(); it != m_players.end(); ++it)
                if (it->second.updated < oldest->second.updated)
                    oldest = it;
            m_players.erase(oldest);
        }
        Player& player = m_players[name];
        player.updated = m_clock();
        return player;
    }

    static constexpr size_t kMaxChatLines = 500;
    static constexpr size_t kMaxChatLine = 1024;
    std::function<long long()> m_clock;
    std::mt19937_64 m_random;
    std::vector<Game> m_games;
    std::vector<Game> m_keys;  // every post's key, the newest last
    std::vector<Talk> m_talks;
    std::map<std::string, Player> m_players;
    int m_nNextId = 0;
};

// The link file's arena lines for a lobby at the address.
inline std::string LinkLines(const std::string& base)
{
    return "[arena post game link]" + base + "/post_game\n" + "[arena talk post link]" + base + "/talk_post\n" +
           "[arena chat post link]" + base + "/chat_post\n" + "[arena delete post link]" + base + "/delete_post\n" +
           "[arena delete talk link]" + base + "/delete_talk\n" + "[arena get list link]" + base + "/get_list\n" +
           "[arena commanders list link]" + base + "/commanders\n" + "[arena post results link]" + base +
           "/post_results\n";
}
}  // namespace lobby
