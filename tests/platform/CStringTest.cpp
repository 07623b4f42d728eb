/*
 * Exercises CString through gtest cases: clamping of out-of-range substring arguments, searching,
 * in-place editing and trimming, case mapping that touches only ASCII letters, unsigned byte
 * comparison, formatting and concatenation, raw buffer access, and ordering inside standard pairs,
 * tuples, vectors and maps. Each test builds its own strings, so no state is shared and the tests
 * can run in any order.
 */
#include "platform/core/CString.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <utility>
#include <vector>

TEST(CString, SubStringsClampOutOfRangeArguments)
{
    // "Hello, World" has length 12, so index 11 is 'd' and 12 is one past the end; the cases below
    // probe each side of these bounds.
    const CString s("Hello, World");
    struct Case
    {
        CString got;
        const char* expected;
    };
    // Traced clamping: Mid(-5, 3) starts at 0 and gives "Hel"; Mid(11, 10) keeps the one character
    // left; a start at or past 12 or a negative count gives ""; Left and Right take at most the
    // whole string and nothing for a negative count. SpanIncluding stops at the first 'o', which
    // "leH" lacks, giving four characters.
    Case cases[] = {
        {s.Mid(7), "World"},
        {s.Mid(7, 3), "Wor"},
        {s.Mid(-5, 3), "Hel"},
        {s.Mid(11, 10), "d"},
        {s.Mid(12), ""},
        {s.Mid(50, 2), ""},
        {s.Mid(3, -1), ""},
        {s.Left(5), "Hello"},
        {s.Left(-1), ""},
        {s.Left(99), "Hello, World"},
        {s.Right(5), "World"},
        {s.Right(99), "Hello, World"},
        {s.Right(-2), ""},
        {s.SpanIncluding("leH"), "Hell"},
        {s.SpanExcluding(",!"), "Hello"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
    // GetAt answers '\0' for any index outside 0..11 rather than failing.
    EXPECT_EQ(s.GetAt(-1), '\0');
    EXPECT_EQ(s.GetAt(12), '\0');
    EXPECT_EQ(s[4], 'o');
}

TEST(CString, Searching)
{
    // The dots sit at 1, 3, 5 and 6, so ".." first starts at 5 and a search from 6 finds no pair.
    const CString s("a.b.c..d");
    EXPECT_EQ(s.Find('.'), 1);
    EXPECT_EQ(s.Find('.', 2), 3);
    EXPECT_EQ(s.Find('.', 8), -1);
    // A negative start is treated as 0, so the dot at 1 is found.
    EXPECT_EQ(s.Find('.', -3), 1);
    EXPECT_EQ(s.Find(".."), 5);
    EXPECT_EQ(s.Find("..", 6), -1);
    EXPECT_EQ(s.Find("x"), -1);
    EXPECT_EQ(s.ReverseFind('.'), 6);
    EXPECT_EQ(s.ReverseFind('x'), -1);
    // FindOneOf answers the lowest position of any listed character: 'c' at 4 comes before 'd' at
    // 7.
    EXPECT_EQ(s.FindOneOf("dc"), 4);
}

TEST(CString, Editing)
{
    CString s("one two one");
    // Replace returns the number of replacements made; an empty search text replaces nothing and
    // returns 0.
    EXPECT_EQ(s.Replace("one", "three"), 2);
    EXPECT_EQ(s, "three two three");
    EXPECT_EQ(s.Replace("", "x"), 0);
    EXPECT_EQ(s.Replace(' ', '_'), 2);
    EXPECT_EQ(s, "three_two_three");
    // "three_two_three" holds four 'e's, two in each "three".
    EXPECT_EQ(s.Remove('e'), 4);
    EXPECT_EQ(s, "thr_two_thr");
    // Insert returns the new length; an index past the end appends, so "<thr_two_thr" of 12
    // becomes 13 with '>'.
    EXPECT_EQ(s.Insert(0, '<'), 12);
    EXPECT_EQ(s.Insert(99, ">"), 13);
    EXPECT_EQ(s, "<thr_two_thr>");
    // Delete(1, 4) removes "thr_" and leaves 9; a count running past the end removes only up to
    // the end, leaving 7.
    EXPECT_EQ(s.Delete(1, 4), 9);
    EXPECT_EQ(s.Delete(7, 50), 7);
    EXPECT_EQ(s, "<two_th");

    // With no argument the trims remove spaces, tabs, CR and LF.
    CString t("  \tText \r\n");
    t.TrimLeft();
    EXPECT_EQ(t, "Text \r\n");
    t.TrimRight();
    EXPECT_EQ(t, "Text");
    CString u("xxTextyy");
    u.TrimLeft('x');
    u.TrimRight("y");
    EXPECT_EQ(u, "Text");
}

TEST(CString, CaseTouchesOnlyAsciiLetters)
{
    // Byte 0xE9 lies outside ASCII and passes through both conversions unchanged.
    CString s("Caf\xE9 Ab-1");
    s.MakeUpper();
    EXPECT_EQ(s, "CAF\xE9 AB-1");
    s.MakeLower();
    EXPECT_EQ(s, "caf\xE9 ab-1");
    EXPECT_EQ(CString("ABC").CompareNoCase("abc"), 0);
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
    EXPECT_GT(CString("abcd").CompareNoCase("ABC"), 0);
    // Compare is case-sensitive: 'A' (0x41) sorts before 'a' (0x61).
    EXPECT_LT(CString("ABC").Compare("abc"), 0);
    // Bytes compare unsigned: an accented letter sorts after 'z'.
    EXPECT_GT(CString("\xE9").Compare("z"), 0);
    EXPECT_TRUE(CString("b") > "a");
    EXPECT_TRUE("a" < CString("b"));
    EXPECT_TRUE(CString("a") != CString("b"));
    EXPECT_TRUE(CString() == "");
    // std::map orders its keys with operator<, so "a" comes first even though "b" was listed
    // first.
    std::map<CString, int> ordered{{"b", 2}, {"a", 1}};
    EXPECT_EQ(ordered.begin()->second, 1);
}

TEST(CString, FormatAndConcatenation)
{
    CString s;
    s.Format("%s %d %.2f %05ld %c", "x", -7, 2.345, 42L, 'q');
    EXPECT_EQ(s, "x -7 2.35 00042 q");
    CString big;
    // A 5000-character argument checks that Format gives the whole result, with nothing cut off at
    // a small size.
    big.Format("%s", std::string(5000, 'w').c_str());
    EXPECT_EQ(big.GetLength(), 5000);
    s.AppendFormat("|%u", 3u);
    EXPECT_EQ(s, "x -7 2.35 00042 q|3");
    CString a("ab");
    EXPECT_EQ(a + "cd", "abcd");
    // Concatenation accepts a C string or a char on either side of a CString.
    EXPECT_EQ("<" + a + '>', "<ab>");
    EXPECT_EQ('[' + a, "[ab");
    a += CString("c");
    a += 'd';
    a += "e";
    EXPECT_EQ(a, "abcde");
    EXPECT_EQ(CString(nullptr), "");
    EXPECT_EQ(CString('-', 3), "---");
    EXPECT_EQ(CString("abcdef", 3), "abc");
}

TEST(CString, BufferAccess)
{
    CString s("abc");
    // GetBuffer(10) gives room for 10 characters plus a terminator, hence the size 11 given to
    // snprintf; ReleaseBuffer with no length measures up to the first null, giving 2.
    char* p = s.GetBuffer(10);
    std::snprintf(p, 11, "%s", "xy");
    s.ReleaseBuffer();
    EXPECT_EQ(s, "xy");
    EXPECT_EQ(s.GetLength(), 2);
    p = s.GetBuffer(4);
    p[0] = 'z';
    p[1] = 'z';
    p[2] = 'z';
    // The three written bytes have no terminator after them, so the length is passed explicitly.
    s.ReleaseBuffer(3);
    EXPECT_EQ(s, "zzz");
}

// Pairs, tuples and vectors compare through <=>: the texts must decide, not
// where the two strings happen to lie in memory.
TEST(CString, PairsTuplesAndVectorsOrderByText)
{
    std::vector<CString> texts;
    for (const char* p : {"m", "z", "a", "b", "y", "c"})
        texts.emplace_back(p);
    for (size_t i = 0; i < texts.size(); ++i)
    {
        for (size_t j = 0; j < texts.size(); ++j)
        {
            const bool bLess = texts[i].Compare(texts[j]) < 0;
            // Both pairs share the same second element, so only the first elements can decide the
            // order.
            EXPECT_EQ(bLess, std::make_pair(texts[i], CString("k")) < std::make_pair(texts[j], CString("k")));
            EXPECT_EQ(bLess, std::make_tuple(texts[i]) < std::make_tuple(texts[j]));
            EXPECT_EQ(bLess, std::vector<CString>{texts[i]} < std::vector<CString>{texts[j]});
            // <=> must report equality exactly when Compare returns 0.
            EXPECT_EQ(texts[i].Compare(texts[j]) == 0, (texts[i] <=> texts[j]) == 0);
        }
    }
    std::map<std::pair<CString, CString>, int> keyed;
    keyed[{CString("alice"), CString("bob")}] = 1;
    keyed[{CString("carol"), CString("alice")}] = 2;
    keyed[{CString("bob"), CString("carol")}] = 3;
    EXPECT_EQ(2, keyed.at({CString("carol"), CString("alice")}));
    EXPECT_EQ(3, keyed.at({CString("bob"), CString("carol")}));
    // The pair keys order by their first text: "alice" before "bob" before "carol".
    EXPECT_EQ(CString("alice"), keyed.begin()->first.first);
}
