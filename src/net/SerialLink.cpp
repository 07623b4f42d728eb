/*
 * Drives a modem on a serial port and turns its line into a connected link for the message layer.
 * Open sets up the port and clears the handshake state, and StartJoin or StartHost sends the
 * modem's dial or answer command. Poll is then called repeatedly and runs the handshake over a
 * buffer that ReadBlock fills and that FindText and RemoveThrough consume. Once Poll has seen the
 * peer's greeting it marks the link connected. After that, DataAvailable and Read serve first the
 * bytes left in that buffer, then the port. Send writes each payload straight to the port, and a
 * lost carrier or a hang-up stops both Poll and Send.
 */
#include "net/SerialLink.h"

#include "net/NetShell.h"
#include "platform/net/NetLog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

namespace
{
constexpr char kConnect[] = "CONNECT";
constexpr char kGreeting[] = "ZIVOVIDIRADU";
constexpr char kNoCarrier[] = "NO CARRIER";
// What a full handshake buffer keeps: all but the last byte of the longest text.
constexpr int kKeepWhenFull = sizeof kGreeting - 2;
// Until the peer's greeting is seen, Poll writes the greeting again each time this many
// milliseconds have added up across its calls.
constexpr int kGreetingEveryMs = 500;
// After the peer's greeting is found, this many greetings go out, each followed by a
// kGreetingEveryMs pause, so that Poll blocks for 3 × 500 = 1500 ms before it sends one last
// greeting.
constexpr int kClosingGreetings = 3;
// This is the base write timeout. Send adds one millisecond per byte, so a 100-byte send gets 1100
// ms.
constexpr int kByteWriteTimeoutMs = 1000;
}  // namespace

CSerialLink::CSerialLink() = default;

CSerialLink::~CSerialLink() { Close(); }

// The profile entry "Serial Port N" names the device. Without that entry, port N falls back to
// /dev/ttyS(N-1), so port 1 maps to /dev/ttyS0.
CString CSerialLink::GetDeviceName(int nPort)
{
    char entry[32];
    std::snprintf(entry, sizeof entry, "Serial Port %d", nPort);
    char fallback[32];
    std::snprintf(fallback, sizeof fallback, "/dev/ttyS%d", nPort - 1);
    return NetProfileString("Multiplayer", entry, fallback);
}

// Opening a link that is already open succeeds and changes nothing. For example, 0x25800002 gives
// port 2 at 0x2580 = 9600 baud, and a zero high half picks kDefaultBaudRate.
int CSerialLink::Open(int nArgument)
{
    if (m_bOpen)
        return 1;
    const int port = nArgument & 0xFFFF;
    int baud = (nArgument >> 16) & 0xFFFF;
    if (baud == 0)
        baud = kDefaultBaudRate;
    CString error;
    const CString device = GetDeviceName(port);
    if (!m_port.Open(device, baud, &error))
    {
        NetLog("COM%d (%s) cannot be opened: %s", port, device.GetString(), error.GetString());
        return 0;
    }
    // DTR goes low and then high before the handshake state is cleared, so each Open starts from a
    // raised DTR and from waiting for the modem's CONNECT again.
    m_port.SetDtr(FALSE);
    m_port.SetDtr(TRUE);
    m_bConnectSeen = FALSE;
    m_nHandshakeFill = 0;
    m_bOpen = TRUE;
    m_bConnected = FALSE;
    m_bReady = FALSE;
    m_bCarrierLost = FALSE;
    return 1;
}

int CSerialLink::Close()
{
    if (m_bOpen)
    {
        // Hangup purges the port and lowers DTR before the port is closed.
        Hangup();
        m_port.Close();
        m_bOpen = FALSE;
    }
    return 1;
}

void CSerialLink::WriteText(const char* text) { m_port.Write(text, static_cast<int>(std::strlen(text)), kByteWriteTimeoutMs); }

// The port is purged and DTR raised before the text is written, so a command sent after a Hangup
// goes out with DTR high again.
int CSerialLink::SendString(const char* text)
{
    if (!m_bOpen)
        return 0;
    m_port.Purge();
    m_port.SetDtr(TRUE);
    WriteText(text);
    return 1;
}

int CSerialLink::StartJoin(int) { return SendString("ATD\r"); }
int CSerialLink::StartHost(int) { return SendString("ATA\r"); }

int CSerialLink::Hangup()
{
    if (!m_bOpen)
        return 0;
    m_port.Purge();
    m_port.SetDtr(FALSE);
    return 1;
}

BOOL CSerialLink::IsLineLost() { return m_bCarrierLost || m_port.IsHungUp(); }

// Returns the byte count on a full write and 1 for an empty send. It returns 0 for a negative
// size, a closed or lost line, or a short write, and the short write is logged.
int CSerialLink::Send(const void* pData, int nSize, DWORD, const CString&)
{
    if (!m_bOpen || IsLineLost())
        return 0;
    if (nSize <= 0)
        return nSize == 0 ? 1 : 0;
    const int written = m_port.Write(pData, nSize, kByteWriteTimeoutMs + nSize);
    if (written != nSize)
    {
        NetLog("serial send: %d of %d bytes written", written, nSize);
        return 0;
    }
    return nSize;
}

// Until the handshake is done every byte on the line is the handshake's:
// a reader that took the modem's "CONNECT" or the peer's greeting from the
// port between two looks of Poll would leave the handshake waiting for a
// text that never comes again.
BOOL CSerialLink::DataAvailable()
{
    if (!m_bOpen || !m_bConnected)
        return FALSE;
    return m_nHandshakeFill > 0 || m_port.BytesWaiting() > 0;
}

// Returns -1 when the caller's buffer is already full; otherwise it writes at most room bytes at
// pDestination. Bytes left from the handshake are handed out first, one call at a time. Only when
// none remain does it read the port without waiting.
int CSerialLink::Read(BYTE* pDestination, int nHeld)
{
    if (!m_bOpen || !m_bConnected)
        return 0;
    if (nHeld >= kBufferSize)
        return -1;
    const int room = kBufferSize - nHeld;
    // What came behind the peer's greeting goes first.
    if (m_nHandshakeFill > 0 && m_pInBuffer)
    {
        const int n = std::min(room, m_nHandshakeFill);
        std::memcpy(pDestination, m_pInBuffer.get(), static_cast<size_t>(n));
        RemoveThrough(n);
        return n;
    }
    return m_port.Read(pDestination, room, 0);
}

// Appends whatever the port holds behind the bytes already buffered. A full buffer first moves its
// last kKeepWhenFull bytes to the front, so the read always has room and a text cut at the end can
// still be matched.
void CSerialLink::ReadBlock()
{
    if (!m_pInBuffer || m_port.BytesWaiting() <= 0)
        return;
    if (m_nHandshakeFill >= kBufferSize)
    {
        std::memmove(m_pInBuffer.get(), m_pInBuffer.get() + m_nHandshakeFill - kKeepWhenFull, kKeepWhenFull);
        m_nHandshakeFill = kKeepWhenFull;
    }
    m_nHandshakeFill += m_port.Read(m_pInBuffer.get() + m_nHandshakeFill, kBufferSize - m_nHandshakeFill, 0);
}

// Returns the index just past the first match, or -1 if there is none. For example, CONNECT found
// at offset 3 gives 10, which is ready to pass to RemoveThrough.
int CSerialLink::FindText(const char* text) const
{
    if (!m_pInBuffer)
        return -1;
    const int size = static_cast<int>(std::strlen(text));
    const BYTE* bytes = m_pInBuffer.get();
    for (int i = 0; i + size <= m_nHandshakeFill; ++i)
        if (std::memcmp(bytes + i, text, static_cast<size_t>(size)) == 0)
            return i + size;
    return -1;
}

// Drops the first nEnd bytes and slides the rest forward. An nEnd at or beyond the fill empties
// the buffer.
void CSerialLink::RemoveThrough(int nEnd)
{
    const int rest = m_nHandshakeFill - nEnd;
    if (rest > 0)
        std::memmove(m_pInBuffer.get(), m_pInBuffer.get() + nEnd, static_cast<size_t>(rest));
    m_nHandshakeFill = std::max(rest, 0);
}

// Answers 1 only once the link is connected. Each call reads the port and checks for NO CARRIER
// before anything else, then either waits for CONNECT or trades greetings with the peer.
int CSerialLink::Poll()
{
    if (!m_bOpen || IsLineLost())
        return 0;
    if (m_bConnected)
        return 1;
    if (m_bReady)
        return 0;
    ReadBlock();
    if (FindText(kNoCarrier) >= 0)
    {
        m_bCarrierLost = TRUE;
        return 0;
    }
    if (!m_bConnectSeen)
    {
        const int end = FindText(kConnect);
        if (end < 0)
            return 0;
        // Everything up to and including CONNECT is discarded, so the peer's greeting is searched
        // for only after it. The resend timer starts with the first greeting.
        RemoveThrough(end);
        m_bConnectSeen = TRUE;
        WriteText(kGreeting);
        m_nMilliseconds = 0;
        m_lastClock = Clock::now();
        return 0;
    }
    const Clock::time_point now = Clock::now();
    // Elapsed time is summed across calls, so the greeting is resent at the first Poll after 500
    // ms have passed in total.
    m_nMilliseconds += static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now - m_lastClock).count());
    m_lastClock = now;
    if (m_nMilliseconds >= kGreetingEveryMs)
    {
        WriteText(kGreeting);
        m_nMilliseconds = 0;
    }
    const int end = FindText(kGreeting);
    if (end < 0)
        return 0;
    // Bytes that arrived after the peer's greeting stay in the buffer, and Read hands them out
    // before anything still in the port.
    RemoveThrough(end);
    for (int i = 0; i < kClosingGreetings; ++i)
    {
        WriteText(kGreeting);
        std::this_thread::sleep_for(std::chrono::milliseconds(kGreetingEveryMs));
    }
    m_bConnected = TRUE;
    m_bReady = TRUE;
    WriteText(kGreeting);
    return 1;
}
