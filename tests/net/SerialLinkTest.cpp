// The serial link between two programs over the null-modem bridge
// (tools/kdrnullmodem): the modem handshake, frames both ways, and what the
// survivor sees when the other end closes.
#include "net/SerialLink.h"
#include "net/Message.h"
#include "platform/ui/App.h"
#include "support/ChildRun.h"
#include "support/NetLogCapture.h"
#include "support/ScriptedUi.h"

#include <QProcess>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace
{
constexpr const char* kPortVariable = "KDR_SERIAL_DEVICE";
constexpr int kBaud9600Port1 = 1 | (9600 << 16);
constexpr DWORD kPing = 1;
constexpr DWORD kPong = 2;
constexpr DWORD kBye = 3;

// Opens COM1, mapped in this program's profile to the device.
std::unique_ptr<CMessage> OpenSerial(CWinApp& app, const CString& device)
{
    app.WriteProfileString("Multiplayer", "Serial Port 1", device);
    std::unique_ptr<CMessage> message = CMessage::Create(CMessage::kSerialLink);
    if (message && message->Open(kBaud9600Port1) != 1)
        return nullptr;
    return message;
}

DWORD WaitForMessage(CMessage& message, std::string& payload, int timeoutMs)
{
    std::vector<char> buffer(20000);
    int length = 0;
    DWORD type = 0;
    WaitWithinBudget([&] { return (type = message.GetNextMessage(buffer.data(), 20000, &length)) != 0; }, timeoutMs);
    payload.assign(buffer.data(), static_cast<size_t>(type ? length : 0));
    return type;
}
}  // namespace

TEST(SerialLink, TheDeviceOfAPortComesFromTheProfile)
{
    CWinApp app("KdrSerialTest");
    EXPECT_EQ(CString("/dev/ttyS2"), CSerialLink::GetDeviceName(3));
    app.WriteProfileString("Multiplayer", "Serial Port 3", "/dev/pts/9");
    EXPECT_EQ(CString("/dev/pts/9"), CSerialLink::GetDeviceName(3));
}

TEST(SerialLink, TwoProgramsConnectOverTheBridgeAndSeeTheLineDrop)
{
    CNetLogCapture log;
    CWinApp app("KdrSerialTest");
    if (IsTestChild())
    {
        std::unique_ptr<CMessage> message = OpenSerial(app, qEnvironmentVariable(kPortVariable).toUtf8().constData());
        ASSERT_TRUE(message);
        ASSERT_EQ(1, message->StartJoin(0));
        ASSERT_TRUE(WaitWithinBudget([&] { return message->IsConnected() != 0; }, kOtherProcessMs));
        std::string payload;
        ASSERT_EQ(kPing, WaitForMessage(*message, payload, kOtherProcessMs));
        EXPECT_EQ("ping", payload);
        ASSERT_EQ(1, message->SendLinkMessage("pong", 4, kPong, 0, CString()));
        ASSERT_EQ(kBye, WaitForMessage(*message, payload, kOtherProcessMs));
        message->Close();
        return;
    }

    QProcess bridge;
    bridge.start(QStringLiteral(KDR_BINARY_DIR "/kdrnullmodem"), QStringList());
    ASSERT_TRUE(bridge.waitForStarted(WithinTestBudget(kOtherProcessMs)));
    QString a;
    QString b;
    while ((a.isEmpty() || b.isEmpty()) && bridge.waitForReadyRead(WithinTestBudget(kOtherProcessMs)))
        while (bridge.canReadLine())
        {
            const QString line = QString::fromUtf8(bridge.readLine()).trimmed();
            (line.startsWith("A ") ? a : b) = line.mid(2);
        }
    ASSERT_FALSE(a.isEmpty() || b.isEmpty());

    std::unique_ptr<CMessage> message = OpenSerial(app, a.toUtf8().constData());
    ASSERT_TRUE(message);
    CChildProcess joiner;
    ASSERT_TRUE(joiner.Start({{kPortVariable, b}}));
    ASSERT_EQ(1, message->StartHost(0));
    ASSERT_TRUE(WaitWithinBudget([&] { return message->IsConnected() != 0; }, kOtherProcessMs)) << joiner.Output();

    ASSERT_EQ(1, message->SendLinkMessage("ping", 4, kPing, 0, CString()));
    std::string payload;
    ASSERT_EQ(kPong, WaitForMessage(*message, payload, kOtherProcessMs)) << joiner.Output();
    EXPECT_EQ("pong", payload);
    ASSERT_EQ(1, message->SendLinkMessage(nullptr, 0, kBye, 0, CString()));
    const CChildRun run = joiner.Finish(kOtherProcessMs);
    EXPECT_TRUE(run.Passed()) << run.output;

    // The bridge tells the survivor the line is gone.
    EXPECT_TRUE(WaitWithinBudget([&] { return message->CountMessages(FALSE) == 0 && message->IsConnected() == 0; },
                                 kOtherProcessMs));
    EXPECT_TRUE(message->GetLink()->IsCarrierLost());
    {
        ScopedScriptedUi ui;
        ui->ExpectMessage(GetMessageBoxCaption(), "You are not connected!", IDOK);
        EXPECT_EQ(0, message->SendLinkMessage("late", 4, kPing, 0, CString()));
    }
    message->Close();
    bridge.terminate();
    EXPECT_TRUE(bridge.waitForFinished(WithinTestBudget(kOtherProcessMs)));
}

namespace
{
// A pseudo-terminal whose far end the test plays: the modem and the peer.
class CPtyPeer
{
public:
    CPtyPeer()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0)
            m_path = ptsname(m_master);
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        // Opened before the link opens the port for itself alone; it only
        // counts what waits there and never reads.
        if (!m_path.empty())
            m_watch = open(m_path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    }
    ~CPtyPeer()
    {
        Hangup();
        if (m_watch >= 0)
            close(m_watch);
    }
    const std::string& Path() const { return m_path; }
    int Master() const { return m_master; }
    void Hangup()
    {
        if (m_master >= 0)
            close(m_master);
        m_master = -1;
    }
    // Writes all, letting the link read between pieces.
    void Write(const std::string& bytes, CMessage& message)
    {
        size_t at = 0;
        while (at < bytes.size())
        {
            const ssize_t n = write(m_master, bytes.data() + at, bytes.size() - at);
            if (n > 0)
                at += static_cast<size_t>(n);
            message.IsConnected();
        }
    }
    // Waits until the bytes written so far, at least count of them, lie in
    // the port's input queue, where the next look at the port finds them.
    bool WaitUntilQueued(int count)
    {
        int queued = 0;
        return m_watch >= 0 &&
               WaitWithinBudget([&] { return ioctl(m_watch, FIONREAD, &queued) == 0 && queued >= count; },
                                kOtherProcessMs);
    }
    std::string Read()
    {
        std::string out;
        char buffer[4096];
        for (ssize_t n; (n = read(m_master, buffer, sizeof buffer)) > 0;)
            out.append(buffer, static_cast<size_t>(n));
        return out;
    }

private:
    int m_master = -1;
    int m_watch = -1;
    std::string m_path;
};

// The link opened as the host on the peer's port, its answer to the modem
// read by the peer.
void StartHostOnPeer(CWinApp& app, CPtyPeer& peer, std::unique_ptr<CMessage>& message)
{
    ASSERT_FALSE(peer.Path().empty());
    message = OpenSerial(app, peer.Path().c_str());
    ASSERT_TRUE(message);
    ASSERT_EQ(1, message->StartHost(0));
    EXPECT_EQ("ATA\r", peer.Read());
}

// A frame of type 9 that carries "hi".
std::string HiFrame() { return std::string("\x02\x02\x02") + "00002 00209 00002 00009 00000 " + "hi" + "\x03\x03\x03"; }
}  // namespace

TEST(SerialLink, TheHandshakeFindsItsTextsAcrossAFullBufferAndKeepsWhatFollows)
{
    CNetLogCapture log;
    CWinApp app("KdrSerialTest");
    CPtyPeer peer;
    std::unique_ptr<CMessage> message;
    ASSERT_NO_FATAL_FAILURE(StartHostOnPeer(app, peer, message));

    // "CONNECT" straddles the moment the handshake buffer is full.
    peer.Write(std::string(14996, 'j') + "CONNECT", *message);
    ASSERT_TRUE(WaitWithinBudget(
        [&] { return message->IsConnected() == 0 && peer.Read().find("ZIVOVIDIRADU") != std::string::npos; }, 5000));

    // The peer's greeting, then at once a frame: it reaches the message layer.
    const std::string frame = HiFrame();
    peer.Write("noise ZIVOVIDIRADU" + frame, *message);
    ASSERT_TRUE(WaitWithinBudget([&] { return message->IsConnected() != 0; }, 5000));
    char got[16];
    int length = 0;
    EXPECT_EQ(9u, message->GetNextMessage(got, sizeof got, &length));
    EXPECT_EQ("hi", std::string(got, static_cast<size_t>(length)));

    // The line ends: no longer connected, and nothing is sent.
    peer.Hangup();
    EXPECT_TRUE(WaitWithinBudget([&] { return message->CountMessages(FALSE) == 0 && message->IsConnected() == 0; },
                                 kOtherProcessMs));
    ScopedScriptedUi ui;
    ui->ExpectMessage(GetMessageBoxCaption(), "You are not connected!", IDOK);
    EXPECT_EQ(0, message->SendLinkMessage("x", 1, 9, 0, CString()));
}

// The message layer looks at the port for frames whenever it is asked for
// messages, and the handshake's texts may be waiting there at that moment:
// the modem says "CONNECT" once, and a peer may greet only once before it
// is connected. Whatever the message layer is asked while the link is not
// yet connected, the handshake still finds its texts, and what came behind
// the peer's greeting is handed out once the link is connected.
TEST(SerialLink, TheHandshakeKeepsItsTextsWhileTheMessageLayerIsAskedForMessages)
{
    struct Road
    {
        const char* name;
        std::function<void(CMessage&)> ask;
    };
    const Road roads[] = {
        {"counting the messages", [](CMessage& message) { message.CountMessages(FALSE); }},
        {"asking for the next message",
         [](CMessage& message)
         {
             char got[16];
             int length = 0;
             message.GetNextMessage(got, sizeof got, &length);
         }},
    };
    const std::string frame = HiFrame();
    for (const Road& road : roads)
    {
        SCOPED_TRACE(road.name);
        CNetLogCapture log;
        CWinApp app("KdrSerialTest");
        CPtyPeer peer;
        std::unique_ptr<CMessage> message;
        ASSERT_NO_FATAL_FAILURE(StartHostOnPeer(app, peer, message));

        // The modem's one "CONNECT" waits in the port while the message layer is asked.
        const std::string connect = "\r\nCONNECT 9600\r\n";
        ASSERT_EQ(static_cast<ssize_t>(connect.size()), write(peer.Master(), connect.data(), connect.size()));
        ASSERT_TRUE(peer.WaitUntilQueued(static_cast<int>(connect.size())));
        road.ask(*message);
        std::string greeted;
        ASSERT_TRUE(WaitWithinBudget(
            [&]
            {
                greeted += peer.Read();
                return message->IsConnected() == 0 && greeted.find("ZIVOVIDIRADU") != std::string::npos;
            },
            kOtherProcessMs));

        // The peer greets once, a frame right behind, while the message layer is asked.
        const std::string greeting = "ZIVOVIDIRADU" + frame;
        ASSERT_EQ(static_cast<ssize_t>(greeting.size()), write(peer.Master(), greeting.data(), greeting.size()));
        ASSERT_TRUE(peer.WaitUntilQueued(static_cast<int>(greeting.size())));
        road.ask(*message);
        ASSERT_TRUE(WaitWithinBudget([&] { return message->IsConnected() != 0; }, kOtherProcessMs));
        char got[16];
        int length = 0;
        EXPECT_EQ(9u, message->GetNextMessage(got, sizeof got, &length));
        EXPECT_EQ("hi", std::string(got, static_cast<size_t>(length)));
        message->Close();
    }
}
