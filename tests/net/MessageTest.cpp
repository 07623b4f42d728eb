// The message layer over an in-process link: frames byte for byte, the
// receiver's cases, the frames it must drop and the sends it must refuse.
#include "net/LoopbackLink.h"
#include "net/Message.h"
#include "support/NetLogCapture.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Bytes = std::string;

// Every frame opens with three 0x02 bytes and closes with three 0x03 bytes. Payloads in the cases
// below carry 0x03 runs of their own and are still delivered whole.
const Bytes kStart = "\x02\x02\x02";
const Bytes kEnd = "\x03\x03\x03";

// A frame laid out by hand: the five header fields as given, then the payload.
Bytes RawFrame(const char* length, const char* checksum, const char* sequence, const char* type,
               const Bytes& payload, const char* status = "00000 ")
{
    // Each header field is six bytes, five digits and a space. A frame is therefore 3 + 30 +
    // payload + 3 bytes: 36 for an empty payload, 46 for the ten-byte chat line below. Status
    // defaults to all zeros, an unstamped frame.
    return kStart + length + checksum + sequence + type + status + payload + kEnd;
}

Bytes Field(unsigned value)
{
    char text[8];
    // Five zero-padded digits and a space; the eight-byte buffer holds those six characters and
    // the terminator. For example 256 becomes "00256 ".
    std::snprintf(text, sizeof text, "%05u ", value);
    return text;
}

unsigned Sum(const Bytes& payload)
{
    unsigned sum = 0;
    for (unsigned char c : payload)
        sum += c;
    // The checksum is the plain byte sum modulo 65536, so it always fits five digits. "hello" sums
    // to 104+101+108+108+111 = 532, which is why the hand-laid frames below carry "00532 ", while
    // "00533 " marks a wrong one.
    return sum % 65536;
}

// A sound frame of the sequence, type and payload.
Bytes GoodFrame(unsigned sequence, unsigned type, const Bytes& payload)
{
    // Length is the payload's byte count and the checksum is Sum of the payload alone, so only
    // sequence, type and payload vary between sound frames.
    return RawFrame(Field(static_cast<unsigned>(payload.size())).c_str(), Field(Sum(payload)).c_str(),
                    Field(sequence).c_str(), Field(type).c_str(), payload);
}

struct Pair
{
    Pair()
    {
        // Two loopback links joined to each other: what the sender's link sends lands in the
        // receiving link's ring.
        auto a = std::make_unique<CLoopbackLink>();
        auto b = std::make_unique<CLoopbackLink>();
        CLoopbackLink::Join(*a, *b);
        // Raw pointers are kept after ownership passes to the message layers, so they stay valid
        // only while sender and receiver live.
        sendLink = a.get();
        receiveLink = b.get();
        sender = CMessage::Create(std::move(a), CMessage::kSessionLink);
        receiver = CMessage::Create(std::move(b), CMessage::kSessionLink);
    }
    // Puts bytes on the wire to the receiver, as a peer would.
    void Wire(const Bytes& bytes)
    {
        // Writes straight into the ring the receiver reads from. A write larger than the ring
        // waits for a reader, so the largest-frame test writes on its own thread.
        receiveLink->GetRing().Write(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size()));
    }
    // The bytes the sender's last sends put on the wire.
    Bytes Sent()
    {
        Bytes out(CMessage::kBufferSize, '\0');
        // Sent reads the same ring the receiver reads, so the sender's bytes are taken off before
        // the receiver could see them and must be Wired back to be delivered. At most kBufferSize
        // bytes come off per call.
        const int n = receiveLink->GetRing().Read(reinterpret_cast<BYTE*>(out.data()), CMessage::kBufferSize);
        out.resize(static_cast<size_t>(n));
        return out;
    }
    struct Got
    {
        DWORD type;
        Bytes payload;
    };
    Got Next(int capacity = 20000)
    {
        // The buffer is always 20000 bytes while capacity tells the receiver how much room it may
        // use, so a small capacity exercises the room check without overrunning anything.
        std::vector<char> buffer(20000);
        int length = -1;
        const DWORD type = receiver->GetNextMessage(buffer.data(), capacity, &length);
        // Length is trusted only when a type came back; type 0 means nothing was handed out, and
        // the payload is then empty.
        return {type, Bytes(buffer.data(), static_cast<size_t>(type ? length : 0))};
    }
    std::vector<DWORD> Drain()
    {
        std::vector<DWORD> types;
        // Takes messages until the receiver has none left, keeping their types in the order handed
        // out.
        for (Got got = Next(); got.type != 0; got = Next())
            types.push_back(got.type);
        return types;
    }

    CLoopbackLink* sendLink;
    CLoopbackLink* receiveLink;
    std::unique_ptr<CMessage> sender;
    std::unique_ptr<CMessage> receiver;
};
}  // namespace

TEST(MessageFraming, AChatLineIsFramedByteForByte)
{
    Pair pair;
    const Bytes chat("Bob->hi\r\n\0", 10);
    ASSERT_EQ(1, pair.sender->SendLinkMessage(chat.data(), 10, 0x100, 0, CString()));
    const Bytes wire = pair.Sent();
    EXPECT_EQ(46u, wire.size());
    // The checksum 614 is the byte sum of "Bob->hi\r\n\0" (66+111+98+45+62+104+105+13+10+0). The
    // sequence is 2, the first a new layer sends, and 0x100 is written in decimal as 256.
    EXPECT_EQ(kStart + "00010 00614 00002 00256 00000 " + chat + kEnd, wire);
    // One send moves the next sequence from 2 to 3.
    EXPECT_EQ(3, pair.sender->GetSendSequence());

    pair.Wire(wire);
    const Pair::Got got = pair.Next();
    EXPECT_EQ(0x100u, got.type);
    EXPECT_EQ(chat, got.payload);
}

TEST(MessageFraming, AnEmptyMessageIsThirtySixBytesAndArrivesWithLengthZero)
{
    Pair pair;
    ASSERT_EQ(1, pair.sender->SendLinkMessage(nullptr, 0, 0x8000, 0, CString()));
    const Bytes wire = pair.Sent();
    // With no payload, length and checksum are both zero and the frame is the bare 36 bytes;
    // 0x8000 is written as 32768.
    EXPECT_EQ(kStart + "00000 00000 00002 32768 00000 " + kEnd, wire);
    pair.Wire(wire);
    const Pair::Got got = pair.Next();
    EXPECT_EQ(0x8000u, got.type);
    EXPECT_TRUE(got.payload.empty());
}

TEST(MessageFraming, SelectorAndNameReachTheLink)
{
    Pair pair;
    pair.sender->SendLinkMessage("x", 1, 7, 1, "Carol");
    // The selector and name given to SendLinkMessage reach the link unchanged, as the loopback
    // link records them.
    EXPECT_EQ(1u, pair.sendLink->GetLastSelector());
    EXPECT_EQ(CString("Carol"), pair.sendLink->GetLastName());
}

TEST(MessageFraming, TheSendSequenceWrapsFrom14999ToTwo)
{
    Pair pair;
    // The receiver refuses sequences 0, 1 and 15000 and up, as the bad-frame cases show, so after
    // 14999 the sender starts again at 2.
    pair.sender->SetSendSequence(14999);
    pair.sender->SendLinkMessage("a", 1, 5, 0, CString());
    pair.sender->SendLinkMessage("b", 1, 5, 0, CString());
    const Bytes wire = pair.Sent();
    EXPECT_EQ(GoodFrame(14999, 5, "a") + GoodFrame(2, 5, "b"), wire);
}

TEST(MessageFraming, PayloadsAboveTheLargestAreRefusedWithALogLine)
{
    Pair pair;
    CNetLogCapture log;
    const Bytes largest(CMessage::kMaxPayload, 'z');
    // One byte over kMaxPayload and a negative length are both refused with 0. Neither consumes a
    // sequence, which stays at the starting 2.
    EXPECT_EQ(0, pair.sender->SendLinkMessage(largest.data(), CMessage::kMaxPayload + 1, 9, 0, CString()));
    EXPECT_TRUE(log.Has("do not fit"));
    EXPECT_EQ(0, pair.sender->SendLinkMessage(largest.data(), -1, 9, 0, CString()));
    EXPECT_EQ(2, pair.sender->GetSendSequence()) << "a refused payload takes no sequence";

    // The largest frame fills the receiver's buffer but not the ring, which
    // holds one byte less: the send waits for the reader.
    int sent = 0;
    // The whole frame, kMaxPayload plus 36 bytes, is one byte more than the ring holds, so the
    // send blocks on its own thread. The loop calls Sent until all kBufferSize bytes have come
    // off.
    std::thread sender([&] { sent = pair.sender->SendLinkMessage(largest.data(), CMessage::kMaxPayload, 9, 0, CString()); });
    Bytes wire;
    while (wire.size() < static_cast<size_t>(CMessage::kBufferSize))
        wire += pair.Sent();
    sender.join();
    ASSERT_EQ(1, sent);
    EXPECT_EQ(static_cast<size_t>(CMessage::kBufferSize), wire.size());
    // Writing the frame back blocks for the same reason, so it runs on a thread. Next is called
    // repeatedly meanwhile and returns type 0 until the whole frame has reached the receiver.
    std::thread wire_([&] { pair.Wire(wire); });
    Pair::Got got;
    do
        got = pair.Next();
    while (got.type == 0);
    wire_.join();
    EXPECT_EQ(largest, got.payload);
}

TEST(MessageFraming, ASendTheLinkRefusesSaysYouAreNotConnected)
{
    Pair pair;
    // After Hangup the link refuses the send. The layer shows the message box the scripted UI
    // expects, which answers OK, and the send reports 0.
    pair.sendLink->Hangup();
    ScopedScriptedUi ui;
    ui->ExpectMessage(GetMessageBoxCaption(), "You are not connected!", IDOK);
    EXPECT_EQ(0, pair.sender->SendLinkMessage("x", 1, 3, 0, CString()));
}

// Each bad frame is dropped with a log line while the good one behind it
// is delivered.
TEST(MessageFraming, BadFramesAreDroppedAndTheNextIsDelivered)
{
    struct Case
    {
        const char* name;
        Bytes frame;
        const char* logged;
    };
    const Bytes p = "hello";
    // Each case differs from a sound frame of "hello" in one field only. The third member is a
    // fragment of the log line the drop must write.
    const Case cases[] = {
        {"letter in the length", RawFrame("0000x ", "00532 ", "00002 ", "00001 ", p), "five digits"},
        {"no space after the type", RawFrame("00005 ", "00532 ", "00002 ", "000011", p), "five digits"},
        {"sign in the checksum", RawFrame("00005 ", "-0532 ", "00002 ", "00001 ", p), "five digits"},
        {"status not digits", RawFrame("00005 ", "00532 ", "00002 ", "00001 ", p, "abcde "), "five digits"},
        {"sequence 0", RawFrame("00005 ", "00532 ", "00000 ", "00001 ", p), "sequence 0 is outside"},
        {"sequence 1", RawFrame("00005 ", "00532 ", "00001 ", "00001 ", p), "sequence 1 is outside"},
        {"sequence 15000", RawFrame("00005 ", "00532 ", "15000 ", "00001 ", p), "outside"},
        {"type 0", RawFrame("00005 ", "00532 ", "00002 ", "00000 ", p), "type 0"},
        {"body shorter than the header", kStart + "00000 00000 0" + kEnd, "shorter than the header"},
        {"length beyond the body", RawFrame("00009 ", "00532 ", "00002 ", "00001 ", p), "exceeds"},
        {"length beyond the largest", RawFrame("14965 ", "00532 ", "00002 ", "00001 ", p), "exceeds"},
        {"wrong checksum", RawFrame("00005 ", "00533 ", "00002 ", "00001 ", p), "checksum"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Pair pair;
        CNetLogCapture log;
        // The good frame behind has sequence 3. It must arrive alone, and the receive buffer must
        // then be empty, so the bad bytes were discarded, not left behind.
        pair.Wire(c.frame + GoodFrame(3, 77, "next"));
        const Pair::Got got = pair.Next();
        EXPECT_EQ(77u, got.type);
        EXPECT_EQ("next", got.payload);
        EXPECT_EQ(0u, pair.Next().type);
        // On failure the first log line, if there is one, is printed to show what was logged
        // instead.
        EXPECT_TRUE(log.Has(c.logged)) << (log.Lines().empty() ? "no log line" : log.Lines().front());
        EXPECT_EQ(0, pair.receiver->GetFill());
    }
}

// The receiver's cases: what arrives, and the order in which it is handed out.
// What the session layer asks of a received message before the layer sees
// it: its type, only when its bytes are one whole sound frame.
TEST(MessageFraming, AWholeFrameTellsItsTypeAndAnythingElseTellsNone)
{
    const Bytes p = "hello";
    struct Case
    {
        const char* name;
        Bytes bytes;
        DWORD type;
    };
    // WholeFrameType gives a type only when the bytes are exactly one sound frame; a trailing
    // byte, a second frame or a cut gives 0. A nonzero status such as a link's stamp is still
    // sound, but sequence 1, type 0 or a letter in a field is not.
    const Case cases[] = {
        {"a whole frame", GoodFrame(2, 10, p), 10},
        {"an empty payload", GoodFrame(14999, 77, ""), 77},
        {"end markers inside the payload", GoodFrame(5, 10, Bytes("a\x03\x03\x03z", 5)), 10},
        {"stamped by its link", RawFrame("00005 ", "00532 ", "00002 ", "00010 ", p, "00007 "), 10},
        {"wrong checksum", RawFrame("00005 ", "00533 ", "00002 ", "00010 ", p), 0},
        {"cut short", GoodFrame(2, 10, p).substr(0, 40), 0},
        {"a byte behind it", GoodFrame(2, 10, p) + "x", 0},
        {"two frames", GoodFrame(2, 10, p) + GoodFrame(3, 10, p), 0},
        {"no start marker", "\x02\x02x" + GoodFrame(2, 10, p).substr(3), 0},
        {"sequence 1", RawFrame("00005 ", "00532 ", "00001 ", "00010 ", p), 0},
        {"type 0", RawFrame("00005 ", "00532 ", "00002 ", "00000 ", p), 0},
        {"letter in the type", RawFrame("00005 ", "00532 ", "00002 ", "0001x ", p), 0},
        {"nothing", "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.type, CMessage::WholeFrameType(reinterpret_cast<const BYTE*>(c.bytes.data()),
                                                   static_cast<int>(c.bytes.size())));
    }
    // A null pointer gives 0 even with a length that could hold a frame.
    EXPECT_EQ(0u, CMessage::WholeFrameType(nullptr, 40));
}

TEST(MessageFraming, TheReceiverHandsOutInSequenceOrder)
{
    struct Case
    {
        const char* name;
        int expectedBefore;  // a message handed out first sets the expected sequence
        Bytes wire;
        std::vector<DWORD> types;
        int expectedAfter;
    };
    Bytes many;
    std::vector<DWORD> manyTypes;
    for (unsigned s = 14990; s <= 14999; ++s)
        many += GoodFrame(s, s - 14000, "w");
    for (unsigned s = 2; s <= 11; ++s)
        many += GoodFrame(s, s + 1000, "w");
    for (unsigned s = 14990; s <= 14999; ++s)
        manyTypes.push_back(s - 14000);
    for (unsigned s = 2; s <= 11; ++s)
        manyTypes.push_back(s + 1000);
    // A nonzero expectedBefore primes the receiver with sequence expectedBefore-1 so it expects
    // expectedBefore. In "14999 then 2" the primer is 14998; 2 arrives before 14999, yet 14999
    // (type 1) leaves first and 3 is expected after. In the restart case 500 is expected, but 2 is
    // taken as a new start and 3 follows.
    const Case cases[] = {
        {"two frames in one read, lowest first", 0, GoodFrame(3, 30, "b") + GoodFrame(2, 20, "a"), {20, 30}, 4},
        {"14999 then 2", 14999, GoodFrame(2, 2, "y") + GoodFrame(14999, 1, "x"), {1, 2}, 3},
        {"a restart at 2 is followed", 500, GoodFrame(2, 9, "r"), {9}, 3},
        {"ten before and ten after the wrap, in order", 14990, many, manyTypes, 12},
        {"modem text before the frame is discarded", 0, "RING\r\nCONNECT 9600\r\n" + GoodFrame(2, 4, "m"), {4}, 3},
        {"a duplicate is delivered once", 0, GoodFrame(2, 4, "d") + GoodFrame(2, 4, "d"), {4}, 3},
        {"end markers inside the payload", 0, GoodFrame(2, 6, Bytes("a\x03\x03\x03z\x03", 6)), {6}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Pair pair;
        CNetLogCapture log;
        if (c.expectedBefore > 0)
        {
            // Type 999 appears in no case's types, so Drain afterwards sees only the case's own
            // frames.
            pair.Wire(GoodFrame(static_cast<unsigned>(c.expectedBefore - 1), 999, "p"));
            ASSERT_EQ(999u, pair.Next().type);
            ASSERT_EQ(c.expectedBefore, pair.receiver->GetExpectedSequence());
        }
        pair.Wire(c.wire);
        EXPECT_EQ(c.types, pair.Drain());
        // Afterwards the next sequence is the one after the last handed out, and the receive
        // buffer is empty.
        EXPECT_EQ(c.expectedAfter, pair.receiver->GetExpectedSequence());
        EXPECT_EQ(0, pair.receiver->GetFill());
    }
}

TEST(MessageFraming, TheTwentyFirstFrameWaitsForASlot)
{
    Pair pair;
    Bytes wire;
    // Twenty-one frames with the one-byte payload "q", each 37 bytes.
    for (unsigned s = 2; s <= 22; ++s)
        wire += GoodFrame(s, s, "q");
    pair.Wire(wire);
    // Twenty slots fill; the 21st waits whole in the receive buffer, hence a fill of 36 + 1.
    EXPECT_EQ(20, pair.receiver->CountMessages(FALSE));
    EXPECT_EQ(36 + 1, pair.receiver->GetFill()) << "the 21st stays in the buffer";
    EXPECT_EQ(2u, pair.Next().type);
    // Taking sequence 2 frees a slot, and the next CountMessages moves the waiting frame into it,
    // emptying the buffer.
    EXPECT_EQ(20, pair.receiver->CountMessages(FALSE)) << "the poll after a take queues it";
    EXPECT_EQ(0, pair.receiver->GetFill());
    std::vector<DWORD> expected;
    for (DWORD s = 3; s <= 22; ++s)
        expected.push_back(s);
    EXPECT_EQ(expected, pair.Drain());
}

TEST(MessageFraming, OnlyRecentSequencesCountAsDuplicates)
{
    Pair pair;
    Bytes wire;
    for (unsigned s = 2; s <= 31; ++s)
        wire += GoodFrame(s, s, "q");
    pair.Wire(wire);
    // Thirty frames, sequences 2 to 31, all delivered.
    EXPECT_EQ(30u, pair.Drain().size());
    // 2 was handed out 30 messages ago: its slot is stale, so it is new again.
    pair.Wire(GoodFrame(31, 1, "dup") + GoodFrame(2, 2, "again"));
    // The repeat of 31, the last handed out, is dropped, while 2 is delivered again.
    EXPECT_EQ(std::vector<DWORD>{2}, pair.Drain());
}

TEST(MessageFraming, APayloadAboveTheCallersRoomIsDroppedWithALogLine)
{
    Pair pair;
    CNetLogCapture log;
    pair.Wire(GoodFrame(2, 1, Bytes(100, 'L')) + GoodFrame(3, 2, "small"));
    // The 100-byte payload does not fit the room of 50, so it is dropped with a log line naming
    // that room. The small frame behind it comes out in the same call.
    const Pair::Got got = pair.Next(50);
    EXPECT_EQ(2u, got.type);
    EXPECT_EQ("small", got.payload);
    EXPECT_TRUE(log.Has("do not fit the 50 given"));
}

TEST(MessageFraming, NoCarrierAnywhereInTheBufferMarksTheCarrierLost)
{
    Pair pair;
    // After a zero byte, where a text search would stop.
    pair.Wire(Bytes("\0junk\r\nNO CARRIER\r\n", 19));
    // There is no frame to count, yet the text is found past the zero byte: the link is marked as
    // having lost its carrier and the layer reports itself not connected.
    EXPECT_EQ(0, pair.receiver->CountMessages(FALSE));
    EXPECT_TRUE(pair.receiveLink->IsCarrierLost());
    EXPECT_EQ(0, pair.receiver->IsConnected());
}

TEST(MessageFraming, AFullBufferWithoutAFrameDropsUpToTheNextStart)
{
    Pair pair;
    CNetLogCapture log;
    // A frame that says it is as long as frames get but never ends, and a
    // good frame that begins inside the buffer and ends beyond it.
    Bytes wire = kStart + "14964 00000 00002 00001 00000 ";
    // Pads with filler to 14980 bytes, so the good frame of 41 bytes (36 + "after") starts at
    // 14980 and ends at 15021.
    wire += Bytes(14980 - wire.size(), 'n');
    wire += GoodFrame(3, 8, "after");
    // Only the first 14999 bytes arrive, cutting the good frame. The long frame's header still
    // promises more bytes, so nothing is handed out and no full-buffer line is logged.
    pair.Wire(wire.substr(0, 14999));
    EXPECT_EQ(0, pair.receiver->CountMessages(FALSE)) << "the long frame may still come whole";
    EXPECT_FALSE(log.Has("receive buffer full"));
    pair.Wire(wire.substr(14999));
    EXPECT_EQ(std::vector<DWORD>{8}, pair.Drain());
    // The long frame's end lies in the full buffer, without its marker: it
    // is cut before the good frame's start.
    EXPECT_TRUE(log.Has("frame dropped: its length 14964 exceeds"));
}

TEST(MessageFraming, AFrameSplitAcrossReadsWaitsForItsRest)
{
    Pair pair;
    // The payload opens with three end-marker bytes, so some cuts leave a prefix whose last bytes
    // look like a frame's end.
    const Bytes frame = GoodFrame(2, 12, Bytes("\x03\x03\x03 inside", 10));
    // Cuts at 1, 8, 15 and so on, each on a fresh Pair: the prefix alone gives no message, and the
    // rest completes exactly one.
    for (size_t cut = 1; cut < frame.size(); cut += 7)
    {
        Pair p;
        p.Wire(frame.substr(0, cut));
        EXPECT_EQ(0, p.receiver->CountMessages(FALSE)) << "cut at " << cut;
        p.Wire(frame.substr(cut));
        EXPECT_EQ(std::vector<DWORD>{12}, p.Drain()) << "cut at " << cut;
    }
}

TEST(MessageFraming, OpenStartsBothSidesAgainAtTwo)
{
    Pair pair;
    pair.sender->SendLinkMessage("a", 1, 5, 0, CString());
    pair.Wire(pair.Sent());
    EXPECT_EQ(5u, pair.Next().type);
    // Open on each side resets the sender's next sequence to 2 and the receiver's expected
    // sequence to 0. A second sequence 2 is then accepted as new instead of being dropped as a
    // repeat.
    EXPECT_EQ(1, pair.sender->Open(0));
    EXPECT_EQ(1, pair.receiver->Open(0));
    EXPECT_EQ(2, pair.sender->GetSendSequence());
    EXPECT_EQ(0, pair.receiver->GetExpectedSequence());
    pair.sender->SendLinkMessage("b", 1, 6, 0, CString());
    pair.Wire(pair.Sent());
    EXPECT_EQ(6u, pair.Next().type) << "sequence 2 again is new after Open";
}

TEST(MessageFraming, AnUnknownLinkKindMakesNoLayer)
{
    CNetLogCapture log;
    // Kinds 0 and 4 give no layer, while kAddressLink gives one.
    EXPECT_EQ(nullptr, CMessage::Create(0));
    EXPECT_EQ(nullptr, CMessage::Create(4));
    EXPECT_NE(nullptr, CMessage::Create(CMessage::kAddressLink));
}

// A frame that arrives alone while nothing is queued is handed straight from
// the receive buffer to the caller; the same frame queued in a slot first
// must come out the same: type, bytes, length, sequence state, what is left
// in the buffer, what is logged, and an untouched buffer when it is dropped.
TEST(MessageFraming, ALoneFrameLeavesAsAQueuedOneWould)
{
    struct Case
    {
        const char* name;
        Bytes before;  // handed out first
        std::vector<Bytes> wires;  // each followed by a take
        int capacity;
    };
    // A payload holding two runs of end-marker bytes, to check that both paths find the frame's
    // end alike.
    const Bytes marks("a\x03\x03\x03z\x03", 6);
    const Bytes frame = GoodFrame(7, 12, "split frame");
    // Each case runs twice: once with CountMessages queuing the frame into a slot before the take,
    // once with a direct take. The "before" frames are drained first so the duplicate and restart
    // cases begin from a known expected sequence. The split case takes after 20 bytes and again
    // after the rest.
    const Case cases[] = {
        {"a sound frame", "", {GoodFrame(2, 40, "hello")}, 100},
        {"an empty payload", "", {GoodFrame(2, 41, "")}, 100},
        {"end markers inside the payload", "", {GoodFrame(2, 42, marks)}, 100},
        {"modem text around it", "", {"RING\r\n" + GoodFrame(5, 43, "m") + "\r\nNO CARRIER\r\n"}, 100},
        {"a part of the next frame behind it", "", {GoodFrame(2, 44, "x") + kStart + "000"}, 100},
        {"a wrong checksum", "", {RawFrame("00005 ", "00533 ", "00002 ", "00001 ", "hello")}, 100},
        {"sequence 0", "", {RawFrame("00005 ", "00532 ", "00000 ", "00001 ", "hello")}, 100},
        {"too long for the caller", "", {GoodFrame(2, 45, Bytes(60, 'L'))}, 50},
        {"a duplicate of the last handed out", GoodFrame(9, 1, "p"), {GoodFrame(9, 46, "again")}, 100},
        {"after a restart", GoodFrame(900, 1, "p"), {GoodFrame(2, 47, "r")}, 100},
        {"split across two reads", "", {frame.substr(0, 20), frame.substr(20)}, 100},
    };
    struct Outcome
    {
        DWORD type;
        Bytes payload;
        int length;
        bool untouched;
        int expected;
        int fill;
        bool carrierLost;
        std::vector<std::string> log;
    };
    // Returns one Outcome per wire, in order. The log lines recorded are only those after the
    // "before" frames, accumulating through the case.
    auto run = [](const Case& c, bool queueFirst)
    {
        Pair pair;
        if (!c.before.empty())
        {
            pair.Wire(c.before);
            pair.Drain();
        }
        CNetLogCapture log;
        std::vector<Outcome> outcomes;
        for (const Bytes& wire : c.wires)
        {
            pair.Wire(wire);
            if (queueFirst)
                pair.receiver->CountMessages(FALSE);
            // The caller's buffer is filled with '#' so a dropped frame can be seen to leave it
            // alone; a delivered frame counts as untouched.
            std::vector<char> buffer(200, '#');
            int length = -1;
            const DWORD type = pair.receiver->GetNextMessage(buffer.data(), c.capacity, &length);
            const Bytes payload = type ? Bytes(buffer.data(), static_cast<size_t>(length)) : Bytes();
            const bool untouched = type ? true : buffer == std::vector<char>(200, '#');
            outcomes.push_back({type, payload, length, untouched, pair.receiver->GetExpectedSequence(),
                                pair.receiver->GetFill(), pair.receiveLink->IsCarrierLost() != FALSE, log.Lines()});
        }
        return outcomes;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<Outcome> lone = run(c, false);
        const std::vector<Outcome> queued = run(c, true);
        ASSERT_EQ(queued.size(), lone.size());
        for (size_t i = 0; i < lone.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(queued[i].type, lone[i].type);
            EXPECT_EQ(queued[i].payload, lone[i].payload);
            EXPECT_EQ(queued[i].length, lone[i].length);
            // Checked on the lone path only: when it hands nothing out, it must not have written
            // into the caller's buffer.
            EXPECT_TRUE(lone[i].untouched);
            EXPECT_EQ(queued[i].expected, lone[i].expected);
            EXPECT_EQ(queued[i].fill, lone[i].fill);
            EXPECT_EQ(queued[i].carrierLost, lone[i].carrierLost);
            EXPECT_EQ(queued[i].log, lone[i].log);
        }
    }
    // The cases do reach the ends they name.
    EXPECT_EQ(40u, run(cases[0], false).back().type);
    EXPECT_TRUE(run(cases[3], false).back().carrierLost);
    EXPECT_EQ(0u, run(cases[5], false).back().type);
    EXPECT_EQ(0u, run(cases[8], false).back().type);
    EXPECT_EQ(47u, run(cases[9], false).back().type);
    EXPECT_EQ(12u, run(cases[10], false).back().type);
}

// Frames behind a bad one survive it, however the bad one is bad, and each
// bad frame has a log line of its own.
TEST(MessageFraming, TheFramesBehindABadOneAreReadWhole)
{
    const Bytes good = GoodFrame(2, 77, "after");
    // A 136-byte frame (36 + 100) cut to its first 60 bytes, with no end marker.
    const Bytes truncated = GoodFrame(5, 9, Bytes(100, 't')).substr(0, 60);
    // A frame whose header claims 20000 bytes, followed by 16000 payload bytes and an end marker:
    // more than the receive buffer holds.
    Bytes longer = kStart + "20000 00000 00003 00001 00000 ";
    longer += Bytes(16000, 'l') + kEnd;
    const struct
    {
        const char* name;
        Bytes wire;
        int nDropped;
    } cases[] = {
        {"a frame cut short", truncated + good, 1},
        {"two frames cut short", truncated + GoodFrame(6, 9, "xx").substr(0, 30) + good, 2},
        {"a frame cut short before its header ends", kStart + "00005 0053" + good, 1},
        {"a frame longer than the buffer", longer + good, 1},
        {"a bad header and a frame cut short", RawFrame("0000x ", "00532 ", "00003 ", "00001 ", "p") + truncated + good,
         2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CNetLogCapture log;
        Pair pair;
        // Through the link a record at a time, as the session writes them.
        for (size_t at = 0; at < c.wire.size(); at += 4000)
        {
            pair.Wire(c.wire.substr(at, 4000));
            // Polling after each 4000-byte record makes the receiver meet the bytes as they come,
            // not all at once.
            pair.receiver->Poll();
        }
        const Pair::Got got = pair.Next();
        EXPECT_EQ(77u, got.type);
        EXPECT_EQ("after", got.payload);
        EXPECT_EQ(0u, pair.Next().type);
        int nLines = 0;
        for (const std::string& line : log.Lines())
            nLines += line.find("dropped") != std::string::npos ? 1 : 0;
        // Each bad frame must produce exactly one line containing "dropped", so the count of such
        // lines equals the number of bad frames.
        EXPECT_EQ(c.nDropped, nLines) << ::testing::PrintToString(log.Lines());
    }
}

// Every player's layer counts its own sequences from 2: frames the link
// stamped with their senders are judged per sender, so a third player's
// first message is no repeat of the host's, while a sender's own repeat is.
TEST(MessageFraming, SequencesAreJudgedPerSender)
{
    const auto from = [](DWORD sender, unsigned sequence, unsigned type) {
        Bytes frame = GoodFrame(sequence, type, "m");
        // StampSender writes the sender into the status field. The checksum covers only the
        // payload, so a stamped frame stays sound.
        CMessage::StampSender(reinterpret_cast<BYTE*>(frame.data()), static_cast<int>(frame.size()), sender);
        return frame;
    };
    Pair pair;
    CNetLogCapture log;
    // Sender 1 sends 2, 3 and then 2 again; sender 7 sends 2 and 3. Sender 7's 2 is new despite
    // matching sender 1's, while sender 1's second 2 is dropped and logged. Both then expect 4.
    pair.Wire(from(1, 2, 10) + from(1, 3, 11) + from(7, 2, 70) + from(1, 2, 12) + from(7, 3, 71));
    EXPECT_EQ((std::vector<DWORD>{10, 11, 70, 71}), pair.Drain());
    EXPECT_TRUE(log.Has("sequence 2 of sender 1 arrived before"));
    EXPECT_EQ(4, pair.receiver->GetExpectedSequence(1));
    EXPECT_EQ(4, pair.receiver->GetExpectedSequence(7));
    // One sender's frames still leave in its sequence order.
    pair.Wire(from(7, 5, 75) + from(7, 4, 74));
    // Sender 7's 5 arrives before its 4, but 4 leaves first.
    EXPECT_EQ((std::vector<DWORD>{74, 75}), pair.Drain());
    // A stamp goes only into a frame's status field.
    Bytes text = "no frame at all, but long enough to hold one";
    const Bytes before = text;
    // Bytes that are not a frame are left exactly as they were.
    CMessage::StampSender(reinterpret_cast<BYTE*>(text.data()), static_cast<int>(text.size()), 3);
    EXPECT_EQ(before, text);
}
