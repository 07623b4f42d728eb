#pragma once
// TCP over IPv4 for the session layer: a listener that takes connections and
// a connection that carries bytes both ways.
//
// Every socket lives on the network thread (NetThread.h). The handlers a
// connection or listener is given run there too, one at a time, in the
// order the bytes arrived; they must not block. Send and Close may be
// called from any thread. Once Close (or the destructor) has returned, no
// handler of that object runs again; a handler may itself close its
// connection.
//
// Every byte handed to Send goes to the socket from the network thread's
// next turn, in the order handed over, on that thread as from any other.
// Send never runs a handler itself, so a handler may send to any
// connection while it walks a list the onClosed of another would change
// (the relay forwarding a record to every peer).
//
// A peer that stops reading cannot make us hold its bytes for ever: once
// more than kMaxUnsentBytes wait that the peer has not taken (bytes the
// system has not accepted for sending) and it has taken none of them for a
// stall time, or far more wait than any burst of the game, the connection
// is lost with a log line naming the peer (address:port). Bytes merely
// handed over and not yet given to the socket are our own side's to send,
// never the peer's: a burst this side queues in one turn of its network
// thread (the relay forwarding a long read) loses no healthy peer. Past
// kMaxPostedBytes of those, this side has stopped sending and says so. A
// lost connection refuses Send and is told through onClosed, once, from
// the network thread's next turn. A peer that goes
// silent without closing (a frozen program, a cable pulled) is found by
// KeepAlive: both ends send a small record of their protocol on a beat,
// and a connection that hears nothing for the silence given is lost.

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <functional>
#include <memory>

class CTcpConnection
{
public:
    struct Handlers
    {
        std::function<void(const BYTE* data, int size)> onData;
        std::function<void()> onClosed;  // the peer closed, or the connection failed
    };

    ~CTcpConnection();
    CTcpConnection(const CTcpConnection&) = delete;
    CTcpConnection& operator=(const CTcpConnection&) = delete;

    // Connects to "A.B.C.D" or a host name; waits up to timeoutMs. Must not
    // be called on the network thread. Null, with the reason in error, when
    // the connection could not be made.
    static std::unique_ptr<CTcpConnection> Connect(const CString& host, int port, int timeoutMs, CString* error);

    // Starts delivering what arrives (bytes that came before are delivered
    // first). Call once.
    void Start(Handlers handlers);
    static constexpr long long kMaxUnsentBytes = 8LL * 1024 * 1024;
    static constexpr long long kMaxPostedBytes = 64LL * 1024 * 1024;

    // Queues the bytes for sending; FALSE once the connection is closed or
    // found lost, or when they would put what this side has not yet given
    // to the socket past kMaxPostedBytes (it is then lost).
    BOOL Send(const void* data, int size);
    // Sends the beat every beatMs and reports the connection lost (with a
    // log line) once nothing has arrived for silenceMs. Call after Start.
    void KeepAlive(int beatMs, int silenceMs, const void* beat, int size);
    void Close();
    BOOL IsOpen() const;
    CString GetPeerAddress() const;

    struct Impl;

private:
    friend class CTcpListener;
    explicit CTcpConnection(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> m_p;
};

class CTcpListener
{
public:
    using AcceptHandler = std::function<void(std::unique_ptr<CTcpConnection> connection)>;

    ~CTcpListener();
    CTcpListener(const CTcpListener&) = delete;
    CTcpListener& operator=(const CTcpListener&) = delete;

    // Listens on every IPv4 address at the port (0: a free port, which
    // GetPort then tells). The handler runs on the network thread for each
    // connection taken, which it owns and must Start. Null, with the reason
    // in error, when the port cannot be had.
    static std::unique_ptr<CTcpListener> Listen(int port, AcceptHandler onAccept, CString* error);

    int GetPort() const { return m_nPort; }
    void Close();

    struct Impl;

private:
    CTcpListener() = default;
    std::shared_ptr<Impl> m_p;
    int m_nPort = 0;
};
