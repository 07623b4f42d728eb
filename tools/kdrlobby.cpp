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

#include "LobbyService.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
        const lobby::Reply reply = state.Handle(url.path().toStdString(),
                                                url.query(QUrl::FullyEncoded).toStdString());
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
    const std::string base = "http://" + address.toStdString() + ":" + std::to_string(bound);
    std::printf("%s", lobby::LinkLines(base).c_str());
    std::printf("port %u\n", bound);
    std::fflush(stdout);
    return app.exec();
}
