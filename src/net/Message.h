#pragma once
// The message layer of a multiplayer game: owns one link, frames each
// outgoing message (a type code and a payload) and cuts the frames out of
// the link's byte stream, checks them, drops duplicates and holds up to 20
// until the session takes them one at a time in sequence order. Used on the
// user-interface thread only.
//
// Wire frame (N payload bytes make N + 36):
//     02 02 02 | "LLLLL " length | "CCCCC " sum of the payload bytes mod
//     65536 | "SSSSS " sequence 2..14999 | "TTTTT " type | "00000 " |
//     payload | 03 03 03
//
// A frame is cut where its length field says it ends when three end bytes
// stand there, so a payload may hold the end marker; otherwise at the first
// end marker, or before the next start marker when that comes first, and a
// frame cut short by its sender ends where a whole frame begins inside it:
// the frames behind a bad one are read whole. A frame whose header fields are not five digits and a space,
// whose sequence is outside 2..14999, whose type is 0, whose body is
// shorter than the header, whose length exceeds its body or the largest
// payload, or whose sum is wrong is dropped with a log line, and the frames
// behind it are read as usual. Sequences are counted by each sender's own
// layer, so they are judged per sender: the session link stamps each
// frame's status field with the player who sent it (a link of two ends
// leaves it 0), and a sequence that stands in a slot in use for that
// sender or was among the last 20 handed out from it is a duplicate; an
// older one is a new message (the sender has wrapped or restarted). The
// senders leave in the order their messages came; one sender's messages
// leave in the order that follows its expected sequence round the wrap, so
// a wrap that falls among the queued messages keeps their order. The
// layer remembers the last kMaxSenders senders. When the buffer fills
// without a complete frame, the bytes before the next start marker go.
//
// Nothing is allocated per message once each slot has held its largest
// payload. A frame's head is built apart from its payload and the link is
// handed both, so the payload is copied once on the way out; a message
// that arrives alone, with none queued, goes from the receive buffer to the
// caller without passing through a slot.

#include "net/CommLink.h"
#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <memory>
#include <vector>

class CMessage
{
public:
    static constexpr int kBufferSize = CCommLink::kBufferSize;
    static constexpr int kSlotCount = 20;
    static constexpr int kHeaderSize = 30;
    static constexpr int kFrameOverhead = 36;
    static constexpr int kMaxPayload = kBufferSize - kFrameOverhead;  // 14964
    static constexpr int kFirstSequence = 2;
    static constexpr int kSequenceLimit = 15000;  // sequences run below it
    static constexpr int kMaxSenders = 16;
    // The status field's offset in a whole frame, where a link stamps the
    // sender of a received frame.
    static constexpr int kStatusOffset = 27;
    // A stamp is the sender's id below this (the field's five digits).
    static constexpr DWORD kSenderStampLimit = 100000;
    // Link kinds.
    static constexpr int kSerialLink = 1;
    static constexpr int kSessionLink = 2;
    static constexpr int kAddressLink = 3;

    // Makes the layer with a link of the kind; null when the kind is unknown
    // or memory runs out (callers report "Could not create CMessage").
    static std::unique_ptr<CMessage> Create(int nLinkKind);
    // Makes the layer over a link made elsewhere (a link in the same process).
    static std::unique_ptr<CMessage> Create(std::unique_ptr<CCommLink> link, int nLinkKind);
    ~CMessage();
    CMessage(const CMessage&) = delete;
    CMessage& operator=(const CMessage&) = delete;

    BOOL CreateLink(int nLinkKind);
    int GetLinkKind() const { return m_nLinkKind; }
    CCommLink* GetLink() const { return m_pLink.get(); }

    // Resets every sequence and slot, then opens the link.
    int Open(int nArgument);
    int Close();
    int StartJoin(int nArgument);
    int StartHost(int nArgument);
    int Hangup();
    // 1 while the link is up, and after it went while messages that came
    // before are still to be handed out.
    int IsConnected();

    // Frames and sends one message: 1 when sent, 0 when not ("You are not
    // connected!" when the link refused it; a log line for a payload above
    // kMaxPayload).
    int SendLinkMessage(const void* pPayload, int nLength, DWORD dwType, DWORD dwSelector, const CString& strName);
    // Moves what waits on the link into the buffer and queues every whole
    // frame while a slot is free.
    void Poll();
    // Polls, then hands out the next message: its payload into the
    // destination (capacity bytes), its length, its type; 0 when nothing is
    // queued. A payload above the capacity is dropped with a log line.
    DWORD GetNextMessage(void* pDestination, int nCapacity, int* pLength);
    int CountMessages(BOOL bNoPoll);

    // The receive cutter, used by Poll. The end found is that of the end
    // marker, or of the start marker of the frame behind a bad one.
    BOOL FindFrame(int nFill, int& nStart, int& nEnd) const;
    void ExtractFrame(int nStart, int nEnd);

    int GetFill() const { return m_nFill; }
    // The sequence next expected from the sender; 0 before its first.
    int GetExpectedSequence(int nSender = 0) const;
    // The name of the player who sent the message handed out last, as the
    // link stamped it; FALSE when the link does not say (a link of two
    // ends stamps nobody) or nothing was handed out.
    BOOL NameLastSender(CString& strName) const;
    // The stamp of the message handed out last: its sender's session id.
    int GetLastSender() const { return m_nLastSender; }
    // Writes the sender into the status field of a whole received frame
    // that starts at pFrame (left as it is when it is no such frame).
    static void StampSender(BYTE* pFrame, int nSize, DWORD dwSender);
    // The type of the message when the bytes are one whole sound frame
    // (markers, header, a length that ends it where the bytes end, its
    // sum); 0 for anything else.
    static DWORD WholeFrameType(const BYTE* pFrame, int nSize);
    // The payload of such a frame and its length; null for anything else.
    static const BYTE* WholeFramePayload(const BYTE* pFrame, int nSize, int& nLength);
    int GetSendSequence() const { return m_nSendSequence; }
    void SetSendSequence(int nSequence) { m_nSendSequence = nSequence; }

private:
    struct Slot
    {
        char header[kHeaderSize] = {};
        int length = 0;
        int sender = 0;
        unsigned arrival = 0;  // the order frames were queued in
        int sequence = 0;
        DWORD type = 0;
        BOOL inUse = FALSE;
        std::unique_ptr<BYTE[]> payload;  // keeps its room between messages
        int room = 0;
    };

    struct FrameHeader
    {
        int length = 0;
        int checksum = 0;  // modulo 65536
        int sequence = 0;
        DWORD type = 0;
        int sender = 0;
    };

    // One sender's side of the sequence checks.
    struct Sender
    {
        int id = -1;  // -1: unused
        int expected = 0;
        // The last sequences handed out, newest at handedNext - 1.
        int handedOut[kSlotCount] = {};
        int handedNext = 0;
        unsigned lastUse = 0;
    };

    // What FrameEndAt answers when it finds no end.
    static constexpr int kFrameUnread = -1;   // the header or the payload is still to come
    static constexpr int kFrameUnsound = -2;  // the header is bad, or no end marker stands where it says

    explicit CMessage(int nLinkKind);
    void ResetReceiving();
    // The position of the end marker of the frame whose body starts at
    // nBody, where its sound header says it stands.
    int FrameEndAt(int nBody, int nFill) const;
    // The first position after the start markers at nStart.
    int BodyAfter(int nStart, int nFill) const;
    // One read from the link into the buffer; TRUE when bytes came.
    BOOL ReadLink();
    void CheckCarrier();
    // Checks a frame body's header, logging why it is dropped.
    BOOL ReadHeader(const BYTE* pBody, int nSize, FrameHeader& header) const;
    void QueueFrame(const BYTE* pBody, int nSize);
    // The position after the end markers that start at nEnd.
    int EndOfMarkers(int nEnd) const;
    // Removes the buffer's bytes through the end markers at nEnd.
    void RemoveThrough(int nEnd);
    void NoteHandedOut(int nSender, int nSequence);
    const Sender* FindSender(int nSender) const;
    // The sender's state, made (in place of the one longest unused) when new.
    Sender& SenderOf(int nSender);
    // With nothing queued and one whole frame alone in the buffer, hands it
    // to the caller as queueing and taking it would; FALSE when that is not
    // the case (or the frame was dropped), leaving the rest to the queue;
    // bRead tells whether it read bytes from the link.
    BOOL HandOutLoneFrame(void* pDestination, int nCapacity, int* pLength, DWORD& dwType, BOOL& bRead);
    // Poll, counting a read just made as the first round's.
    void PollAfterRead(BOOL bJustRead);
    BOOL IsDuplicate(int nSender, int nSequence) const;
    int SlotsInUse() const;
    void DropToNextStart();

    std::unique_ptr<CCommLink> m_pLink;
    int m_nLinkKind;
    int m_nFill = 0;
    std::unique_ptr<BYTE[]> m_pBuffer;
    Slot m_slots[kSlotCount];
    int m_nSendSequence = kFirstSequence;
    Sender m_senders[kMaxSenders];
    unsigned m_nArrivals = 0;
    unsigned m_nSenderUses = 0;
    int m_nLastSender = 0;  // the stamp of the message handed out last
    BYTE m_sendHead[3 + kHeaderSize] = {};  // start marker and header
};
