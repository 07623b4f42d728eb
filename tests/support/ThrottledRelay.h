#pragma once
// A TCP relay on loopback that holds each direction to a given number of
// bytes a second, as a slow link would: what a side sends beyond that
// waits in the socket buffers and then in the sender's own queue. Each
// connection accepted is joined to a new connection to the target; the
// bytes each direction carried are counted.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CThrottledRelay
{
public:
    // bytesPerSecond: what each direction carries at most.
    explicit CThrottledRelay(long long bytesPerSecond) : m_toTarget(bytesPerSecond), m_fromTarget(bytesPerSecond) {}
    ~CThrottledRelay()
    {
        m_bStop = true;
        if (m_listener >= 0)
            ::shutdown(m_listener, SHUT_RDWR);
        if (m_acceptor.joinable())
            m_acceptor.join();
        for (std::thread& pump : m_pumps)
            pump.join();
        if (m_listener >= 0)
            ::close(m_listener);
        std::lock_guard<std::mutex> lock(m_mutex);
        for (int fd : m_sockets)
            ::close(fd);
    }
    CThrottledRelay(const CThrottledRelay&) = delete;
    CThrottledRelay& operator=(const CThrottledRelay&) = delete;

    // Listens on a free loopback port and relays to "A.B.C.D:PORT".
    bool Start(const std::string& target)
    {
        const size_t colon = target.rfind(':');
        if (colon == std::string::npos)
            return false;
        m_target = {};
        m_target.sin_family = AF_INET;
        m_target.sin_port = htons(static_cast<std::uint16_t>(std::stoi(target.substr(colon + 1))));
        if (::inet_pton(AF_INET, target.substr(0, colon).c_str(), &m_target.sin_addr) != 1)
            return false;
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 4) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return false;
        m_nPort = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { Accept(); });
        return true;
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_nPort); }
    // The bytes carried from the joiners to the target, and back.
    long long ToTarget() const { return m_toTarget.nCarried; }
    long long FromTarget() const { return m_fromTarget.nCarried; }
    // The link goes, as a network does: both ends of every connection see
    // it end, and no connection is carried any more.
    void Cut()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bCut = true;
        for (int fd : m_sockets)
            ::shutdown(fd, SHUT_RDWR);
    }

private:
    // One direction's budget, shared by its connections.
    struct SDirection
    {
        explicit SDirection(long long bytesPerSecond) : nRate(bytesPerSecond) {}
        long long nRate;
        std::atomic<long long> nCarried{0};
        std::mutex mutex;
        std::chrono::steady_clock::time_point nextFree = std::chrono::steady_clock::now();
        // Waits until the link has carried what went before, then books
        // nBytes on it.
        void Book(long long nBytes)
        {
            std::chrono::steady_clock::time_point at;
            {
                std::lock_guard<std::mutex> lock(mutex);
                const auto now = std::chrono::steady_clock::now();
                nextFree = std::max(nextFree, now) + std::chrono::microseconds(nBytes * 1000000 / nRate);
                at = nextFree;
            }
            std::this_thread::sleep_until(at);
            nCarried += nBytes;
        }
    };

    void Accept()
    {
        while (!m_bStop)
        {
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0)
                return;
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&m_target), sizeof m_target) != 0)
            {
                ::close(client);
                if (server >= 0)
                    ::close(server);
                continue;
            }
            const int one = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_bCut)
            {
                ::close(client);
                ::close(server);
                continue;
            }
            m_sockets.push_back(client);
            m_sockets.push_back(server);
            m_pumps.emplace_back([this, client, server] { Pump(client, server, m_toTarget); });
            m_pumps.emplace_back([this, client, server] { Pump(server, client, m_fromTarget); });
        }
    }

    // Carries from one socket to the other, a slice at a time, each slice
    // booked on the direction's budget before it goes on.
    void Pump(int from, int to, SDirection& direction)
    {
        // A slice of a few milliseconds of the link.
        std::vector<char> buffer(static_cast<size_t>(std::clamp<long long>(direction.nRate / 200, 256, 65536)));
        while (!m_bStop)
        {
            pollfd ready{from, POLLIN, 0};
            const int nReady = ::poll(&ready, 1, 100);
            if (nReady == 0)
                continue;
            const ssize_t nRead = nReady > 0 ? ::recv(from, buffer.data(), buffer.size(), 0) : -1;
            if (nRead <= 0)
                break;
            direction.Book(nRead);
            for (ssize_t nSent = 0; nSent < nRead;)
            {
                const ssize_t n = ::send(to, buffer.data() + nSent, static_cast<size_t>(nRead - nSent), MSG_NOSIGNAL);
                if (n <= 0)
                {
                    ::shutdown(from, SHUT_RDWR);
                    return;
                }
                nSent += n;
            }
        }
        ::shutdown(to, SHUT_WR);
    }

    SDirection m_toTarget;
    SDirection m_fromTarget;
    sockaddr_in m_target{};
    int m_listener = -1;
    int m_nPort = 0;
    std::atomic<bool> m_bStop{false};
    bool m_bCut = false;  // under m_mutex
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<int> m_sockets;
    std::vector<std::thread> m_pumps;
};
