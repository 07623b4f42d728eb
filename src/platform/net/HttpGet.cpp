#include "platform/net/HttpGet.h"

#include "platform/net/NetLog.h"
#include "platform/net/NetThread.h"
#include "platform/net/TcpSocket.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

BOOL ParseHttpUrl(const CString& url, CString& host, int& port, CString& pathAndQuery)
{
    const std::string text = url.GetString();
    const std::string scheme = "http://";
    if (text.compare(0, scheme.size(), scheme) != 0)
        return FALSE;
    const size_t hostStart = scheme.size();
    const size_t pathStart = text.find_first_of("/?", hostStart);
    const std::string authority = text.substr(hostStart, pathStart == std::string::npos ? std::string::npos
                                                                                        : pathStart - hostStart);
    std::string path = pathStart == std::string::npos ? "/" : text.substr(pathStart);
    if (path[0] == '?')
        path = "/" + path;
    port = 80;
    std::string hostText = authority;
    const size_t colon = authority.find(':');
    if (colon != std::string::npos)
    {
        hostText = authority.substr(0, colon);
        const std::string portText = authority.substr(colon + 1);
        if (portText.empty() || portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos)
            return FALSE;
        port = std::stoi(portText);
        if (port < 1 || port > 65535)
            return FALSE;
    }
    if (hostText.empty() || path.find_first_of(" \r\n") != std::string::npos)
        return FALSE;
    host = hostText.c_str();
    pathAndQuery = path.c_str();
    return TRUE;
}

namespace
{
// The headers have ended and a Content-Length's worth of body follows.
bool WholeReply(const std::string& bytes)
{
    const size_t end = bytes.find("\r\n\r\n");
    if (end == std::string::npos)
        return false;
    std::string headers = bytes.substr(0, end);
    for (char& c : headers)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t field = headers.find("\r\ncontent-length:");
    if (field == std::string::npos)
        return false;
    size_t at = field + 17;
    while (at < headers.size() && headers[at] == ' ')
        ++at;
    size_t length = 0;
    bool digits = false;
    while (at < headers.size() && std::isdigit(static_cast<unsigned char>(headers[at])) && length < (1u << 30))
    {
        length = length * 10 + static_cast<size_t>(headers[at++] - '0');
        digits = true;
    }
    return digits && bytes.size() >= end + 4 + length;
}
}  // namespace

BOOL HttpGet(const CString& url, CString& body, int timeoutMs)
{
    body.Empty();
    CString host;
    CString path;
    int port = 0;
    if (!ParseHttpUrl(url, host, port, path))
    {
        NetLog("not an http address: %s", url.GetString());
        return FALSE;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    CString error;
    std::unique_ptr<CTcpConnection> connection = CTcpConnection::Connect(host, port, timeoutMs, &error);
    if (!connection)
    {
        NetLog("no reply from %s: %s", url.GetString(), error.GetString());
        return FALSE;
    }
    struct Reply
    {
        std::mutex lock;
        std::condition_variable done;
        std::string bytes;
        bool closed = false;
        bool tooLarge = false;
    };
    auto reply = std::make_shared<Reply>();
    connection->Start({[reply](const BYTE* data, int size) {
                           std::lock_guard<std::mutex> guard(reply->lock);
                           if (reply->bytes.size() + static_cast<size_t>(size) > static_cast<size_t>(kHttpMaxReply))
                               reply->tooLarge = true;
                           else
                               reply->bytes.append(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
                           // A server that keeps the connection open has
                           // answered once the body its length names is here.
                           if (WholeReply(reply->bytes))
                           {
                               reply->closed = true;
                               reply->done.notify_all();
                           }
                       },
                       [reply] {
                           std::lock_guard<std::mutex> guard(reply->lock);
                           reply->closed = true;
                           reply->done.notify_all();
                       }});
    const std::string request = std::string("GET ") + path.GetString() + " HTTP/1.0\r\nHost: " + host.GetString() +
                                "\r\nConnection: close\r\n\r\n";
    connection->Send(request.data(), static_cast<int>(request.size()));
    std::string bytes;
    {
        std::unique_lock<std::mutex> guard(reply->lock);
        if (!reply->done.wait_until(guard, deadline, [&] { return reply->closed; }))
        {
            guard.unlock();
            connection->Close();
            NetLog("no reply from %s within %d ms", url.GetString(), timeoutMs);
            return FALSE;
        }
        if (reply->tooLarge)
        {
            guard.unlock();
            connection->Close();
            NetLog("reply from %s is too large", url.GetString());
            return FALSE;
        }
        bytes = reply->bytes;
    }
    connection->Close();
    // "HTTP/1.x 2xx ..." then the headers, a blank line and the body.
    const size_t end = bytes.find("\r\n\r\n");
    if (bytes.compare(0, 5, "HTTP/") != 0 || end == std::string::npos)
        return FALSE;
    const size_t space = bytes.find(' ');
    if (space == std::string::npos || space + 1 >= bytes.size() || bytes[space + 1] != '2')
    {
        NetLog("reply from %s: %s", url.GetString(), bytes.substr(0, bytes.find("\r\n")).c_str());
        return FALSE;
    }
    body = CString(bytes.data() + end + 4, static_cast<int>(bytes.size() - end - 4));
    return TRUE;
}

namespace
{
// The worker of UrlRequestThreadProc: one thread that opens the queued
// URLs in turn, so that a flood of requests (a chat line each) costs a
// queue of at most kMaxQueued texts, never a thread each. It starts with a
// request when none runs and ends once the queue is empty, so no thread
// waits idle; the next start, or the program's end, joins it. The holder
// is made after the network thread, on which the requests run, so it goes
// before that thread.
class CUrlWorker
{
public:
    static constexpr size_t kMaxQueued = 256;

    CUrlWorker() { StartNetThread(); }
    ~CUrlWorker()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_bEnding = true;
            m_changed.notify_all();
        }
        if (m_thread.joinable())
            m_thread.join();
    }
    CUrlWorker(const CUrlWorker&) = delete;
    CUrlWorker& operator=(const CUrlWorker&) = delete;

    void Start(const CString& url)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_queue.size() >= kMaxQueued)
        {
            // Said when the dropping starts, and then for every thousand.
            if (m_nDropped++ % 1000 == 0)
                NetLog("URL request dropped: %zu are waiting (%lld dropped)", m_queue.size(), m_nDropped);
            return;
        }
        if (!m_bRunning)
        {
            // The last worker has left its loop: only its return is left.
            if (m_thread.joinable())
                m_thread.join();
            try
            {
                m_thread = std::thread([this] { Run(); });
            }
            catch (const std::system_error& error)
            {
                NetLog("URL request dropped: no worker thread (%s)", error.what());
                return;
            }
            m_bRunning = true;
        }
        m_queue.push_back(url);
        m_changed.notify_all();
    }

    void WaitUntilIdle()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [this] { return !m_bRunning; });
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        for (;;)
        {
            // Lines still queued when the program ends are dropped: the
            // end waits for the request under way only.
            if (m_queue.empty() || m_bEnding)
            {
                m_bRunning = false;
                m_changed.notify_all();
                return;
            }
            const CString url = m_queue.front();
            m_queue.pop_front();
            guard.unlock();
            CString ignored;
            HttpGet(url, ignored);
            guard.lock();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<CString> m_queue;
    bool m_bRunning = false;  // a worker is in its loop
    bool m_bEnding = false;
    long long m_nDropped = 0;
    std::thread m_thread;
};

CUrlWorker& UrlWorker()
{
    static CUrlWorker worker;
    return worker;
}
}  // namespace

void UrlRequestThreadProc(const CString& url) { UrlWorker().Start(url); }

void WaitForUrlWorkers() { UrlWorker().WaitUntilIdle(); }
