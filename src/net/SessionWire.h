#pragma once
// What the session's dispatch files share of the wire: a game second as it
// travels, the record line, the file-name check of a save notice and the
// texts more than one of them shows. Internal to the session's own files.

#include "net/MultiplayerSession.h"

#include <limits>
#include <vector>

namespace
{
constexpr const char* kConnectionBroken = "Your connection has been broken!\r\nThe game will be terminated.";
constexpr const char* kResultLost = "lost";
constexpr const char* kResultWon = "won ";
// The word after the captain's name in a refusal whose game's clock has
// already run; a refusal without it is the captain's own answer.
constexpr WORD kRefusedUnderWay = 1;
constexpr const char* kUnderWayText =
    "\r\nThe game is already under way: a player can join a team only before its clock first starts.";

// A game second on the wire: 32 bits, low byte first. A payload too short
// to hold one (an older program's), or a value no clock counts, gives
// kUnknownSecond.
inline LONG ReadGameSecond(const BYTE* pData, int nLength)
{
    if (pData == nullptr || nLength < 4)
        return CMultiplayerSession::kUnknownSecond;
    const DWORD dwSecond = static_cast<DWORD>(pData[0]) | (static_cast<DWORD>(pData[1]) << 8) |
                           (static_cast<DWORD>(pData[2]) << 16) | (static_cast<DWORD>(pData[3]) << 24);
    if (dwSecond > static_cast<DWORD>(std::numeric_limits<LONG>::max()))
        return CMultiplayerSession::kUnknownSecond;
    return static_cast<LONG>(dwSecond);
}

// A second not known goes as all ones, which no clock counts and the
// reader takes as not known.
inline void AppendGameSecond(std::vector<BYTE>& bytes, LONG nSecond)
{
    const DWORD dwSecond =
        nSecond == CMultiplayerSession::kUnknownSecond ? 0xFFFFFFFFu : static_cast<DWORD>(nSecond < 0 ? 0 : nSecond);
    for (int nShift = 0; nShift < 32; nShift += 8)
        bytes.push_back(static_cast<BYTE>((dwSecond >> nShift) & 0xFF));
}

// A number on the wire: 32 bits, low byte first; 0 when the payload is too
// short to hold one.
inline DWORD ReadNumber32(const BYTE* pData, int nLength)
{
    if (pData == nullptr || nLength < 4)
        return 0;
    return static_cast<DWORD>(pData[0]) | (static_cast<DWORD>(pData[1]) << 8) | (static_cast<DWORD>(pData[2]) << 16) |
           (static_cast<DWORD>(pData[3]) << 24);
}

inline void AppendNumber32(std::vector<BYTE>& bytes, DWORD nNumber)
{
    for (int nShift = 0; nShift < 32; nShift += 8)
        bytes.push_back(static_cast<BYTE>((nNumber >> nShift) & 0xFF));
}

// A name with its terminating zero.
inline void AppendName(std::vector<BYTE>& bytes, const CString& strName)
{
    bytes.insert(bytes.end(), strName.GetString(), strName.GetString() + strName.GetLength());
    bytes.push_back(0);
}

inline CString RecordText(WORD wWins, WORD wLosses)
{
    CString strText;
    strText.Format("%u win%s, %u loss%s", wWins, wWins == 1 ? "" : "s", wLosses, wLosses == 1 ? "" : "es");
    return strText;
}

inline BOOL IsBareFileName(const CString& strName)
{
    if (strName.IsEmpty() || strName.Find("..") >= 0 || strName.GetLength() > 255)
        return FALSE;
    for (int i = 0; i < strName.GetLength(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(strName.GetAt(i));
        if (c < 0x20 || c == '/' || c == '\\' || c == ':')
            return FALSE;
    }
    return TRUE;
}
}  // namespace
