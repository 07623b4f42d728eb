/*
 * Implements CString's operations on its std::string member. A null const char* is read as empty
 * text through OrEmpty, and indexes and counts are clamped before any byte is touched. Case
 * folding and white-space tests use the ASCII-only helpers below, so bytes above 127 are never
 * changed or counted as space. Compare reduces strcmp to -1, 0 or 1, and every comparison operator
 * defined here is built on it. Formatting measures the output with one vsnprintf pass, then writes
 * into the resized string.
 */
#include "platform/core/CString.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
const char* OrEmpty(const char* text) { return text ? text : ""; }

// strcmp may answer any negative or positive int; Sign narrows it to -1, 0 or 1, so callers and
// operator<=> see a fixed range.
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// strcmp compares bytes as unsigned char and stops at the first '\0' in either text.
int CompareBytes(const std::string& a, const char* b) { return Sign(std::strcmp(a.c_str(), OrEmpty(b))); }

// Appends formatted text to out. For "%d" with 42, needed is 2: out grows by 3, vsnprintf writes
// "42" and its terminator, then the terminator is cut. When needed is zero (empty output) or
// negative (an encoding error), out is left unchanged.
void AppendFormatV(std::string& out, const char* format, va_list args)
{
    va_list copy;
    // vsnprintf consumes the va_list it is given, so the measuring pass works on a copy and the
    // writing pass keeps the original.
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, OrEmpty(format), copy);
    va_end(copy);
    if (needed <= 0)
        return;
    size_t old = out.size();
    // The extra byte is room for the terminator that vsnprintf always writes.
    out.resize(old + static_cast<size_t>(needed) + 1);
    std::vsnprintf(&out[old], static_cast<size_t>(needed) + 1, OrEmpty(format), args);
    out.resize(old + static_cast<size_t>(needed));
}
}  // namespace

CString::CString(const char* text) : m_text(OrEmpty(text)) {}

// A null text or a length of zero or less leaves the string empty.
CString::CString(const char* text, int length)
{
    if (text && length > 0)
        m_text.assign(text, static_cast<size_t>(length));
}

CString::CString(char ch, int repeat)
{
    if (repeat > 0)
        m_text.assign(static_cast<size_t>(repeat), ch);
}

CString& CString::operator=(const char* text)
{
    m_text = OrEmpty(text);
    return *this;
}

CString& CString::operator=(char ch)
{
    m_text.assign(1, ch);
    return *this;
}

char CString::GetAt(int index) const
{
    return (index >= 0 && index < GetLength()) ? m_text[static_cast<size_t>(index)] : '\0';
}

void CString::SetAt(int index, char ch)
{
    if (index >= 0 && index < GetLength())
        m_text[static_cast<size_t>(index)] = ch;
}

CString& CString::operator+=(const char* text)
{
    m_text += OrEmpty(text);
    return *this;
}

CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
CString operator+(const CString& a, const char* b) { return CString(a.m_text + OrEmpty(b)); }
CString operator+(const char* a, const CString& b) { return CString(OrEmpty(a) + b.m_text); }
CString operator+(const CString& a, char b) { return CString(a.m_text + b); }
CString operator+(char a, const CString& b) { return CString(std::string(1, a) + b.m_text); }

int CString::Compare(const char* text) const { return CompareBytes(m_text, text); }

// The end of m_text counts as '\0', so the loop stops at the first difference or where both texts
// end. "abc" against "ABD" folds to a=a, b=b, then c<d, and answers -1.
int CString::CompareNoCase(const char* text) const
{
    const char* other = OrEmpty(text);
    size_t i = 0;
    for (;; ++i)
    {
        unsigned char a = static_cast<unsigned char>(AsciiLower(i < m_text.size() ? m_text[i] : '\0'));
        unsigned char b = static_cast<unsigned char>(AsciiLower(other[i]));
        if (a != b)
            return a < b ? -1 : 1;
        if (a == 0)
            return 0;
    }
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

// Both arguments are clamped. "hello".Mid(3, 10) keeps count 2 and gives "lo"; Mid(-2, 2) starts
// at 0 and gives "he"; a start at or past the end gives an empty string.
CString CString::Mid(int first, int count) const
{
    if (first < 0)
        first = 0;
    if (count < 0)
        count = 0;
    if (first >= GetLength())
        return CString();
    if (count > GetLength() - first)
        count = GetLength() - first;
    return CString(m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

// "hello".Right(3) becomes Mid(2, 3), which is "llo"; a count above the length gives the whole
// text.
CString CString::Right(int count) const
{
    if (count < 0)
        count = 0;
    if (count > GetLength())
        count = GetLength();
    return Mid(GetLength() - count, count);
}

// When every byte is in the set, find answers npos and substr(0, npos) keeps the whole text; an
// empty set gives an empty result.
CString CString::SpanIncluding(const char* charSet) const
{
    size_t n = m_text.find_first_not_of(OrEmpty(charSet));
    return CString(m_text.substr(0, n));
}

// An empty set, or no byte from it in the text, gives npos, so the whole text is kept.
CString CString::SpanExcluding(const char* charSet) const
{
    size_t n = m_text.find_first_of(OrEmpty(charSet));
    return CString(m_text.substr(0, n));
}

int CString::Find(char ch, int start) const
{
    if (start < 0)
        start = 0;
    if (start >= GetLength())
        return -1;
    size_t pos = m_text.find(ch, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char* sub, int start) const
{
    if (start < 0)
        start = 0;
    // A start equal to the length is allowed, so an empty sub is found at GetLength().
    if (start > GetLength())
        return -1;
    size_t pos = m_text.find(OrEmpty(sub), static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const
{
    size_t pos = m_text.rfind(ch);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const char* charSet) const
{
    size_t pos = m_text.find_first_of(OrEmpty(charSet));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Replace(char oldCh, char newCh)
{
    int count = 0;
    for (char& c : m_text)
    {
        if (c == oldCh)
        {
            c = newCh;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const char* oldText, const char* newText)
{
    std::string from = OrEmpty(oldText);
    std::string to = OrEmpty(newText);
    // An empty oldText would match at every position without advancing, so it replaces nothing.
    if (from.empty())
        return 0;
    int count = 0;
    std::string result;
    size_t pos = 0;
    for (;;)
    {
        size_t hit = m_text.find(from, pos);
        if (hit == std::string::npos)
            break;
        result.append(m_text, pos, hit - pos);
        result += to;
        // The search resumes after each match, so matches never overlap: in "aaa", "aa" is
        // replaced once and the final 'a' is kept.
        pos = hit + from.size();
        ++count;
    }
    // The text is rebuilt only when something matched; otherwise m_text is left as it was.
    if (count > 0)
    {
        result.append(m_text, pos, std::string::npos);
        m_text = std::move(result);
    }
    return count;
}

int CString::Remove(char ch)
{
    size_t before = m_text.size();
    m_text.erase(std::remove(m_text.begin(), m_text.end(), ch), m_text.end());
    return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, char ch)
{
    index = std::clamp(index, 0, GetLength());
    m_text.insert(static_cast<size_t>(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* text)
{
    index = std::clamp(index, 0, GetLength());
    m_text.insert(static_cast<size_t>(index), OrEmpty(text));
    return GetLength();
}

// The count is clamped to the bytes left. "hello".Delete(3, 10) erases 2 and answers 3; a count of
// zero or less, or an index at or past the end, changes nothing.
int CString::Delete(int index, int count)
{
    if (index < 0)
        index = 0;
    if (count > 0 && index < GetLength())
        m_text.erase(static_cast<size_t>(index), static_cast<size_t>(std::min(count, GetLength() - index)));
    return GetLength();
}

void CString::MakeUpper()
{
    for (char& c : m_text)
        c = AsciiUpper(c);
}

void CString::MakeLower()
{
    for (char& c : m_text)
        c = AsciiLower(c);
}

void CString::MakeReverse() { std::reverse(m_text.begin(), m_text.end()); }

CString& CString::TrimLeft()
{
    size_t n = 0;
    while (n < m_text.size() && IsSpace(m_text[n]))
        ++n;
    m_text.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(char ch)
{
    // npos means every byte equals ch, so the whole text is erased.
    size_t n = m_text.find_first_not_of(ch);
    m_text.erase(0, n == std::string::npos ? m_text.size() : n);
    return *this;
}

CString& CString::TrimLeft(const char* charSet)
{
    size_t n = m_text.find_first_not_of(OrEmpty(charSet));
    m_text.erase(0, n == std::string::npos ? m_text.size() : n);
    return *this;
}

CString& CString::TrimRight()
{
    while (!m_text.empty() && IsSpace(m_text.back()))
        m_text.pop_back();
    return *this;
}

CString& CString::TrimRight(char ch)
{
    while (!m_text.empty() && m_text.back() == ch)
        m_text.pop_back();
    return *this;
}

CString& CString::TrimRight(const char* charSet)
{
    // npos means every byte is in the set, and erasing from 0 clears the text; otherwise the text
    // is kept through the last byte that is not in the set.
    size_t n = m_text.find_last_not_of(OrEmpty(charSet));
    m_text.erase(n == std::string::npos ? 0 : n + 1);
    return *this;
}

void CString::Format(const char* format, ...)
{
    // The result is built apart from m_text and moved in only when complete, so a format argument
    // that points into this string's own text can still be read while formatting runs.
    std::string out;
    va_list args;
    va_start(args, format);
    AppendFormatV(out, format, args);
    va_end(args);
    m_text = std::move(out);
}

void CString::AppendFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormatV(m_text, format, args);
    va_end(args);
}

char* CString::GetBuffer(int minLength)
{
    // GetBuffer only grows the string, padding it with '\0'; it never shrinks. std::string keeps a
    // terminator past size, so minLength bytes plus the terminator can be written.
    if (minLength > GetLength())
        m_text.resize(static_cast<size_t>(minLength), '\0');
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength)
{
    // With -1 the length becomes the bytes before the first '\0'. After GetBuffer(10) on "ab",
    // writing "abc\0" and calling ReleaseBuffer() leaves length 3.
    if (newLength < 0)
        newLength = static_cast<int>(std::strlen(m_text.c_str()));
    // The length only shrinks: a newLength above the current length is ignored.
    if (newLength < GetLength())
        m_text.resize(static_cast<size_t>(newLength));
}

bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const char* b) { return !(a == b); }
bool operator!=(const char* a, const CString& b) { return !(a == b); }
// The int from Compare is ordered against 0, which turns -1, 0 and 1 into less, equal and greater.
std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.Compare(b) <=> 0; }
std::strong_ordering operator<=>(const CString& a, const char* b) { return a.Compare(b) <=> 0; }
bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
// With the const char* on the left, the operands are swapped and the test reversed: a < b holds
// exactly when b.Compare(a) is positive.
bool operator<(const char* a, const CString& b) { return b.Compare(a) > 0; }
bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
bool operator>(const CString& a, const char* b) { return a.Compare(b) > 0; }
bool operator>(const char* a, const CString& b) { return b.Compare(a) < 0; }
bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
bool operator<=(const CString& a, const char* b) { return a.Compare(b) <= 0; }
bool operator<=(const char* a, const CString& b) { return b.Compare(a) >= 0; }
bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
bool operator>=(const CString& a, const char* b) { return a.Compare(b) >= 0; }
bool operator>=(const char* a, const CString& b) { return b.Compare(a) <= 0; }
