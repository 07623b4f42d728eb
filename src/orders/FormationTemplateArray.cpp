/*
 * Reads and writes formation templates in the record layout given with their classes, copies one
 * template into another, and looks templates up in the list by name, level and type mask. A
 * company template serializes its platoon part through the base class first and its own tables
 * after, so the base call must stay first for files to match. LoadFile opens a file, offering a
 * file dialog while that fails, reads into a separate list and only then moves the templates
 * across. GetFormationIndex counts within the filtered names of GetNamesForLevel, while
 * FindByNameAndLevel counts within the whole list.
 */
#include "orders/FormationTemplateArray.h"

#include "orders/NodeOrder.h"
#include "orders/RecordIO.h"
#include "platform/ui/UiService.h"

IMPLEMENT_SERIAL(CFormationPlatoonTemplate, CObject, 1)
IMPLEMENT_SERIAL(CFormationCompanyTemplate, CFormationPlatoonTemplate, 1)
IMPLEMENT_SERIAL(CFormationTemplateArray, CObArray, 1)

namespace
{
// Archive buffer of a template file read.
constexpr int FRM_READ_BUFFER = 4096;
// Bytes of the fixed tables, checked before they are read.
constexpr ULONGLONG SLOT_TABLE_BYTES = FORMATION_SLOTS * 24;
constexpr ULONGLONG POSITION_TABLE_BYTES = FORMATION_POSITIONS * 36;

void SerializePosition(CArchive& ar, CFormationCompanyTemplate::Position& p)
{
    // The store and load branches list the fields in the same order, so a change to one must be
    // made to the other.
    if (ar.IsStoring())
    {
        ar << p.fX << p.fY << p.fThird << p.fFourth;
        record::WriteFlag(ar, p.bFlag);
    }
    else
    {
        ar >> p.fX >> p.fY >> p.fThird >> p.fFourth;
        record::ReadFlag(ar, p.bFlag);
    }
}
}  // namespace

void CFormationPlatoonTemplate::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        for (int i = 0; i < FORMATION_SLOTS; ++i)
            ar << m_afSet1X[i] << m_afSet1Y[i] << m_anSet1Slot[i] << m_afSet0X[i] << m_afSet0Y[i] << m_anSet0Slot[i];
        // The type mask is written as a word, so only its low 16 bits survive a save and load:
        // 0x10003 comes back as 0x0003.
        ar << m_strName << static_cast<WORD>(m_dwTypeMask) << m_strIconName;
    }
    else
    {
        ar.EnsureBytesLeft(SLOT_TABLE_BYTES);
        for (int i = 0; i < FORMATION_SLOTS; ++i)
            ar >> m_afSet1X[i] >> m_afSet1Y[i] >> m_anSet1Slot[i] >> m_afSet0X[i] >> m_afSet0Y[i] >> m_anSet0Slot[i];
        WORD wMask = 0;
        ar >> m_strName >> wMask >> m_strIconName;
        m_dwTypeMask = wMask;
    }
}

void CFormationPlatoonTemplate::CopyFrom(const CFormationPlatoonTemplate& other)
{
    for (int i = 0; i < FORMATION_SLOTS; ++i)
    {
        m_afSet1X[i] = other.m_afSet1X[i];
        m_afSet1Y[i] = other.m_afSet1Y[i];
        m_anSet1Slot[i] = other.m_anSet1Slot[i];
        m_afSet0X[i] = other.m_afSet0X[i];
        m_afSet0Y[i] = other.m_afSet0Y[i];
        m_anSet0Slot[i] = other.m_anSet0Slot[i];
    }
    m_strName = other.m_strName;
    m_dwTypeMask = other.m_dwTypeMask;
    m_strIconName = other.m_strIconName;
}

void CFormationCompanyTemplate::Serialize(CArchive& ar)
{
    // The base part comes first, then the position table, then the per-slot records; the load
    // order must mirror the store order exactly.
    CFormationPlatoonTemplate::Serialize(ar);
    if (ar.IsLoading())
        ar.EnsureBytesLeft(POSITION_TABLE_BYTES);
    for (int k = 0; k < FORMATION_POSITIONS; ++k)
    {
        SerializePosition(ar, m_set1Positions[k]);
        SerializePosition(ar, m_set0Positions[k]);
    }
    for (int i = 0; i < FORMATION_SLOTS; ++i)
    {
        if (ar.IsStoring())
        {
            record::WriteWord(ar, m_anSet1Position[i]);
            ar << m_astrSet1Formation[i];
            record::WriteWord(ar, m_anSet0Position[i]);
            ar << m_astrSet0Formation[i];
        }
        else
        {
            m_anSet1Position[i] = record::ReadWord(ar);
            ar >> m_astrSet1Formation[i];
            m_anSet0Position[i] = record::ReadWord(ar);
            ar >> m_astrSet0Formation[i];
        }
    }
}

void CFormationCompanyTemplate::CopyFrom(const CFormationPlatoonTemplate& other)
{
    // The platoon part is always copied; when other is only a platoon template, the company tables
    // below keep their current values.
    CFormationPlatoonTemplate::CopyFrom(other);
    const auto* pCompany = dynamic_cast<const CFormationCompanyTemplate*>(&other);
    if (pCompany == nullptr)
        return;
    for (int k = 0; k < FORMATION_POSITIONS; ++k)
    {
        m_set1Positions[k] = pCompany->m_set1Positions[k];
        m_set0Positions[k] = pCompany->m_set0Positions[k];
    }
    for (int i = 0; i < FORMATION_SLOTS; ++i)
    {
        m_anSet1Position[i] = pCompany->m_anSet1Position[i];
        m_astrSet1Formation[i] = pCompany->m_astrSet1Formation[i];
        m_anSet0Position[i] = pCompany->m_anSet0Position[i];
        m_astrSet0Formation[i] = pCompany->m_astrSet0Formation[i];
    }
}

void CFormationTemplateArray::Serialize(CArchive& ar)
{
    // The object array is written before the file name, the order the file layout expects.
    TypedObArray<CFormationPlatoonTemplate>::Serialize(ar);
    if (ar.IsStoring())
        ar << m_strFileName;
    else
        ar >> m_strFileName;
}

int CFormationTemplateArray::LoadFile(const CString& fileName, const CString& strDataDir)
{
    CString name = fileName;
    // The data directory is made current before the first open, so a relative name resolves there,
    // and again before each dialog, since a file dialog can change the current directory.
    SetCurrentDir(strDataDir);
    CFile file;
    while (name.IsEmpty() || !file.Open(name, CFile::modeRead | CFile::typeBinary))
    {
        SetCurrentDir(strDataDir);
        // Cancelling gives up, whether or not a file was chosen before.
        CFileDialog dialog(TRUE, "frm", "*.frm", OFN_HIDEREADONLY);
        dialog.SetMissingFile(name);
        if (dialog.DoModal() != IDOK)
            return 0;
        name = dialog.GetPathName();
    }
    // Reading into a separate list means a throw leaves this list and its file name as they were.
    CFormationTemplateArray loaded;
    try
    {
        CArchive ar(&file, CArchive::load, FRM_READ_BUFFER);
        loaded.Serialize(ar);
        ar.Close();
        file.Close();
    }
    catch (const CException& e)
    {
        // Abort closes the file without throwing, unlike Close, which matters inside a handler.
        file.Abort();
        AfxMessageBox(CString("The formation templates \"") + name + "\" could not be read. " + e.GetErrorText(),
                      MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    RemoveAll();
    for (int i = 0; i < loaded.GetSize(); ++i)
        Add(loaded.GetAt(i));
    // Empties loaded without deleting, so the moved templates are held only by this list once
    // loaded is destroyed.
    loaded.RemoveAllNoDelete();
    // The path actually opened is kept, not the name stored in the file, which was read into
    // loaded only.
    m_strFileName = name;
    return 1;
}

CFormationPlatoonTemplate* CFormationTemplateArray::FindByName(const CString& name) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        // Null entries are skipped, and the first match in list order wins.
        if (GetAt(i) != nullptr && GetAt(i)->m_strName == name)
            return GetAt(i);
    }
    return nullptr;
}

CFormationPlatoonTemplate* CFormationTemplateArray::FindByName(const CString& name, int nLevel) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (GetAt(i) != nullptr && GetAt(i)->m_strName == name && GetAt(i)->GetLevel() == nLevel)
            return GetAt(i);
    }
    return nullptr;
}

BOOL CFormationTemplateArray::GetNamesForLevel(int nLevel, CStringArray& names, int nMask) const
{
    // Levels other than platoon and company add nothing, yet still return TRUE.
    if (nLevel != FORMATION_LEVEL_PLATOON && nLevel != FORMATION_LEVEL_COMPANY)
        return TRUE;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CFormationPlatoonTemplate* pTemplate = GetAt(i);
        if (pTemplate == nullptr || pTemplate->GetLevel() != nLevel)
            continue;
        const int nTypeMask = static_cast<int>(pTemplate->m_dwTypeMask);
        // With nMask 3, a template of mask 2 passes; with nMask 0, one of mask 0 passes and one of
        // mask 4 does not. Names are appended after whatever names already holds.
        if ((nTypeMask & nMask) != 0 || (nMask <= 0 && nTypeMask <= 0))
            names.Add(pTemplate->m_strName);
    }
    return TRUE;
}

int CFormationTemplateArray::GetFormationIndex(const CString& name, int nLevel, int nMask) const
{
    if (name.IsEmpty())
        return -1;
    // This check comes before any lookup, so a template of that name never yields an index.
    if (name == SUPPORT_BY_FIRE_NAME)
        return kUnset;
    // A fresh array, so the index counts only the level's templates that pass the mask: with [A
    // platoon, B company, C platoon] all passing, C at level 2 gives 1.
    CStringArray names;
    GetNamesForLevel(nLevel, names, nMask);
    for (int i = 0; i < names.GetSize(); ++i)
    {
        if (names[i] == name)
            return i;
    }
    return -1;
}

int CFormationTemplateArray::FindByNameAndLevel(const CString& name, int& nLevel) const
{
    if (name.IsEmpty())
        return kUnset;
    for (int i = 0; i < GetSize(); ++i)
    {
        const CFormationPlatoonTemplate* pTemplate = GetAt(i);
        if (pTemplate == nullptr || pTemplate->m_strName != name)
            continue;
        const int nFound = pTemplate->GetLevel();
        // Templates of other levels are passed over, nLevel is left unchanged when nothing
        // matches, and the index returned counts every entry of the list.
        if (nFound == FORMATION_LEVEL_PLATOON || nFound == FORMATION_LEVEL_COMPANY)
        {
            nLevel = nFound;
            return i;
        }
    }
    return -1;
}
