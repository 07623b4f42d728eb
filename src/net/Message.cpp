/*
 * Frames messages for a link and takes them back out of the byte stream it delivers. A frame is
 * three start bytes, five six-byte decimal header fields (length, checksum, sequence, type, sender
 * status), the payload and three end bytes. Received bytes collect in m_pBuffer, which is kept
 * starting at index 0; FindFrame and ExtractFrame cut frames out, QueueFrame checks them into
 * m_slots, and GetNextMessage hands them out per sender in sequence order, recording each in
 * m_senders so that a repeat is dropped. HandOutLoneFrame skips the slots when one frame is all
 * there is. Open resets all receive state before the link opens.
 */
#include "net/Message.h"

#include "net/NetLink.h"
#include "net/NetShell.h"
#include "net/SerialLink.h"
#include "platform/net/NetLog.h"
#include "platform/ui/UiService.h"

#include <cstring>
#include <new>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace
{
constexpr BYTE kStartByte = 0x02;
constexpr BYTE kEndByte = 0x03;
constexpr int kMarkerSize = 3;
// Each header field is five decimal digits and a space, so the fields sit at offsets 0, 6, 12, 18
// and 24 of the header.
constexpr int kFieldSize = 6;
constexpr int kLengthField = 0;
constexpr int kChecksumField = 6;
constexpr int kSequenceField = 12;
constexpr int kTypeField = 18;
constexpr int kStatusField = 24;
// A link may put this text among the received bytes, and CheckCarrier marks the carrier lost when
// it sees it. The size leaves out the terminating null, giving 10.
constexpr char kNoCarrier[] = "NO CARRIER";
constexpr int kNoCarrierSize = sizeof kNoCarrier - 1;

// Five decimal digits and a space; -1 for anything else.
int ReadField(const BYTE* field)
{
    int value = 0;
    for (int i = 0; i < kFieldSize - 1; ++i)
    {
        if (field[i] < '0' || field[i] > '9')
            return -1;
        // "00123 " reads as 123; at most 99999 fits.
        value = value * 10 + (field[i] - '0');
    }
    return field[kFieldSize - 1] == ' ' ? value : -1;
}

void WriteField(BYTE* field, unsigned value)
{
    // Only the last five decimal digits are written, zero-padded: 123456 becomes "23456 ".
    for (int i = kFieldSize - 2; i >= 0; --i)
    {
        field[i] = static_cast<BYTE>('0' + value % 10);
        value /= 10;
    }
    field[kFieldSize - 1] = ' ';
}

// The frame's checksum of the bytes, copying them to destination on the way
// when one is given: one pass for both, as every byte is summed at both ends.
// The wide forms are picked at run time where the processor has AVX2 or
// AVX-512.
template <bool kCopy>
unsigned long long SumTail(BYTE* destination, const BYTE* source, int from, int size)
{
    // Sums byte by byte from index from onward; the wide forms hand it the bytes left after their
    // last whole block.
    unsigned long long sum = 0;
    for (int i = from; i < size; ++i)
    {
        if constexpr (kCopy)
            destination[i] = source[i];
        sum += source[i];
    }
    return sum;
}

#if defined(__x86_64__)
// Takes 64 bytes a round as two 32-byte loads. _mm256_sad_epu8 against zero adds each run of eight
// bytes into a 64-bit lane, and two accumulators keep the two loads apart. The four lanes and the
// tail are then added and cut to 16 bits like every other form. A 100-byte payload therefore goes
// 64 bytes wide and 36 through SumTail.
template <bool kCopy>
__attribute__((target("avx2"))) unsigned SumBytesWide(BYTE* destination, const BYTE* source, int size)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i low = zero;
    __m256i high = zero;
    int i = 0;
    for (; i + 64 <= size; i += 64)
    {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i + 32));
        if constexpr (kCopy)
        {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i), a);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i + 32), b);
        }
        low = _mm256_add_epi64(low, _mm256_sad_epu8(a, zero));
        high = _mm256_add_epi64(high, _mm256_sad_epu8(b, zero));
    }
    alignas(32) unsigned long long lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), _mm256_add_epi64(low, high));
    const unsigned long long sum = lanes[0] + lanes[1] + lanes[2] + lanes[3] + SumTail<kCopy>(destination, source, i, size);
    return static_cast<unsigned>(sum & 0xFFFF);
}

// Works as the AVX2 form does at twice the width: 128 bytes a round, with eight lanes added at the
// end.
template <bool kCopy>
__attribute__((target("avx512bw"))) unsigned SumBytesWidest(BYTE* destination, const BYTE* source, int size)
{
    const __m512i zero = _mm512_setzero_si512();
    __m512i low = zero;
    __m512i high = zero;
    int i = 0;
    for (; i + 128 <= size; i += 128)
    {
        const __m512i a = _mm512_loadu_si512(source + i);
        const __m512i b = _mm512_loadu_si512(source + i + 64);
        if constexpr (kCopy)
        {
            _mm512_storeu_si512(destination + i, a);
            _mm512_storeu_si512(destination + i + 64, b);
        }
        low = _mm512_add_epi64(low, _mm512_sad_epu8(a, zero));
        high = _mm512_add_epi64(high, _mm512_sad_epu8(b, zero));
    }
    alignas(64) unsigned long long lanes[8];
    _mm512_store_si512(lanes, _mm512_add_epi64(low, high));
    unsigned long long sum = SumTail<kCopy>(destination, source, i, size);
    for (unsigned long long lane : lanes)
        sum += lane;
    return static_cast<unsigned>(sum & 0xFFFF);
}

// The processor is asked once, when the program starts, not on every frame.
const bool g_wideSums = __builtin_cpu_supports("avx2");
const bool g_widestSums = __builtin_cpu_supports("avx512bw");
#endif

// Every path yields the byte sum modulo 65536, so sender and receiver agree whichever forms their
// processors take: 300 bytes of 0xFF sum to 76500, which is written as 10964.
template <bool kCopy>
unsigned SumBytes(BYTE* destination, const BYTE* source, int size)
{
#if defined(__x86_64__)
    if (g_widestSums)
        return SumBytesWidest<kCopy>(destination, source, size);
    if (g_wideSums)
        return SumBytesWide<kCopy>(destination, source, size);
#endif
    unsigned long long sum = 0;
    int i = 0;
#if defined(__SSE2__)
    // Without the wider instruction sets, SSE2 sums 32 bytes a round the same way; without SSE2
    // every byte goes through SumTail.
    const __m128i zero = _mm_setzero_si128();
    __m128i low = zero;
    __m128i high = zero;
    for (; i + 32 <= size; i += 32)
    {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i + 16));
        if constexpr (kCopy)
        {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), a);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i + 16), b);
        }
        low = _mm_add_epi64(low, _mm_sad_epu8(a, zero));
        high = _mm_add_epi64(high, _mm_sad_epu8(b, zero));
    }
    // The two 64-bit halves of the joined accumulator are added to give the block sum.
    const __m128i both = _mm_add_epi64(low, high);
    sum = static_cast<unsigned long long>(_mm_cvtsi128_si64(both)) +
          static_cast<unsigned long long>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(both, both)));
#endif
    sum += SumTail<kCopy>(destination, source, i, size);
    return static_cast<unsigned>(sum & 0xFFFF);
}

// The first position at or after from where three marker bytes lie wholly
// before limit; -1 when none does.
int FindTriple(const BYTE* bytes, int from, int limit, BYTE marker)
{
    // memchr stops early enough that a hit leaves two more bytes before limit. A hit followed by
    // anything else is skipped one byte on: in 02 02 41 02 02 02, the hits at 0 and 1 fail and 3
    // is returned.
    int i = from;
    while (i + kMarkerSize <= limit)
    {
        const void* hit = std::memchr(bytes + i, marker, static_cast<size_t>(limit - kMarkerSize + 1 - i));
        if (!hit)
            return -1;
        i = static_cast<int>(static_cast<const BYTE*>(hit) - bytes);
        if (bytes[i + 1] == marker && bytes[i + 2] == marker)
            return i;
        ++i;
    }
    return -1;
}
}  // namespace

CMessage::CMessage(int nLinkKind) : m_nLinkKind(nLinkKind)
{
    // The trailing () zeroes the buffer; on failure m_pBuffer stays null, which Create checks.
    m_pBuffer.reset(new (std::nothrow) BYTE[kBufferSize]());
    if (!m_pBuffer)
        NetShowMessage("Error allocating pucBuffer", nullptr, MB_OK);
}

CMessage::~CMessage() = default;

std::unique_ptr<CMessage> CMessage::Create(int nLinkKind)
{
    std::unique_ptr<CMessage> message(new (std::nothrow) CMessage(nLinkKind));
    // Returns null when the object, its buffer or its link cannot be made, including for an
    // unknown link kind.
    if (!message || !message->m_pBuffer || !message->CreateLink(nLinkKind))
    {
        NetLog("no message layer of link kind %d", nLinkKind);
        return nullptr;
    }
    return message;
}

std::unique_ptr<CMessage> CMessage::Create(std::unique_ptr<CCommLink> link, int nLinkKind)
{
    std::unique_ptr<CMessage> message(new (std::nothrow) CMessage(nLinkKind));
    // The given link is used as it is, so a test can supply its own end; no link is created here.
    if (!message || !message->m_pBuffer || !link)
        return nullptr;
    message->m_pLink = std::move(link);
    return message;
}

BOOL CMessage::CreateLink(int nLinkKind)
{
    // A link already made is kept, whatever nLinkKind says.
    if (m_pLink)
        return TRUE;
    switch (nLinkKind)
    {
    case kSerialLink:
        m_pLink.reset(new (std::nothrow) CSerialLink());
        break;
    case kSessionLink:
        m_pLink.reset(new (std::nothrow) CNetLink());
        break;
    case kAddressLink:
        m_pLink.reset(new (std::nothrow) CNetAddressLink());
        break;
    default:
        break;
    }
    return m_pLink != nullptr;
}

void CMessage::ResetReceiving()
{
    // Clears the receive buffer, every slot and sender record and both counters, and starts sends
    // again at kFirstSequence, so a new connection is not checked against the last one's
    // sequences. Slot payload storage and its room are kept for reuse.
    m_nFill = 0;
    m_nLastSender = 0;
    m_nSendSequence = kFirstSequence;
    std::memset(m_pBuffer.get(), 0, kBufferSize);
    for (Slot& slot : m_slots)
    {
        std::memset(slot.header, 0, sizeof slot.header);
        slot.length = 0;
        slot.sequence = 0;
        slot.type = 0;
        slot.inUse = FALSE;
    }
    for (Sender& sender : m_senders)
        sender = Sender();
    m_nArrivals = 0;
    m_nSenderUses = 0;
}

int CMessage::Open(int nArgument)
{
    ResetReceiving();
    return m_pLink->Open(nArgument);
}

int CMessage::Close() { return m_pLink->Close(); }
int CMessage::StartJoin(int nArgument) { return m_pLink->StartJoin(nArgument); }
int CMessage::StartHost(int nArgument) { return m_pLink->StartHost(nArgument); }
int CMessage::Hangup() { return m_pLink->Hangup(); }
int CMessage::IsConnected()
{
    // The messages that came before a loss are handed out before the loss
    // is told: a player's last words (his leaving, a chat line) are not
    // thrown away because his program closed right after them.
    if (SlotsInUse() > 0 || m_pLink->Poll())
        return 1;
    // When the link reports no connection, one last Poll moves any bytes still held into slots,
    // and while those messages last the connection counts as up.
    Poll();
    return SlotsInUse() > 0 ? 1 : 0;
}

int CMessage::SendLinkMessage(const void* pPayload, int nLength, DWORD dwType, DWORD dwSelector,
                              const CString& strName)
{
    // A negative length, one above kMaxPayload, or a missing payload with bytes to send is refused
    // before any sequence is used.
    if (nLength < 0 || nLength > kMaxPayload || (nLength > 0 && !pPayload))
    {
        NetLog("message of type %u not sent: its %d bytes do not fit in a frame", dwType, nLength);
        return 0;
    }
    // The payload goes to the link where it lies: the link copies it once,
    // into its store or its record, instead of into a joined frame first.
    BYTE* head = m_sendHead;
    // m_sendHead is reused for every send: three start bytes, then the header.
    std::memset(head, kStartByte, kMarkerSize);
    BYTE* header = head + kMarkerSize;
    WriteField(header + kLengthField, static_cast<unsigned>(nLength));
    // Only the payload is summed, not the header.
    WriteField(header + kChecksumField, SumBytes<false>(nullptr, static_cast<const BYTE*>(pPayload), nLength));
    WriteField(header + kSequenceField, static_cast<unsigned>(m_nSendSequence));
    // The type keeps its last five digits: 100007 goes out as 7.
    WriteField(header + kTypeField, dwType % 100000);
    // The status goes out as 0; on receipt this field is read as the sender's id, as the link
    // stamped it.
    WriteField(header + kStatusField, 0);
    static constexpr BYTE kTail[kMarkerSize] = {kEndByte, kEndByte, kEndByte};
    // The sequence advances even when the send below fails, and wraps from kSequenceLimit back to
    // kFirstSequence.
    if (++m_nSendSequence >= kSequenceLimit)
        m_nSendSequence = kFirstSequence;
    // Three pieces go in order: markers and header, the payload (possibly empty), then the end
    // markers.
    const CSendPiece pieces[] = {{head, kMarkerSize + kHeaderSize}, {pPayload, nLength}, {kTail, kMarkerSize}};
    if (!m_pLink->SendPieces(pieces, 3, dwSelector, strName))
    {
        // A link lost with the other's last messages still to be read is
        // told lost once they are out: a send in between fails without a
        // second box about the same loss.
        if (!IsConnected())
            NetShowMessage("You are not connected!", nullptr, MB_ICONSTOP);
        return 0;
    }
    return 1;
}

// nBody is where the header starts, after the start markers. The result is the index of the first
// end marker when the header is sound and three end bytes sit just past its payload. It is
// kFrameUnread when the bytes up to there have not all come, and kFrameUnsound otherwise. With the
// header at 3 and a length of 10, the end markers must lie at 3 + kHeaderSize + 10, and that many
// bytes plus three must be filled.
int CMessage::FrameEndAt(int nBody, int nFill) const
{
    if (nBody + kHeaderSize > nFill)
        return kFrameUnread;
    const BYTE* bytes = m_pBuffer.get();
    const BYTE* header = bytes + nBody;
    const int length = ReadField(header + kLengthField);
    const bool sound = length >= 0 && length <= kMaxPayload && ReadField(header + kChecksumField) >= 0 &&
                       ReadField(header + kSequenceField) >= 0 && ReadField(header + kTypeField) >= 0 &&
                       ReadField(header + kStatusField) >= 0;
    if (!sound)
        return kFrameUnsound;
    const int end = nBody + kHeaderSize + length;
    if (end + kMarkerSize > nFill)
        return kFrameUnread;
    return bytes[end] == kEndByte && bytes[end + 1] == kEndByte && bytes[end + 2] == kEndByte ? end
                                                                                              : kFrameUnsound;
}

int CMessage::BodyAfter(int nStart, int nFill) const
{
    const BYTE* bytes = m_pBuffer.get();
    // A run of start bytes of any length is skipped; in a sound header the first byte is a digit,
    // never the start byte.
    while (nStart < nFill && bytes[nStart] == kStartByte)
        ++nStart;
    return nStart;
}

BOOL CMessage::FindFrame(int nFill, int& nStart, int& nEnd) const
{
    const BYTE* bytes = m_pBuffer.get();
    // Without a start marker nothing is cut, and the bytes stay until more come or DropToNextStart
    // clears them.
    const int start = FindTriple(bytes, 0, nFill, kStartByte);
    if (start < 0)
        return FALSE;
    const int body = BodyAfter(start, nFill);
    nStart = start;
    // A sound header says where its frame ends; an end marker before that
    // lies inside the payload.
    const int end = FrameEndAt(body, nFill);
    if (end >= 0)
    {
        nEnd = end;
        return TRUE;
    }
    // next is the first start marker after this header, or -1 when there is none.
    const int next = FindTriple(bytes, body, nFill, kStartByte);
    if (end == kFrameUnread)
    {
        // A frame cut short by its sender is followed by the next one: when
        // a whole frame stands behind a start marker inside what this one
        // claims, this one ends at the first start marker behind it (which
        // may begin another frame cut short). Otherwise the rest is still
        // to come, unless the buffer is full.
        for (int later = next; later >= 0; later = FindTriple(bytes, BodyAfter(later, nFill), nFill, kStartByte))
        {
            if (FrameEndAt(BodyAfter(later, nFill), nFill) >= 0)
            {
                // The frame ends at next, the first start marker behind it, not at the later
                // marker that held the whole frame.
                nEnd = next;
                return TRUE;
            }
        }
        // A full buffer cannot wait for more, so the frame is cut by the rule below.
        if (nFill < kBufferSize)
            return FALSE;
    }
    // A bad frame ends at its first end marker, or before the next start
    // marker when that comes first, so the frame behind it is read whole.
    const int early = FindTriple(bytes, body, nFill, kEndByte);
    if (next >= 0 && (early < 0 || next < early))
    {
        nEnd = next;
        return TRUE;
    }
    // With no marker of either kind after the header, more bytes must be awaited.
    if (early < 0)
        return FALSE;
    nEnd = early;
    return TRUE;
}

void CMessage::ExtractFrame(int nStart, int nEnd)
{
    const BYTE* bytes = m_pBuffer.get();
    const int body = BodyAfter(nStart, nEnd);
    // The body runs from past the start markers to nEnd. QueueFrame may refuse it, but its bytes
    // are removed either way.
    QueueFrame(bytes + body, nEnd - body);
    RemoveThrough(nEnd);
}

int CMessage::EndOfMarkers(int nEnd) const
{
    const BYTE* bytes = m_pBuffer.get();
    // Stops at the first byte that is not an end byte, and never past m_nFill.
    while (nEnd < m_nFill && bytes[nEnd] == kEndByte)
        ++nEnd;
    return nEnd;
}

// Removes the bytes up to nEnd and the end markers that follow, moving the rest to the start of
// the buffer, where FindFrame and FindTriple begin their search.
void CMessage::RemoveThrough(int nEnd)
{
    const int removed = EndOfMarkers(nEnd);
    if (removed >= m_nFill)
    {
        m_nFill = 0;
        return;
    }
    BYTE* bytes = m_pBuffer.get();
    std::memmove(bytes, bytes + removed, static_cast<size_t>(m_nFill - removed));
    m_nFill -= removed;
}

BOOL CMessage::ReadHeader(const BYTE* pBody, int nSize, FrameHeader& header) const
{
    if (nSize < kHeaderSize)
    {
        NetLog("frame dropped: its body of %d bytes is shorter than the header", nSize);
        return FALSE;
    }
    const int length = ReadField(pBody + kLengthField);
    const int checksum = ReadField(pBody + kChecksumField);
    const int sequence = ReadField(pBody + kSequenceField);
    const int type = ReadField(pBody + kTypeField);
    const int status = ReadField(pBody + kStatusField);  // the sender, as the link stamped it
    // Every field must read as five digits and a space.
    if (length < 0 || checksum < 0 || sequence < 0 || type < 0 || status < 0)
    {
        NetLog("frame dropped: a header field is not five digits and a space");
        return FALSE;
    }
    // The length must fit both the body cut out for it and kMaxPayload; a body longer than the
    // length is accepted, and its extra bytes are not read.
    if (length > nSize - kHeaderSize || length > kMaxPayload)
    {
        NetLog("frame dropped: its length %d exceeds its body of %d bytes", length, nSize - kHeaderSize);
        return FALSE;
    }
    if (sequence < kFirstSequence || sequence >= kSequenceLimit)
    {
        NetLog("frame dropped: sequence %d is outside %d..%d", sequence, kFirstSequence, kSequenceLimit - 1);
        return FALSE;
    }
    if (type == 0)
    {
        NetLog("frame dropped: type 0");
        return FALSE;
    }
    // A sequence already queued from the same sender, or among its last handed-out ones, is a
    // repeat.
    if (IsDuplicate(status, sequence))
    {
        NetLog("frame dropped: sequence %d of sender %d arrived before", sequence, status);
        return FALSE;
    }
    header.length = length;
    // Reduced into the 0..65535 range that SumBytes returns.
    header.checksum = checksum % 65536;
    header.sequence = sequence;
    header.type = static_cast<DWORD>(type);
    header.sender = status;
    return TRUE;
}

void CMessage::QueueFrame(const BYTE* pBody, int nSize)
{
    FrameHeader header;
    if (!ReadHeader(pBody, nSize, header))
        return;
    const int length = header.length;
    // The first free slot takes the frame; callers extract frames only while a slot is free.
    for (Slot& slot : m_slots)
    {
        if (slot.inUse)
            continue;
        // Storage grows only when it is too small, so a slot keeps its largest payload's room for
        // later frames.
        if (slot.room < length)
        {
            slot.payload.reset(new (std::nothrow) BYTE[static_cast<size_t>(length)]);
            slot.room = slot.payload ? length : 0;
            if (!slot.payload)
            {
                // On failure the slot keeps no storage and the frame is dropped.
                NetShowMessage("inMessage malloc failed", nullptr, MB_OK);
                return;
            }
        }
        // The payload is checked as it is copied; a bad one leaves the slot free.
        if (static_cast<int>(SumBytes<true>(slot.payload.get(), pBody + kHeaderSize, length)) != header.checksum)
        {
            NetLog("frame dropped: sequence %d fails its checksum", header.sequence);
            return;
        }
        std::memcpy(slot.header, pBody, kHeaderSize);
        slot.length = length;
        slot.sender = header.sender;
        // The arrival count orders frames across senders; GetNextMessage compares by signed
        // difference, so the counter's wrap does not upset the order.
        slot.arrival = m_nArrivals++;
        slot.sequence = header.sequence;
        slot.type = header.type;
        // While the frame waits, its stored status reads 00001; hand-out sets it back to 00000.
        std::memcpy(slot.header + kStatusField, "00001 ", kFieldSize);
        slot.inUse = TRUE;
        return;
    }
}

const CMessage::Sender* CMessage::FindSender(int nSender) const
{
    for (const Sender& sender : m_senders)
        if (sender.id == nSender)
            return &sender;
    return nullptr;
}

CMessage::Sender& CMessage::SenderOf(int nSender)
{
    // Returns the sender's record with its lastUse refreshed. Otherwise it takes over a free
    // record (id below 0), or, when none is free, the least recently used one, and resets it. With
    // records {id 5, lastUse 7}, {free} and {id 9, lastUse 3}, the free one is chosen. Were the
    // middle one id 8 with lastUse 4, the id 9 record would be chosen. An evicted sender's
    // handed-out history is lost with it.
    Sender* pOldest = &m_senders[0];
    for (Sender& sender : m_senders)
    {
        if (sender.id == nSender)
        {
            sender.lastUse = ++m_nSenderUses;
            return sender;
        }
        if (sender.id < 0 ? pOldest->id >= 0 : (pOldest->id >= 0 && sender.lastUse < pOldest->lastUse))
            pOldest = &sender;
    }
    *pOldest = Sender();
    pOldest->id = nSender;
    pOldest->lastUse = ++m_nSenderUses;
    return *pOldest;
}

int CMessage::GetExpectedSequence(int nSender) const
{
    const Sender* pSender = FindSender(nSender);
    // Gives 0 for a sender with no record.
    return pSender != nullptr ? pSender->expected : 0;
}

BOOL CMessage::NameLastSender(CString& strName) const
{
    // The link turns the sender id of the last handed-out message into a name.
    return m_pLink != nullptr && m_pLink->NameOfSender(m_nLastSender, strName);
}

void CMessage::StampSender(BYTE* pFrame, int nSize, DWORD dwSender)
{
    // Works on a whole frame, markers included. Anything that does not start with three start
    // bytes, or whose status field does not read as a field, is left alone. The id is written as
    // its remainder modulo kSenderStampLimit.
    if (pFrame == nullptr || nSize < kStatusOffset + kFieldSize)
        return;
    for (int i = 0; i < kMarkerSize; ++i)
        if (pFrame[i] != kStartByte)
            return;
    if (ReadField(pFrame + kStatusOffset) < 0)
        return;
    WriteField(pFrame + kStatusOffset, dwSender % kSenderStampLimit);
}

DWORD CMessage::WholeFrameType(const BYTE* pFrame, int nSize)
{
    // Checks a complete frame as it stands, without the receive buffer: markers at both ends, an
    // exact length, a valid sequence and type, and the checksum. Any failure gives 0, as no frame
    // of type 0 is accepted.
    if (pFrame == nullptr || nSize < kFrameOverhead)
        return 0;
    for (int i = 0; i < kMarkerSize; ++i)
        if (pFrame[i] != kStartByte || pFrame[nSize - 1 - i] != kEndByte)
            return 0;
    const BYTE* pBody = pFrame + kMarkerSize;
    const int length = ReadField(pBody + kLengthField);
    const int checksum = ReadField(pBody + kChecksumField);
    const int sequence = ReadField(pBody + kSequenceField);
    const int type = ReadField(pBody + kTypeField);
    if (length < 0 || checksum < 0 || sequence < kFirstSequence || sequence >= kSequenceLimit || type <= 0 ||
        length != nSize - kFrameOverhead ||
        static_cast<int>(SumBytes<false>(nullptr, pBody + kHeaderSize, length)) != checksum % 65536)
        return 0;
    return static_cast<DWORD>(type);
}

const BYTE* CMessage::WholeFramePayload(const BYTE* pFrame, int nSize, int& nLength)
{
    nLength = 0;
    if (WholeFrameType(pFrame, nSize) == 0)
        return nullptr;
    // The pointer is into pFrame itself; nothing is copied.
    nLength = nSize - kFrameOverhead;
    return pFrame + kMarkerSize + kHeaderSize;
}

void CMessage::NoteHandedOut(int nSender, int nSequence)
{
    Sender& sender = SenderOf(nSender);
    // The next expected sequence is one past this one, wrapping at kSequenceLimit to
    // kFirstSequence.
    sender.expected = nSequence + 1;
    if (sender.expected >= kSequenceLimit)
        sender.expected = kFirstSequence;
    // The last kSlotCount sequences handed out are kept in a ring for IsDuplicate.
    sender.handedOut[sender.handedNext] = nSequence;
    sender.handedNext = (sender.handedNext + 1) % kSlotCount;
}

BOOL CMessage::HandOutLoneFrame(void* pDestination, int nCapacity, int* pLength, DWORD& dwType, BOOL& bRead)
{
    // This road is taken only when nothing is queued, since a queued message must leave first.
    if (!m_pLink || !m_pBuffer || SlotsInUse() > 0)
        return FALSE;
    // Bytes still waiting on the link may hold more frames.
    bRead = ReadLink();
    // Bytes left on the link could hold another frame, so this road gives way; bRead still tells
    // the caller that a read happened.
    if (m_pLink->DataAvailable())
        return FALSE;
    int start = 0;
    int end = 0;
    if (!FindFrame(m_nFill, start, end))
        return FALSE;
    // Another frame behind this one would be queued beside it and the two
    // taken in sequence order: that is the usual road's work.
    if (FindTriple(m_pBuffer.get(), EndOfMarkers(end), m_nFill, kStartByte) >= 0)
        return FALSE;
    const BYTE* bytes = m_pBuffer.get();
    const int body = BodyAfter(start, end);
    const BYTE* pBody = bytes + body;
    const int nSize = end - body;
    // A payload the caller has no room for is dropped on the usual road,
    // which logs it after counting it handed out.
    if (nSize >= kHeaderSize)
    {
        const int length = ReadField(pBody + kLengthField);
        if (length > 0 && (length > nCapacity || !pDestination))
            return FALSE;
    }
    FrameHeader header;
    BOOL delivered = FALSE;
    // A frame that fails its header is not delivered, but it is still removed below.
    if (ReadHeader(pBody, nSize, header))
    {
        // Summed before it is copied, so a bad payload leaves the caller's
        // buffer as it was.
        if (static_cast<int>(SumBytes<false>(nullptr, pBody + kHeaderSize, header.length)) != header.checksum)
        {
            NetLog("frame dropped: sequence %d fails its checksum", header.sequence);
        }
        else
        {
            if (header.length > 0)
                std::memcpy(pDestination, pBody + kHeaderSize, static_cast<size_t>(header.length));
            NoteHandedOut(header.sender, header.sequence);
            m_nLastSender = header.sender;
            if (pLength)
                *pLength = header.length;
            dwType = header.type;
            delivered = TRUE;
        }
    }
    // The frame's bytes and the end markers after them go, whether the frame was delivered or
    // dropped.
    RemoveThrough(end);
    CheckCarrier();
    return delivered;
}

BOOL CMessage::IsDuplicate(int nSender, int nSequence) const
{
    // A repeat is a sequence still waiting in a slot from the same sender, or one of the last
    // kSlotCount handed out for it.
    for (const Slot& slot : m_slots)
        if (slot.inUse && slot.sender == nSender && slot.sequence == nSequence)
            return TRUE;
    if (const Sender* pSender = FindSender(nSender))
        for (int handed : pSender->handedOut)
            if (handed == nSequence)
                return TRUE;
    return FALSE;
}

int CMessage::SlotsInUse() const
{
    int n = 0;
    for (const Slot& slot : m_slots)
        n += slot.inUse ? 1 : 0;
    return n;
}

void CMessage::DropToNextStart()
{
    BYTE* bytes = m_pBuffer.get();
    // The first start marker's run is skipped so that the search finds the marker after it; with
    // no start marker at all, the search starts from 0.
    int from = FindTriple(bytes, 0, m_nFill, kStartByte);
    from = from < 0 ? 0 : from;
    while (from < m_nFill && bytes[from] == kStartByte)
        ++from;
    const int next = FindTriple(bytes, from, m_nFill, kStartByte);
    // With the first frame at 0 and the next at 500, the 500 bytes before it are dropped and the
    // rest moves to the front; with no next marker, the whole buffer goes.
    const int keep = next < 0 ? 0 : m_nFill - next;
    NetLog("receive buffer full without a whole frame: %d bytes dropped", m_nFill - keep);
    if (keep > 0)
        std::memmove(bytes, bytes + next, static_cast<size_t>(keep));
    m_nFill = keep;
}

BOOL CMessage::ReadLink()
{
    if (m_nFill >= kBufferSize || !m_pLink->DataAvailable())
        return FALSE;
    // m_nFill tells the link how much of the buffer is already taken, so it reads into the free
    // tail only; a -1 from the link throws away everything held.
    const int got = m_pLink->Read(m_pBuffer.get() + m_nFill, m_nFill);
    if (got < 0)
    {
        NetLog("receive buffer overflow: %d bytes dropped", m_nFill);
        m_nFill = 0;
        return FALSE;
    }
    m_nFill += got;
    return got > 0;
}

void CMessage::CheckCarrier()
{
    if (m_nFill < kNoCarrierSize)
        return;
    const BYTE* bytes = m_pBuffer.get();
    // Each call searches the whole buffer for the text, which itself stays in the buffer. An 'N'
    // that does not start the text is passed one byte on.
    for (int i = 0; i + kNoCarrierSize <= m_nFill;)
    {
        const void* hit = std::memchr(bytes + i, 'N', static_cast<size_t>(m_nFill - kNoCarrierSize + 1 - i));
        if (!hit)
            break;
        i = static_cast<int>(static_cast<const BYTE*>(hit) - bytes);
        if (std::memcmp(bytes + i, kNoCarrier, kNoCarrierSize) == 0)
        {
            m_pLink->SetCarrierLost(TRUE);
            break;
        }
        ++i;
    }
}

void CMessage::Poll() { PollAfterRead(FALSE); }

void CMessage::PollAfterRead(BOOL bJustRead)
{
    if (!m_pLink || !m_pBuffer)
        return;
    for (;;)
    {
        // A read done by HandOutLoneFrame counts as this round's, so its bytes are cut into
        // frames.
        const BOOL got = ReadLink() || bJustRead;
        bJustRead = FALSE;
        int start = 0;
        int end = 0;
        // Frames are cut out while a slot is free; then a full buffer with no frame in it loses
        // its bytes up to the next start marker.
        while (m_nFill > 0 && SlotsInUse() < kSlotCount && FindFrame(m_nFill, start, end))
            ExtractFrame(start, end);
        if (m_nFill >= kBufferSize && !FindFrame(m_nFill, start, end))
            DropToNextStart();
        // Reading goes on only while the last read brought bytes and a slot is still free.
        if (!got || SlotsInUse() >= kSlotCount)
            break;
    }
    CheckCarrier();
}

DWORD CMessage::GetNextMessage(void* pDestination, int nCapacity, int* pLength)
{
    DWORD lone = 0;
    BOOL bRead = FALSE;
    // A lone frame goes straight to the caller; otherwise the slots are filled and served.
    if (HandOutLoneFrame(pDestination, nCapacity, pLength, lone, bRead))
        return lone;
    PollAfterRead(bRead);
    // kSpan is how many sequences there are, used for ranking round the wrap.
    constexpr int kSpan = kSequenceLimit - kFirstSequence;
    for (;;)
    {
        // The sender whose message came first; of its messages, before
        // anything of it was handed out the lowest sequence goes first,
        // afterwards the one that follows its expected sequence most
        // closely, counting round the wrap, so that messages on both sides
        // of the wrap leave in the order they were sent and a sender that
        // starts again at 2 is followed.
        const Slot* first = nullptr;
        // Finds the oldest arrival, compared by signed difference so that the counter's wrap keeps
        // the order.
        for (const Slot& slot : m_slots)
            if (slot.inUse && slot.sequence != 0 &&
                (!first || static_cast<int>(slot.arrival - first->arrival) < 0))
                first = &slot;
        const Sender* pSender = first != nullptr ? FindSender(first->sender) : nullptr;
        const int expected = pSender != nullptr ? pSender->expected : 0;
        Slot* taken = nullptr;
        int best = 0;
        for (Slot& slot : m_slots)
        {
            // When no slot is in use first is null, but every slot then fails the inUse test
            // before first is read.
            if (!slot.inUse || slot.sequence == 0 || slot.sender != first->sender)
                continue;
            // With expected at kSequenceLimit - 1, a slot holding that sequence ranks 0 and one
            // holding kFirstSequence ranks 1, so the message from before the wrap goes first. A
            // sender with no record yet is ranked by sequence alone.
            const int rank = expected < kFirstSequence ? slot.sequence : (slot.sequence - expected + kSpan) % kSpan;
            if (!taken || rank < best)
            {
                taken = &slot;
                best = rank;
            }
        }
        if (!taken)
        {
            // With nothing to hand out, the length is 0 and the type is 0.
            if (pLength)
                *pLength = 0;
            return 0;
        }
        NoteHandedOut(taken->sender, taken->sequence);
        m_nLastSender = taken->sender;
        taken->inUse = FALSE;
        std::memcpy(taken->header + kStatusField, "00000 ", kFieldSize);
        // A message too large for the caller is already counted as handed out and its slot freed,
        // so it is logged and the next one is tried.
        if (taken->length > nCapacity || (taken->length > 0 && !pDestination))
        {
            NetLog("message of type %u dropped: its %d bytes do not fit the %d given", taken->type, taken->length,
                   nCapacity);
            continue;
        }
        if (taken->length > 0)
            std::memcpy(pDestination, taken->payload.get(), static_cast<size_t>(taken->length));
        if (pLength)
            *pLength = taken->length;
        return taken->type;
    }
}

int CMessage::CountMessages(BOOL bNoPoll)
{
    // With bNoPoll set, only what is already queued is counted.
    if (!bNoPoll)
        Poll();
    return SlotsInUse();
}
