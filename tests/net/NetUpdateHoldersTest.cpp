// The record by which a giver tells his side of a hand-over, and what a
// copy makes of the hand-overs it is told: the later of two crossed ones
// stands, whichever arrives last.

#include "net/Holders.h"
#include "net/NetUpdate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Builds a holders payload: the name and a terminating zero, then little-endian 16-bit words for
// the kind, the count and, for each object, three words of its first triple plus its hand count
// split into two halves. A negative nCount writes the real object count; any other value is
// written as given, so a row can miscount. For example, the object {1, 0, 0, 70000} ends in the
// words 0x1170 and 0x0001, because 70000 is 0x11170.
std::vector<BYTE> Bytes(const std::string& name, int nKind, std::vector<std::vector<int>> objects, int nCount = -1)
{
    std::vector<BYTE> bytes(name.begin(), name.end());
    // The zero ends the name. The row that sends the bare name without it must be refused.
    bytes.push_back(0);
    const auto word = [&bytes](int n)
    {
        bytes.push_back(static_cast<BYTE>(n & 0xFF));
        bytes.push_back(static_cast<BYTE>((n >> 8) & 0xFF));
    };
    word(nKind);
    word(nCount >= 0 ? nCount : static_cast<int>(objects.size()));
    for (const std::vector<int>& object : objects)
    {
        word(object[0]);
        word(object[1]);
        word(object[2]);
        word(object[3] & 0xFFFF);
        word((object[3] >> 16) & 0xFFFF);
    }
    return bytes;
}
}  // namespace

TEST(NetUpdateHolders, AWholeRecordReadsBackAsPackedAndAnyOtherIsRefused)
{
    struct SRow
    {
        const char* name;
        std::vector<BYTE> bytes;
        // Whether Unpack is expected to accept the row's bytes.
        bool bRead;
    } rows[] = {
        {"units to Cid", Bytes("Cid", HANDOVER_KIND_UNITS, {{0, 0, 0, 1}, {1, 0, 0, 70000}}), true},
        {"an obstacle, group -99", Bytes("Cid", HANDOVER_KIND_OBSTACLES, {{2, -99, 0, 3}}), true},
        {"no object", Bytes("Cid", HANDOVER_KIND_HOLES, {}), true},
        {"no name", Bytes("", HANDOVER_KIND_UNITS, {{0, 0, 0, 1}}), false},
        {"a kind of no hand-over", Bytes("Cid", 3, {{0, 0, 0, 1}}), false},
        {"more objects counted than held", Bytes("Cid", HANDOVER_KIND_UNITS, {{0, 0, 0, 1}}, 2), false},
        {"fewer objects counted than held", Bytes("Cid", HANDOVER_KIND_UNITS, {{0, 0, 0, 1}}, 0), false},
        {"no hand-over counted", Bytes("Cid", HANDOVER_KIND_UNITS, {{0, 0, 0, 0}}), false},
        {"one object twice", Bytes("Cid", HANDOVER_KIND_UNITS, {{0, 0, 0, 1}, {0, 0, 0, 2}}), false},
        {"the name without its end", {'C', 'i', 'd'}, false},
        {"nothing", {}, false},
    };
    for (const SRow& row : rows)
    {
        CNetUpdateHolders record;
        // Each row gets a fresh record, so a refusal can be checked against a record that held
        // nothing before.
        const BOOL bRead = record.Unpack(row.bytes.data(), static_cast<int>(row.bytes.size()));
        EXPECT_EQ(bRead != FALSE, row.bRead) << row.name;
        if (!row.bRead)
        {
            // A refused payload must leave no objects behind, not the ones read before the fault.
            EXPECT_TRUE(record.m_objects.empty()) << row.name;
            continue;
        }
        int nSize = 0;
        const BYTE* p = record.Pack(nSize);
        // Packing what was read must give back the exact input bytes, so no field is dropped or
        // reordered on the way through.
        EXPECT_EQ(std::vector<BYTE>(p, p + nSize), row.bytes) << row.name;
    }
    // An older peer's types are not its: the record's own.
    EXPECT_EQ(CNetUpdateHolders().GetType(), NETUPDATE_HOLDERS);
}

// Each row tells one copy hand-overs of unit 0 in its order of arrival,
// and what its holders then say.
TEST(NetUpdateHolders, ACopyHoldsEachObjectAsTheLatestHandOverItWasToldNamedIt)
{
    struct STold
    {
        char road;  // 't' told (or made here), 'n' its holder's own record, 'o' handed on at a going
        const char* holder;
        // The hand count given to Tell. Only the 't' arrivals use it; Note and HandOn take none.
        LONG nHands;
    };
    struct SRow
    {
        const char* name;
        std::vector<STold> arrivals;
        // The name NameOf is expected to give for unit 0. It is empty when nothing was told.
        const char* holder;
        bool bCaptainsWhenCaptain;  // IsHeldBy the captain "Ulan" when he captains
    } rows[] = {
        {"nothing told: the captain's", {}, "", true},
        {"a record names its sender", {{'n', "Bob", 0}}, "Bob", false},
        {"told, then an older record of its giver", {{'t', "Cid", 1}, {'n', "Bob", 0}}, "Cid", false},
        {"two hand-overs in order", {{'t', "Bob", 1}, {'t', "Cid", 2}}, "Cid", false},
        {"two hand-overs crossed", {{'t', "Cid", 2}, {'t', "Bob", 1}}, "Cid", false},
        {"a going hands it on; the heir passes it on",
         {{'t', "Cid", 1}, {'o', "Ulan", 0}, {'t', "Bob", 2}},
         "Bob",
         false},
        {"the heir's hand-over read before the going", {{'t', "Bob", 2}, {'t', "Cid", 1}, {'o', "Ulan", 0}}, "Bob", false},
    };
    for (const SRow& row : rows)
    {
        // A fresh CHolders for each row, so no row's arrivals carry over into the next.
        CHolders holders;
        for (const STold& told : row.arrivals)
        {
            // 't' calls Tell with the count, 'n' calls Note, and anything else calls HandOn from
            // "Cid" with told.holder passed as the name it is handed to.
            if (told.road == 't')
                holders.Tell(HANDOVER_KIND_UNITS, 0, 0, 0, told.holder, told.nHands);
            else if (told.road == 'n')
                holders.Note(HANDOVER_KIND_UNITS, 0, 0, 0, told.holder);
            else
                holders.HandOn("Cid", FALSE, told.holder);
        }
        // In the crossed row, Cid's count of 2 arrives before Bob's 1 and still stands. In the
        // "older record" row, Bob's Note after Cid's Tell does not displace Cid.
        EXPECT_EQ(holders.NameOf(HANDOVER_KIND_UNITS, 0, 0, 0), CString(row.holder)) << row.name;
        // Only the row where nothing was told expects "Ulan", as captain, to hold unit 0.
        EXPECT_EQ(holders.IsHeldBy(HANDOVER_KIND_UNITS, 0, 0, 0, "Ulan", TRUE) != FALSE, row.bCaptainsWhenCaptain)
            << row.name;
        // The same first triple of another kind is another object.
        EXPECT_EQ(holders.NameOf(HANDOVER_KIND_OBSTACLES, 0, 0, 0), CString()) << row.name;
    }
}

namespace
{
// One rename entry as RenameBytes lays it out.
struct SRenameBytes
{
    std::vector<int> anchor;  // first index, group, kind, depth
    std::string came;
    std::string now;
};

// Builds a renames payload: receiver and giver as zero-terminated texts, a word count, then for
// each rename its four anchor words and its old and new names, each zero-terminated. nCount works
// as in Bytes.
std::vector<BYTE> RenameBytes(const std::string& receiver, const std::string& giver,
                              const std::vector<SRenameBytes>& renames, int nCount = -1)
{
    std::vector<BYTE> bytes;
    const auto text = [&bytes](const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
    };
    const auto word = [&bytes](int n)
    {
        bytes.push_back(static_cast<BYTE>(n & 0xFF));
        bytes.push_back(static_cast<BYTE>((n >> 8) & 0xFF));
    };
    text(receiver);
    text(giver);
    word(nCount >= 0 ? nCount : static_cast<int>(renames.size()));
    for (const SRenameBytes& rename : renames)
    {
        // The depth is the fourth anchor word. The rows accept depths 0 to 2 and refuse -1 and 3.
        for (int n : rename.anchor)
            word(n);
        text(rename.came);
        text(rename.now);
    }
    return bytes;
}
}  // namespace

TEST(NetUpdateRenames, AWholeRecordReadsBackAsPackedAndAnyOtherIsRefused)
{
    const SRenameBytes platoon{{4, 0, 0, 1}, "Bravo", "Bravo (2)"};
    const SRenameBytes tank{{4, 0, 0, 0}, "Tank 11", "Tank 11 (2)"};
    // A valid one-rename record plus one extra zero byte. Dropping its last two bytes removes that
    // byte and the new name's terminator, which gives the unterminated case below.
    std::vector<BYTE> trailing = RenameBytes("Carol", "Ann", {platoon});
    trailing.push_back(0);
    struct SRow
    {
        const char* name;
        std::vector<BYTE> bytes;
        bool bRead;
    } rows[] = {
        {"a platoon and its tank", RenameBytes("Carol", "Ann", {platoon, tank}), true},
        {"a company, group -99", RenameBytes("Carol", "Ann", {{{7, -99, 2, 2}, "A Company", "A Company (3)"}}), true},
        {"no rename", RenameBytes("Carol", "Ann", {}), true},
        {"no receiver", RenameBytes("", "Ann", {platoon}), false},
        {"no giver", RenameBytes("Carol", "", {platoon}), false},
        {"a depth below the element", RenameBytes("Carol", "Ann", {{{4, 0, 0, -1}, "Bravo", "Bravo (2)"}}), false},
        {"a depth above a company", RenameBytes("Carol", "Ann", {{{4, 0, 0, 3}, "Bravo", "Bravo (2)"}}), false},
        {"no name it came under", RenameBytes("Carol", "Ann", {{{4, 0, 0, 1}, "", "Bravo (2)"}}), false},
        {"no new name", RenameBytes("Carol", "Ann", {{{4, 0, 0, 1}, "Bravo", ""}}), false},
        {"the name kept", RenameBytes("Carol", "Ann", {{{4, 0, 0, 1}, "Bravo", "Bravo"}}), false},
        {"one item twice", RenameBytes("Carol", "Ann", {platoon, {{4, 0, 0, 1}, "Bravo", "Bravo (3)"}}), false},
        {"more counted than held", RenameBytes("Carol", "Ann", {platoon}, 2), false},
        {"fewer counted than held", RenameBytes("Carol", "Ann", {platoon, tank}, 1), false},
        {"a byte after the last", trailing, false},
        {"the new name without its end",
         std::vector<BYTE>(trailing.begin(), trailing.end() - 2), false},
        {"the giver without his end", {'C', 'a', 'r', 'o', 'l', 0, 'A', 'n', 'n'}, false},
        {"nothing", {}, false},
    };
    for (const SRow& row : rows)
    {
        CNetUpdateRenames record;
        const BOOL bRead = record.Unpack(row.bytes.data(), static_cast<int>(row.bytes.size()));
        EXPECT_EQ(bRead != FALSE, row.bRead) << row.name;
        if (!row.bRead)
        {
            // A refused payload must leave both the renames and the giver empty, so a header read
            // before the fault is not kept.
            EXPECT_TRUE(record.m_renames.empty() && record.m_strGiver.IsEmpty()) << row.name;
            continue;
        }
        int nSize = 0;
        const BYTE* p = record.Pack(nSize);
        // As with holders, a valid payload must pack back byte for byte.
        EXPECT_EQ(std::vector<BYTE>(p, p + nSize), row.bytes) << row.name;
    }
    EXPECT_EQ(CNetUpdateRenames().GetType(), NETUPDATE_RENAMES);
}
