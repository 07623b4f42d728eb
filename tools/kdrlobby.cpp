// kdrlobby: our arena, a small HTTP server that keeps the posted games, the
// games in progress with their chat, and every player's wins and losses in
// memory, and serves the commanders page. It prints the link file's arena
// lines for its address, then the port it listens on.
//
//     kdrlobby [--port N] [--address A.B.C.D]
//
// The defaults are 127.0.0.1 and 28780, where the demo's link file looks;
// port 0 takes a free port (the tests do). A player who hosts a lobby for
// others gives the machine's address.
//
// Every Lobby::kAskMs each posted game's relay, on the host that posted
// it, is asked whether it runs (LobbyService.h); the list shows only the
// games whose host answered.

#include "LobbyService.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace
{
// Asks the game's relay once; the game's identifier goes into `asking`
// until the answer, a refusal or Lobby::kAnswerMs is over, so a silent host
// is never asked twice at once.
void AskRelay(QObject* owner, lobby::Lobby& state, std::set<std::string>& asking, const lobby::Lobby::Ask& relay)
{
    const std::string id = relay.id;
    if (asking.count(id) != 0)
        return;
    asking.insert(id);
    auto* socket = new QTcpSocket(owner);
    auto bytes = std::make_shared<std::string>();
    auto done = std::make_shared<bool>(false);
    auto finish = [socket, done, id, &asking]
    {
        if (*done)
            return;
        *done = true;
        asking.erase(id);
        socket->abort();
        socket->deleteLater();
    };
    QObject::connect(socket, &QTcpSocket::connected, socket,
                     [socket]
                     {
                         const std::string query = lobby::RelayQuery();
                         socket->write(query.data(), static_cast<qint64>(query.size()));
                     });
    QObject::connect(socket, &QTcpSocket::readyRead, socket,
                     [socket, bytes, id, &state, finish]
                     {
                         *bytes += socket->readAll().toStdString();
                         const lobby::RelayAnswer answer = lobby::ReadRelayAnswer(*bytes);
                         if (answer == lobby::RelayAnswer::Info)
                             state.HostAnswered(id);
                         if (answer != lobby::RelayAnswer::Incomplete)
                             finish();
                     });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [finish](QAbstractSocket::SocketError) { finish(); });
    QTimer::singleShot(lobby::Lobby::kAnswerMs, socket, finish);
    socket->connectToHost(QString::fromStdString(relay.host), relay.port);
}

// The host a request came from, an IPv4 address as such.
std::string SourceOf(const QHttpServerRequest& request)
{
    const QHostAddress peer = request.remoteAddress();
    bool bIpv4 = false;
    const quint32 ipv4 = peer.toIPv4Address(&bIpv4);
    return (bIpv4 ? QHostAddress(ipv4) : peer).toString().toStdString();
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int port = 28780;
    QString address = "127.0.0.1";
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (std::strcmp(argv[i], "--port") == 0)
            port = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--address") == 0)
            address = argv[i + 1];
        else
        {
            std::fprintf(stderr, "usage: kdrlobby [--port N] [--address A.B.C.D]\n");
            return 2;
        }
    }

    lobby::Lobby state;
    QHttpServer server;
    server.setMissingHandler([&state](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        const QUrl url = request.url();
        const lobby::Reply reply =
            state.Handle(url.path().toStdString(), url.query(QUrl::FullyEncoded).toStdString(), SourceOf(request));
        responder.write(QByteArray::fromStdString(reply.body), QByteArray::fromStdString(reply.contentType),
                        static_cast<QHttpServerResponder::StatusCode>(reply.status));
    });
    const QHostAddress host(address);
    if (host.isNull())
    {
        std::fprintf(stderr, "kdrlobby: '%s' is not an address\n", address.toUtf8().constData());
        return 2;
    }
    const quint16 bound = server.listen(host, static_cast<quint16>(port));
    if (bound == 0)
    {
        std::fprintf(stderr, "kdrlobby: cannot listen on %s:%d\n", address.toUtf8().constData(), port);
        return 1;
    }
    // The sockets of the asks in flight go before the set and the lobby.
    std::set<std::string> asking;
    QObject asks;
    QTimer ask;
    QObject::connect(&ask, &QTimer::timeout, &asks,
                     [&]
                     {
                         for (const lobby::Lobby::Ask& relay : state.GamesToAsk())
                             AskRelay(&asks, state, asking, relay);
                     });
    ask.start(lobby::Lobby::kAskMs);

    const std::string base = "http://" + address.toStdString() + ":" + std::to_string(bound);
    std::printf("%s", lobby::LinkLines(base).c_str());
    std::printf("port %u\n", bound);
    std::fflush(stdout);
    return app.exec();
}
