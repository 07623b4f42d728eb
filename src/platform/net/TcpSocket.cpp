#include "platform/net/TcpSocket.h"

#include "platform/net/NetLog.h"
#include "platform/net/NetThread.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace
{
// A socket closed by us gets this long to send what it still holds.
constexpr int kLingerMs = 5000;
constexpr qint64 kReadChunk = 65536;
// A peer that owes more than the bound is lost only once it has taken none
// of it for this long (or for its silence time, when that is longer): a
// healthy peer may be slow to be scheduled while a burst goes out.
constexpr qint64 kStallMs = 10000;
// Past this many times the bound a peer is lost at once, taking or not: no
// burst of the game comes near it, and what we hold for one peer stays
// bounded.
constexpr long long kFarOverFactor = 8;
}  // namespace

// Everything but the atomics is touched on the network thread only; the
// peer's names are set before the connection is handed out, and never again.
struct CTcpConnection::Impl : std::enable_shared_from_this<CTcpConnection::Impl>
{
    QTcpSocket* socket = nullptr;
    Handlers handlers;
    bool started = false;
    bool closeReported = false;
    std::atomic<bool> open{false};
    // Bytes handed to Send that this thread has not yet given to the
    // socket: ours to send, not the peer's to take.
    std::atomic<long long> posted{0};
    QString peer;
    // The peer as the log names it: its address and port.
    QString peerName;
    // When the peer last took bytes (the system accepted some of what the
    // socket held), or last had nothing waiting for it.
    QElapsedTimer sinceTaken;
    // The connection is found dead (its peer reads nothing, or this side
    // stopped sending); its loss is on its way.
    std::atomic<bool> dropping{false};
    // The liveness beat: the record sent, and when bytes last came and left.
    QTimer* beatTimer = nullptr;
    QByteArray beat;
    qint64 beatMs = 0;
    qint64 silenceMs = 0;
    QElapsedTimer sinceHeard;
    QElapsedTimer sinceBeat;

    void Attach(QTcpSocket* s)
    {
        socket = s;
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        peer = socket->peerAddress().toString();
        peerName = QStringLiteral("%1:%2").arg(peer).arg(socket->peerPort());
        sinceTaken.start();
        open = true;
    }

    // What the peer has not taken: the bytes the socket holds that the
    // system has not accepted for sending.
    qint64 Owed() const { return socket ? socket->bytesToWrite() : 0; }

    // Queues the bytes on the socket, which writes them from this thread's
    // loop: nothing here reaches the system, so no signal of the socket
    // runs inside a sender's pass (the relay forwarding to one peer after
    // another must not find a peer's loss handled in the middle of it).
    void Give(const QByteArray& bytes)
    {
        if (!socket || !open || dropping)
            return;
        if (Owed() == 0)
            sinceTaken.restart();
        socket->write(bytes);
        CheckOwed();
    }

    // A peer that owes more than the bound and has taken nothing for the
    // stall time, or owes far more than any burst, is lost. A burst this
    // side queued in one pass is not held against it while it takes it.
    void CheckOwed()
    {
        if (dropping || !socket)
            return;
        const qint64 owed = Owed();
        if (owed == 0)
        {
            sinceTaken.restart();
            return;
        }
        if (owed <= CTcpConnection::kMaxUnsentBytes)
            return;
        const qint64 stallMs = std::max(kStallMs, silenceMs);
        const bool farOver = owed > kFarOverFactor * CTcpConnection::kMaxUnsentBytes;
        if (sinceTaken.elapsed() < stallMs && !farOver)
            return;
        if (farOver)
            NetLog("%s reads too slowly: %lld bytes wait for it: the connection is lost", peerName.toUtf8().constData(),
                   static_cast<long long>(owed));
        else
            NetLog("%s reads nothing: it has taken none of the %lld bytes waiting for it for %lld ms: the connection "
                   "is lost",
                   peerName.toUtf8().constData(), static_cast<long long>(owed),
                   static_cast<long long>(sinceTaken.elapsed()));
        DropLater();
    }

    // The loss goes the way of every other, on the thread's next turn: the
    // one who found it may be walking the very connections its onClosed
    // changes.
    void DropLater()
    {
        if (dropping.exchange(true))
            return;
        RunOnNetThread([keep = shared_from_this()] { keep->Lost(); });
    }

    void Deliver()
    {
        // A handler may let go of the last owner of this connection.
        const std::shared_ptr<Impl> keep = shared_from_this();
        while (open && socket && socket->bytesAvailable() > 0)
        {
            const QByteArray chunk = socket->read(kReadChunk);
            if (chunk.isEmpty())
                break;
            sinceHeard.restart();
            if (handlers.onData)
                handlers.onData(reinterpret_cast<const BYTE*>(chunk.constData()), static_cast<int>(chunk.size()));
        }
    }

    // The peer went away: deliver what is left, then report the end once.
    void Lost()
    {
        if (!open)
            return;
        const std::shared_ptr<Impl> keep = shared_from_this();
        Deliver();
        if (!open)
            return;
        open = false;
        Release(false);
        if (!closeReported)
        {
            closeReported = true;
            if (handlers.onClosed)
                handlers.onClosed();
        }
    }

    // Once a beat: the beat goes out when its time has come, and a peer
    // not heard for the silence is lost.
    void Beat()
    {
        if (!open || !socket)
            return;
        if (sinceHeard.elapsed() >= silenceMs)
        {
            NetLog("nothing heard from %s for %lld ms: the connection is lost", peer.toUtf8().constData(),
                   static_cast<long long>(sinceHeard.elapsed()));
            Lost();
            return;
        }
        if (sinceBeat.elapsed() >= beatMs)
        {
            sinceBeat.restart();
            Give(beat);
            return;
        }
        CheckOwed();
    }

    // Lets go of the socket; a graceful close first sends what is queued.
    void Release(bool graceful)
    {
        if (beatTimer)
        {
            beatTimer->stop();
            beatTimer->deleteLater();
            beatTimer = nullptr;
        }
        if (!socket)
            return;
        QTcpSocket* s = socket;
        socket = nullptr;
        QObject::disconnect(s, nullptr, nullptr, nullptr);
        if (graceful && s->state() == QAbstractSocket::ConnectedState)
        {
            KeepUntilNetThreadEnds(s);
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            QTimer::singleShot(kLingerMs, s, [s] { s->abort(); });
            s->disconnectFromHost();
            if (s->state() == QAbstractSocket::UnconnectedState)
                s->deleteLater();
        }
        else
        {
            s->abort();
            s->deleteLater();
        }
    }

    void Wire()
    {
        QTcpSocket* s = socket;
        QObject::connect(s, &QTcpSocket::readyRead, s, [this] { Deliver(); });
        QObject::connect(s, &QTcpSocket::bytesWritten, s, [this](qint64) { sinceTaken.restart(); });
        QObject::connect(s, &QTcpSocket::disconnected, s, [this] { Lost(); });
        QObject::connect(s, &QTcpSocket::errorOccurred, s, [this](QAbstractSocket::SocketError) { Lost(); });
    }
};

CTcpConnection::CTcpConnection(std::shared_ptr<Impl> impl) : m_p(std::move(impl)) {}

CTcpConnection::~CTcpConnection() { Close(); }

std::unique_ptr<CTcpConnection> CTcpConnection::Connect(const CString& host, int port, int timeoutMs,
                                                        CString* error)
{
    struct Outcome
    {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
        QString error;
    };
    auto outcome = std::make_shared<Outcome>();
    auto impl = std::make_shared<Impl>();
    const QString hostName = QString::fromUtf8(host.GetString());
    CallOnNetThread([&] {
        auto* s = new QTcpSocket();
        impl->socket = s;
        auto finish = [outcome](const QString& text) {
            std::lock_guard<std::mutex> lock(outcome->lock);
            if (outcome->finished)
                return;
            outcome->finished = true;
            outcome->error = text;
            outcome->done.notify_all();
        };
        QObject::connect(s, &QTcpSocket::connected, s, [finish] { finish(QString()); });
        QObject::connect(s, &QTcpSocket::errorOccurred, s,
                         [finish, s](QAbstractSocket::SocketError) { finish(s->errorString()); });
        s->connectToHost(hostName, static_cast<quint16>(port));
    });
    bool connected = false;
    {
        std::unique_lock<std::mutex> lock(outcome->lock);
        outcome->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return outcome->finished; });
        if (!outcome->finished)
        {
            outcome->finished = true;
            outcome->error = QStringLiteral("no answer in time");
        }
        connected = outcome->error.isEmpty();
        if (!connected && error)
            *error = CString(outcome->error.toUtf8().constData());
    }
    bool stillConnected = false;
    CallOnNetThread([&] {
        QTcpSocket* s = impl->socket;
        QObject::disconnect(s, nullptr, nullptr, nullptr);
        if (connected && s->state() == QAbstractSocket::ConnectedState)
        {
            impl->Attach(s);
            stillConnected = true;
        }
        else
        {
            impl->socket = nullptr;
            s->abort();
            s->deleteLater();
        }
    });
    if (!stillConnected)
    {
        if (connected && error)
            *error = "the connection closed at once";
        return nullptr;
    }
    return std::unique_ptr<CTcpConnection>(new CTcpConnection(impl));
}

void CTcpConnection::Start(Handlers handlers)
{
    std::shared_ptr<Impl> p = m_p;
    CallOnNetThread([&] {
        if (p->started)
            return;
        p->started = true;
        p->handlers = std::move(handlers);
        if (!p->socket)
            return;
        p->Wire();
        // What arrived before the start, and an end that came before it.
        RunOnNetThread([p] {
            p->Deliver();
            if (p->socket && p->socket->state() != QAbstractSocket::ConnectedState)
                p->Lost();
        });
    });
}

BOOL CTcpConnection::Send(const void* data, int size)
{
    if (!m_p->open)
        return FALSE;
    if (size <= 0)
        return TRUE;
    std::shared_ptr<Impl> p = m_p;
    if (p->dropping)
        return FALSE;
    if (p->posted.fetch_add(size) + size > kMaxPostedBytes)
    {
        p->posted -= size;
        NetLog("the network thread has not sent the %lld bytes handed to it for %s: this side stopped sending, the "
               "connection is lost",
               static_cast<long long>(p->posted.load()), p->peerName.toUtf8().constData());
        p->DropLater();
        return FALSE;
    }
    // Even on the network thread the bytes wait for its next turn, behind
    // every byte handed over before them, whichever thread handed them.
    QByteArray bytes(static_cast<const char*>(data), size);
    RunOnNetThread([p, bytes] {
        p->posted -= bytes.size();
        p->Give(bytes);
    });
    return TRUE;
}

void CTcpConnection::KeepAlive(int beatMs, int silenceMs, const void* beat, int size)
{
    std::shared_ptr<Impl> p = m_p;
    QByteArray bytes(static_cast<const char*>(beat), size);
    CallOnNetThread([p, bytes, beatMs, silenceMs] {
        if (!p->socket || !p->open || p->beatTimer)
            return;
        p->beat = bytes;
        p->beatMs = beatMs;
        p->silenceMs = silenceMs;
        p->sinceHeard.start();
        p->sinceBeat.start();
        p->Give(p->beat);
        // Checked several times a beat, so a loss is told soon after the
        // silence has lasted.
        p->beatTimer = new QTimer();
        Impl* raw = p.get();
        QObject::connect(p->beatTimer, &QTimer::timeout, p->beatTimer, [raw] { raw->Beat(); });
        p->beatTimer->start(std::max(beatMs / 4, 1));
    });
}

void CTcpConnection::Close()
{
    if (!m_p)
        return;
    std::shared_ptr<Impl> p = m_p;
    CallOnNetThread([p] {
        p->open = false;
        p->closeReported = true;
        p->Release(true);
    });
}

BOOL CTcpConnection::IsOpen() const { return m_p->open; }

CString CTcpConnection::GetPeerAddress() const { return CString(m_p->peer.toUtf8().constData()); }

struct CTcpListener::Impl
{
    QTcpServer* server = nullptr;
    AcceptHandler onAccept;
};

CTcpListener::~CTcpListener() { Close(); }

std::unique_ptr<CTcpListener> CTcpListener::Listen(int port, AcceptHandler onAccept, CString* error)
{
    std::unique_ptr<CTcpListener> listener(new CTcpListener());
    auto impl = std::make_shared<Impl>();
    impl->onAccept = std::move(onAccept);
    QString failure;
    int boundPort = 0;
    CallOnNetThread([&] {
        auto* server = new QTcpServer();
        if (!server->listen(QHostAddress::AnyIPv4, static_cast<quint16>(port)))
        {
            failure = server->errorString();
            delete server;
            return;
        }
        boundPort = server->serverPort();
        impl->server = server;
        Impl* raw = impl.get();
        QObject::connect(server, &QTcpServer::newConnection, server, [raw] {
            while (raw->server && raw->server->hasPendingConnections())
            {
                QTcpSocket* s = raw->server->nextPendingConnection();
                s->setParent(nullptr);
                auto connection = std::make_shared<CTcpConnection::Impl>();
                connection->Attach(s);
                raw->onAccept(std::unique_ptr<CTcpConnection>(new CTcpConnection(connection)));
            }
        });
    });
    if (!failure.isEmpty())
    {
        if (error)
            *error = CString(failure.toUtf8().constData());
        return nullptr;
    }
    listener->m_p = impl;
    listener->m_nPort = boundPort;
    return listener;
}

void CTcpListener::Close()
{
    if (!m_p)
        return;
    std::shared_ptr<Impl> p = m_p;
    CallOnNetThread([p] {
        if (!p->server)
            return;
        QTcpServer* server = p->server;
        p->server = nullptr;
        QObject::disconnect(server, nullptr, nullptr, nullptr);
        server->close();
        server->deleteLater();
    });
}
