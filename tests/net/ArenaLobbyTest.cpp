// The arena lobby (kdrlobby) as a real process on loopback, asked by the
// session's own requests over HTTP; and the game's readers of its replies.

#include "net/MultiplayerDialogs.h"
#include "net/MultiplayerSession.h"
#include "net/PlaySession.h"
#include "platform/net/HttpGet.h"

#include "../../tools/LobbyService.h"

#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace
{
class Lobby : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::filesystem::path tool = std::filesystem::path(KDR_BINARY_DIR) / "kdrlobby";
        if (!std::filesystem::exists(tool))
            GTEST_SKIP() << "kdrlobby is not built";
        m_process.start(QString::fromStdString(tool.string()), {"--port", "0"});
        ASSERT_TRUE(m_process.waitForStarted(5000));
        // The link lines, then "port N".
        while (m_port == 0 && m_process.waitForReadyRead(5000))
            while (m_process.canReadLine())
            {
                const std::string line = m_process.readLine().trimmed().toStdString();
                if (line.rfind("port ", 0) == 0)
                    m_port = std::stoi(line.substr(5));
                else
                    m_links += line + "\n";
            }
        ASSERT_NE(0, m_port);
    }
    void TearDown() override
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    CString Link(const char* path) const
    {
        CString url;
        url.Format("http://127.0.0.1:%d/%s", m_port, path);
        return url;
    }
    std::string Get(const CString& url)
    {
        CString body;
        EXPECT_TRUE(HttpGet(url, body)) << url.GetString();
        return body.GetString();
    }

    QProcess m_process;
    int m_port = 0;
    std::string m_links;
};

TEST_F(Lobby, PostedGamesAreListedAndResultsShownOnTheCommandersPage)
{
    EXPECT_NE(std::string::npos, m_links.find("[arena get list link]http://127.0.0.1:"));
    const std::string reply = Get(CMultiplayerSession::ArenaUrl(
        Link("post_game"),
        {{"name", "alice"}, {"file", "demo.asc"}, {"pass", "yes"}, {"password", "pw"}, {"ip", "10.0.0.2:28740"}}));
    CString id;
    ASSERT_TRUE(CMultiplayerSession::ReplyValue(reply.c_str(), id));

    // The list, as any plain HTTP client sees it, carries no password and
    // not the poster's key.
    const std::string list = Get(Link("get_list"));
    EXPECT_EQ(std::string::npos, list.find("pw")) << list;
    EXPECT_EQ(std::string::npos, list.find(id.GetString())) << list;
    CArenaGame game;
    ASSERT_TRUE(CArenaGame::Parse(list.c_str(), game));
    EXPECT_STREQ("alice", game.host.GetString());
    EXPECT_STREQ("10.0.0.2:28740", game.address.GetString());
    EXPECT_TRUE(game.password.IsEmpty());
    EXPECT_STREQ("Player:  alice\t\tMission:  demo.asc\t\tPassword Required", game.Describe().GetString());

    // A chat line with the query's own separators reaches the lobby as typed.
    CString chat;
    ASSERT_TRUE(CMultiplayerSession::ReplyValue(
        Get(CMultiplayerSession::ArenaUrl(Link("talk_post"),
                                          {{"ip", "10.0.0.2"}, {"server", "alice"}, {"mission", "demo.asc"}}))
            .c_str(),
        chat));
    Get(CMultiplayerSession::ArenaUrl(Link("chat_post"), {{"file", chat}, {"message", "a&b=c+d?"}}));
    Get(CMultiplayerSession::ArenaUrl(Link("post_results"),
                                      {{"screen_name", "alice"}, {"wins", "0"}, {"losses", "1"}, {"file", id + ".gam"}}));
    const std::string page = Get(Link("commanders"));
    EXPECT_NE(std::string::npos, page.find("<li>a&amp;b=c+d?</li>")) << page;
    EXPECT_NE(std::string::npos, page.find("<td>alice</td><td>0</td><td>1</td>")) << page;

    // Withdrawn by its poster, the game leaves the list.
    Get(CMultiplayerSession::ArenaUrl(Link("delete_post"), {{"file", id + ".gam"}}));
    EXPECT_EQ("", Get(Link("get_list")));
}

// Only the poster, who alone has the key its post answered, may withdraw a
// post or a talk, post the talk's chat or the host's totals.
TEST_F(Lobby, WhatAPostAnsweredIsNeededToChangeIt)
{
    CString id;
    ASSERT_TRUE(CMultiplayerSession::ReplyValue(
        Get(Link("post_game?name=alice&file=demo.asc&pass=no&ip=10.0.0.2")).c_str(), id));
    CArenaGame game;
    ASSERT_TRUE(CArenaGame::Parse(Get(Link("get_list")).c_str(), game));
    const std::string listed = game.id.GetString();
    CString body;
    for (const std::string& file : {listed + ".gam", listed + "-0000000000000000.gam", std::string("x")})
        EXPECT_FALSE(HttpGet(Link(("delete_post?file=" + file).c_str()), body)) << file;
    EXPECT_NE(std::string::npos, Get(Link("get_list")).find("alice"));
    // Totals: not without the key, not for another name; a later post of
    // the poster's corrects them.
    const std::string results = "post_results?wins=5&losses=0&screen_name=";
    EXPECT_FALSE(HttpGet(Link((results + "alice").c_str()), body));
    EXPECT_FALSE(HttpGet(Link((results + "mallory&file=" + id.GetString() + ".gam").c_str()), body));
    EXPECT_TRUE(HttpGet(Link((results + "alice&file=" + id.GetString() + ".gam").c_str()), body));
    EXPECT_NE(std::string::npos, Get(Link("commanders")).find("<td>alice</td><td>5</td><td>0</td>"));
    EXPECT_TRUE(HttpGet(Link(("post_results?wins=4&losses=1&screen_name=alice&file=" + std::string(id.GetString()) +
                              ".gam")
                                 .c_str()),
                        body));
    EXPECT_NE(std::string::npos, Get(Link("commanders")).find("<td>alice</td><td>4</td><td>1</td>"));
    // A talk's chat file is its key.
    CString chat;
    ASSERT_TRUE(CMultiplayerSession::ReplyValue(Get(Link("talk_post?server=alice&mission=demo.asc")).c_str(), chat));
    EXPECT_FALSE(HttpGet(Link("chat_post?file=talk2.txt&message=spoof"), body));
    HttpGet(Link("delete_talk?file=talk2.txt"), body);
    EXPECT_NE(std::string::npos, Get(Link("commanders")).find("<li>alice: demo.asc<ul>"));
    EXPECT_TRUE(HttpGet(Link(("delete_post?file=" + std::string(id.GetString()) + ".gam").c_str()), body));
    EXPECT_EQ("", Get(Link("get_list")));
}

namespace
{
// A host that froze: its port takes connections (the system's backlog
// does) and never answers.
class CSilentPort
{
public:
    CSilentPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_fd, 64) != 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_nPort = ntohs(address.sin_port);
    }
    ~CSilentPort()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CSilentPort(const CSilentPort&) = delete;
    CSilentPort& operator=(const CSilentPort&) = delete;
    int Port() const { return m_nPort; }

private:
    int m_fd = -1;
    int m_nPort = 0;
};
}  // namespace

// A game is listed while its host runs: the lobby asks the relay at the
// posted address, and a game whose host ended, froze or never listened
// leaves the list within the lobby's stated time, measured from the end
// (or, for a host that never answered, from the post); one whose host
// answers stays listed however long it waits.
TEST_F(Lobby, AGameIsListedOnlyWhileItsHostAnswers)
{
    using Clock = std::chrono::steady_clock;
    // The host's own road: its relay listening, its player in it.
    CPlaySession host;
    host.PlayerName() = "alice";
    host.HostAddress() = ":0";
    host.SetHost(TRUE);
    ASSERT_TRUE(host.ConnectByAddress());
    CSilentPort frozen;
    ASSERT_NE(frozen.Port(), 0);
    // A port where nothing listens: taken and let go again.
    int nGonePort = 0;
    {
        CSilentPort gone;
        nGonePort = gone.Port();
    }
    const auto post = [&](const char* name, int nPort)
    {
        CString id;
        EXPECT_TRUE(CMultiplayerSession::ReplyValue(
            Get(CMultiplayerSession::ArenaUrl(Link("post_game"),
                                              {{"name", name},
                                               {"file", "demo.asc"},
                                               {"pass", "no"},
                                               {"ip", CString(("127.0.0.1:" + std::to_string(nPort)).c_str())}}))
                .c_str(),
            id));
    };
    const Clock::time_point posted = Clock::now();
    post("alice", host.GetHostPort());
    post("frozen", frozen.Port());
    post("gone", nGonePort);
    // The three at once: each post counts as its host's answer.
    std::string list = Get(Link("get_list"));
    for (const char* name : {"|alice|", "|frozen|", "|gone|"})
        EXPECT_NE(list.find(name), std::string::npos) << name << " in " << list;

    // The lobby's stated time, and what its own loop may take on a loaded
    // machine to read an answer that came just before the end.
    const auto stated = std::chrono::seconds(lobby::Lobby::kSilentSeconds + 1);
    const auto slack = std::chrono::seconds(2);
    // Asked until the name leaves the list; when it was last listed (the
    // time its request went) comes back.
    const auto lastListed = [&](const char* name, Clock::time_point since)
    {
        Clock::time_point last = since;
        while (Clock::now() - since < stated + slack + std::chrono::seconds(30))
        {
            const Clock::time_point asked = Clock::now();
            if (Get(Link("get_list")).find(name) == std::string::npos)
                break;
            last = asked;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return last;
    };
    EXPECT_LT(lastListed("|frozen|", posted) - posted, stated + slack);
    EXPECT_LT(lastListed("|gone|", posted) - posted, stated + slack);
    EXPECT_EQ(Get(Link("get_list")).find("|frozen|"), std::string::npos);
    EXPECT_EQ(Get(Link("get_list")).find("|gone|"), std::string::npos);

    // alice's host answers: listed still, twice the silent time after her
    // post, and on the commanders page.
    while (Clock::now() - posted < 2 * stated)
    {
        ASSERT_NE(Get(Link("get_list")).find("|alice|"), std::string::npos);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_NE(Get(Link("commanders")).find("<li>alice: demo.asc</li>"), std::string::npos);

    // Her program ends without withdrawing the post: the game leaves the
    // list and the page.
    host.Close();
    const Clock::time_point ended = Clock::now();
    EXPECT_LT(lastListed("|alice|", ended) - ended, stated + slack);
    EXPECT_EQ(Get(Link("get_list")), "");
    EXPECT_EQ(Get(Link("commanders")).find("<li>alice: demo.asc</li>"), std::string::npos);
}

namespace
{
// A port on one loopback address that takes every connection, counts it,
// says nothing and closes it: a silent host, or a third party's service.
class CCountingPort
{
public:
    CCountingPort(const char* address, int nPort)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(static_cast<uint16_t>(nPort));
        socklen_t length = sizeof where;
        if (m_fd < 0 || ::inet_pton(AF_INET, address, &where.sin_addr) != 1 ||
            ::bind(m_fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 || ::listen(m_fd, 64) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&where), &length) != 0)
            return;
        m_nPort = ntohs(where.sin_port);
        m_thread = std::thread(
            [this]
            {
                while (!m_bStop)
                {
                    pollfd waiting{m_fd, POLLIN, 0};
                    if (::poll(&waiting, 1, 50) <= 0)
                        continue;
                    const int connection = ::accept(m_fd, nullptr, nullptr);
                    if (connection < 0)
                        continue;
                    ++m_nAccepted;
                    ::close(connection);
                }
            });
    }
    ~CCountingPort()
    {
        m_bStop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CCountingPort(const CCountingPort&) = delete;
    CCountingPort& operator=(const CCountingPort&) = delete;
    int Port() const { return m_nPort; }
    int Accepted() const { return m_nAccepted; }

private:
    int m_fd = -1;
    int m_nPort = 0;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nAccepted{0};
    std::thread m_thread;
};
}  // namespace

// A post makes the lobby ask only the host it came from, on the port it
// names: never the address it names, a third party's. A host that keeps
// silent is asked once a second until the lobby's stated time and then
// no more: its game is forgotten.
TEST_F(Lobby, APostIsAskedForOnlyAtItsPostersHostAndNoLongerOnceItsHostIsSilentForTheStatedTime)
{
    using Clock = std::chrono::steady_clock;
    // The poster's own host, and on another address the same port.
    CCountingPort own("127.0.0.1", 0);
    ASSERT_NE(own.Port(), 0);
    CCountingPort elsewhere("127.0.0.2", own.Port());
    ASSERT_EQ(elsewhere.Port(), own.Port()) << "127.0.0.2 takes no listener on port " << own.Port();
    const Clock::time_point posted = Clock::now();
    const std::string address = "127.0.0.2:" + std::to_string(own.Port());
    Get(CMultiplayerSession::ArenaUrl(
        Link("post_game"), {{"name", "mallory"}, {"file", "demo.asc"}, {"pass", "no"}, {"ip", address.c_str()}}));
    // The list shows the address as posted.
    EXPECT_NE(Get(Link("get_list")).find("|mallory|demo.asc|" + address + "|"), std::string::npos);

    const auto stated = std::chrono::seconds(lobby::Lobby::kForgetSeconds);
    // What the lobby's loop may take on a loaded machine past the stated
    // time to forget the game.
    const auto slack = std::chrono::seconds(3);
    const auto deadline = posted + stated + slack + std::chrono::seconds(30);
    while (own.Accepted() == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_GT(own.Accepted(), 0) << "the poster's host was never asked";
    while (Clock::now() < posted + stated + slack)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Forgotten: a few asking periods more bring no connection.
    const int nAsked = own.Accepted();
    const Clock::time_point forgotten = Clock::now();
    while (Clock::now() - forgotten < 3 * std::chrono::milliseconds(lobby::Lobby::kAskMs))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(own.Accepted(), nAsked) << "the lobby still asks a host silent for " << lobby::Lobby::kForgetSeconds
                                      << " s";
    EXPECT_LE(nAsked, static_cast<int>((stated + slack) / std::chrono::milliseconds(lobby::Lobby::kAskMs)) + 1);
    EXPECT_EQ(elsewhere.Accepted(), 0) << "the lobby asked the address the post named";
    EXPECT_EQ(Get(Link("get_list")).find("|mallory|"), std::string::npos);
}

// One host may keep only so many games stored at once: past that, its
// oldest goes.
TEST_F(Lobby, EachHostKeepsOnlyItsBoundOfGamesItsOldestGoing)
{
    const auto post = [&](const std::string& name)
    {
        Get(CMultiplayerSession::ArenaUrl(
            Link("post_game"), {{"name", name.c_str()}, {"file", "demo.asc"}, {"pass", "no"}, {"ip", "10.0.0.2"}}));
    };
    const int nBound = static_cast<int>(lobby::Lobby::kMaxGamesPerSource);
    for (int i = 0; i < nBound + 2; ++i)
        post("p" + std::to_string(i));
    const std::string list = Get(Link("get_list"));
    for (int i = 0; i < nBound + 2; ++i)
        EXPECT_EQ(list.find("|p" + std::to_string(i) + "|") == std::string::npos, i < 2) << i << " in " << list;
}

TEST_F(Lobby, ValuesThatWouldBreakTheListAreRefused)
{
    CString body;
    EXPECT_FALSE(HttpGet(Link("post_game?name=a%7Cb&file=x.asc&pass=no&ip=1.2.3.4"), body));
    EXPECT_FALSE(HttpGet(Link("post_game?name=a%0Ab&file=x.asc&pass=no&ip=1.2.3.4"), body));
    EXPECT_EQ("", Get(Link("get_list")));
}

TEST(ArenaReplies, ListLinesAndReplyValues)
{
    struct Case
    {
        const char* line;
        bool parsed;
        const char* host;
    };
    const Case cases[] = {
        {"|1|alice|demo.asc|1.2.3.4:5|no|none", true, "alice"},
        {"1|alice|demo.asc|1.2.3.4:5|no|none\r", true, "alice"},
        {"||1|bob|demo.asc|1.2.3.4:5|yes|pw", true, "bob"},
        {"|1|alice|demo.asc|1.2.3.4:5|no", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases)
    {
        CArenaGame game;
        EXPECT_EQ(c.parsed, CArenaGame::Parse(c.line, game) != FALSE) << c.line;
        if (c.parsed)
        {
            EXPECT_STREQ(c.host, game.host.GetString());
        }
    }
    CString value;
    EXPECT_FALSE(CMultiplayerSession::ReplyValue("no bar here", value));
    ASSERT_TRUE(CMultiplayerSession::ReplyValue("|17|\r", value));
    EXPECT_STREQ("17", value.GetString());
}

TEST(ArenaReplies, EachValueIsEncodedBeforeItIsJoined)
{
    EXPECT_STREQ("http://h/x?name=a+b&message=a%26b%3Dc%2Bd%3F&ip=1.2.3.4%3A5",
                 CMultiplayerSession::ArenaUrl("http://h/x", {{"name", "a b"}, {"message", "a&b=c+d?"}, {"ip", "1.2.3.4:5"}})
                     .GetString());
}
}  // namespace
