/*
 * Reads, counts and writes a player's record file. Load and LoadBytes both go through ReadLines,
 * which leaves the array empty on any failure, and then recount with Count. Save writes the lines
 * to a ".part" file first, moves an unreadable existing record to a free ".damaged" name, and only
 * then puts the part file in the record's place, undoing the move if that last step fails.
 * SaveAndTell wraps Save: it reports a kept-aside record, or on failure reloads from disk and
 * reports what the file still holds.
 */
#include "net/PlayerRecord.h"

#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/ui/UiService.h"

#include <cstring>

BOOL CPlayerRecord::IsFitScreenName(const CString& strName)
{
    const int nLength = strName.GetLength();
    // Empty names are rejected before GetAt(0) is read, so the dot check never indexes past the
    // string.
    if (nLength == 0 || nLength > kMaxScreenName || strName.GetAt(0) == '.')
        return FALSE;
    for (int i = 0; i < nLength; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(strName.GetAt(i));
        // A zero byte would match strchr's terminator, but c < 0x20 rejects it first. Bytes from
        // 0x80 up pass.
        if (c < 0x20 || c == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr)
            return FALSE;
    }
    return TRUE;
}

CString CPlayerRecord::PathOf(const CString& strFolder, const CString& strName)
{
    return JoinPath(strFolder, strName + kExtension);
}

CString CPlayerRecord::GameLine(BOOL bWon, const CString& strMission, BOOL bEnemySide)
{
    CString strLine = bWon ? "Win " : "Loss ";
    strLine += "in mission '";
    strLine += strMission;
    strLine += "' playing as ";
    strLine += bEnemySide ? "enemy." : "friendly.";
    return strLine;
}

CString CPlayerRecord::KeptAsideText(const CString& strFolder, const CString& strName) const
{
    return "Your record \"" + PathOf(strFolder, strName) + "\" could not be read.\r\nIt was kept as \"" +
           m_strKeptAside + "\",\r\nand a new record was begun.";
}

// Left(3) of a shorter line is the whole line, so "Wi" counts as a loss.
BOOL CPlayerRecord::IsWinLine(const CString& strLine) { return strLine.Left(3) == "Win"; }

void CPlayerRecord::Count()
{
    m_nWins = 0;
    m_nLosses = 0;
    for (int i = 0; i < m_astrLines.GetSize(); ++i)
        ++(IsWinLine(m_astrLines[i]) ? m_nWins : m_nLosses);
}

namespace
{
BOOL ReadLines(CFile& file, CStringArray& lines)
{
    try
    {
        CArchive ar(&file, CArchive::load);
        lines.Serialize(ar);
        return TRUE;
    }
    catch (const CException&)
    {
    }
    // Reached only through an exception; clearing here means a half-read array never stands.
    lines.RemoveAll();
    return FALSE;
}
}  // namespace

BOOL CPlayerRecord::Load(const CString& strFolder, const CString& strName)
{
    m_astrLines.RemoveAll();
    BOOL bRead = FALSE;
    CFile file;
    // An unfit name never opens a file, so the lines stay empty and FALSE returns; Count still
    // runs so both counts read 0.
    if (IsFitScreenName(strName) && file.Open(PathOf(strFolder, strName), CFile::modeRead))
        bRead = ReadLines(file, m_astrLines);
    Count();
    return bRead;
}

BOOL CPlayerRecord::LoadBytes(const BYTE* pData, UINT nSize)
{
    CMemFile file(pData, nSize);
    const BOOL bRead = ReadLines(file, m_astrLines);
    Count();
    return bRead;
}

namespace
{
// Names a damaged record may be kept under before none is left free.
constexpr int kMaxKeptAside = 100;

// Whether the file at the path is there and does not read as a record.
BOOL IsDamaged(const CString& strPath)
{
    if (!FileExists(strPath))
        return FALSE;
    CFile file;
    CStringArray lines;
    // A file that exists but cannot be opened counts as damaged, so it is moved aside rather than
    // replaced.
    return !file.Open(strPath, CFile::modeRead) || !ReadLines(file, lines);
}

// A name beside the record that no file has yet; empty when all are taken.
CString FreeAsideName(const CString& strPath)
{
    const CString strBase = strPath + CPlayerRecord::kDamagedSuffix;
    if (!FileExists(strBase))
        return strBase;
    // With "x.rec.damaged" taken, the next tried is "x.rec.damaged2", up to "x.rec.damaged100".
    for (int n = 2; n <= kMaxKeptAside; ++n)
    {
        CString strName;
        strName.Format("%s%d", strBase.GetString(), n);
        if (!FileExists(strName))
            return strName;
    }
    return CString();
}
}  // namespace

BOOL CPlayerRecord::Save(const CString& strFolder, const CString& strName)
{
    // Cleared first so a failed Save never leaves an earlier aside path behind.
    m_strKeptAside.Empty();
    if (!IsFitScreenName(strName))
        return FALSE;
    const CString strPath = PathOf(strFolder, strName);
    const CString strPart = strPath + ".part";
    try
    {
        CFile file;
        if (!file.Open(strPart, CFile::modeCreate | CFile::modeWrite))
            return FALSE;
        CArchive ar(&file, CArchive::store);
        m_astrLines.Serialize(ar);
        // The archive is closed before the file so its buffered bytes are written out first.
        ar.Close();
        file.Close();
    }
    catch (const CException&)
    {
        DeleteFile(strPart);
        return FALSE;
    }
    // A record that cannot be read holds games this one cannot count, so it
    // goes aside, never under the new one.
    CString strAside;
    // This check runs only after the part file is complete, so a record is moved aside only when
    // its replacement exists.
    if (IsDamaged(strPath))
    {
        strAside = FreeAsideName(strPath);
        if (strAside.IsEmpty() || !ReplaceFile(strPath, strAside))
        {
            DeleteFile(strPart);
            return FALSE;
        }
    }
    if (!ReplaceFile(strPart, strPath))
    {
        // The damaged record goes back where it was.
        if (!strAside.IsEmpty())
            ReplaceFile(strAside, strPath);
        DeleteFile(strPart);
        return FALSE;
    }
    // Set only once the new record is in place.
    m_strKeptAside = strAside;
    return TRUE;
}

CPlayerRecord::ESaved CPlayerRecord::SaveAndTell(const CString& strFolder, const CString& strName, CWnd* pOwner)
{
    if (Save(strFolder, strName))
    {
        if (!m_strKeptAside.IsEmpty())
            GetUiService().MessageBox(pOwner, KeptAsideText(strFolder, strName), GetMessageBoxCaption(),
                                      MB_OK | MB_ICONEXCLAMATION);
        return ESaved::Written;
    }
    // What was meant for the file is not in it: the file's own lines stand.
    const BOOL bRead = Load(strFolder, strName);
    const CString strPath = PathOf(strFolder, strName);
    CString strTold = "Your record \"" + strPath + "\" could not be written.";
    if (bRead)
        strTold += "\r\nIt keeps the games it held before.";
    else if (FileExists(strPath))
        strTold += "\r\nIt could not be read either; it was left as it was.";
    GetUiService().MessageBox(pOwner, strTold, GetMessageBoxCaption(), MB_OK | MB_ICONEXCLAMATION);
    // Uncounted covers both a missing file and one that could not be read.
    return bRead ? ESaved::Kept : ESaved::Uncounted;
}
