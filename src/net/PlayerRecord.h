#pragma once
// A multiplayer player's record of finished games: the file named by the
// screen name and ".rec" in the saved-games folder, holding one archived
// string array, one line per game ("Win in mission '...' playing as
// friendly." and the like). A line whose first three characters are "Win"
// is a win; every other line is a loss.
//
// A missing or unreadable record is an empty one: zero wins and losses.
// A record that cannot be read leaves the lines empty, never half-read,
// and is never written over: Save keeps such a file aside first, under
// the record's name and ".damaged" (a number after it when that is
// taken), so the player's old games are still there to be had back.
// The screen name becomes a file name, so a name that could leave the
// folder or hide the file (IsFitScreenName) is never used for one.

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/Types.h"

class CWnd;

class CPlayerRecord
{
public:
    static constexpr const char* kExtension = ".rec";
    static constexpr int kMaxScreenName = 30;

    // The screen name can name a file of its own in the folder: not empty,
    // at most 30 characters, no separator, no leading dot, no control
    // character, none of the characters a file name may not hold.
    static BOOL IsFitScreenName(const CString& strName);
    // The path of the record of a screen name in the folder.
    static CString PathOf(const CString& strFolder, const CString& strName);
    // The line of one finished game.
    static CString GameLine(BOOL bWon, const CString& strMission, BOOL bEnemySide);
    // "Win..." counts as a win, anything else as a loss.
    static BOOL IsWinLine(const CString& strLine);

    // Reads the record of the name: TRUE when the file could be read. On
    // FALSE the lines are empty and the counts 0.
    BOOL Load(const CString& strFolder, const CString& strName);
    // Writes the lines as the record of the name (through a ".part" file, so
    // a failed write keeps the old record). A record file there that cannot
    // be read is kept aside first, its path then in m_strKeptAside. FALSE
    // when it could not be written; every file is then as it was.
    BOOL Save(const CString& strFolder, const CString& strName);
    // What the player is told after a Save that kept a damaged record
    // aside: where it was and where it is kept now.
    CString KeptAsideText(const CString& strFolder, const CString& strName) const;
    // What SaveAndTell came to.
    enum class ESaved
    {
        Written,    // the lines are the file's now
        Kept,       // not written: the lines are the file's as it was
        Uncounted,  // not written, and the file holds nothing to count
    };
    // Every road that writes a record goes through here: Save, then the
    // player is told over the owner what he must know, that the record
    // could not be written or where an unreadable one was kept aside. A
    // record not written is read back from its file, so the lines and
    // counts are what the file holds and nothing it lacks is counted or
    // posted.
    ESaved SaveAndTell(const CString& strFolder, const CString& strName, CWnd* pOwner);
    // Reads the lines from bytes laid out as a record file.
    BOOL LoadBytes(const BYTE* pData, UINT nSize);
    void Count();

    static constexpr const char* kDamagedSuffix = ".damaged";

    CStringArray m_astrLines;
    int m_nWins = 0;
    int m_nLosses = 0;
    // Where the last Save kept a record it could not read; empty when none.
    CString m_strKeptAside;
};
