#include "view/GraphicArray.h"

#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/ui/UiService.h"
#include "shell/DrawService.h"
#include "shell/PlayService.h"

IMPLEMENT_SERIAL(CGraphicArray, CObArray, 1)

namespace
{
constexpr int GRA_READ_BUFFER = 4096;
}  // namespace

CGraphicArray::CGraphicArray() : m_strFileName("*.gra") {}

CGraphicArray::~CGraphicArray() { RemoveAll(); }

void CGraphicArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << m_strFileName;
        CObArray::Serialize(ar);
    }
    else
    {
        ar >> m_strFileName;
        CObArray::Serialize(ar);
    }
}

int CGraphicArray::Open(const CString& strFile)
{
    const CPlayService* pPlay = GetPlayService();
    const CString strDataDir = pPlay != nullptr ? pPlay->GetDataDir() : CString();
    if (!strDataDir.IsEmpty())
        SetCurrentDir(strDataDir);
    CString name = strFile;
    CFile file;
    while (name.IsEmpty() || !file.Open(name, CFile::modeRead | CFile::typeBinary))
    {
        if (!strDataDir.IsEmpty())
            SetCurrentDir(strDataDir);
        // Cancel gives up, whether or not a file was chosen before.
        CFileDialog dialog(TRUE, "gra", "*.gra", OFN_HIDEREADONLY);
        dialog.SetMissingFile(name);
        if (dialog.DoModal() != IDOK)
            return 0;
        name = dialog.GetPathName();
    }
    CGraphicArray loaded;
    try
    {
        CArchive ar(&file, CArchive::load, GRA_READ_BUFFER);
        loaded.Serialize(ar);
        ar.Close();
        file.Close();
    }
    catch (const CException& e)
    {
        file.Abort();
        AfxMessageBox(CString("The graphics \"") + name + "\" could not be read. " + e.GetErrorText(),
                      MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    Swap(loaded);
    m_strFileName = name;
    return 1;
}

void CGraphicArray::Draw(CKDRGameMap* pMap, int nSide)
{
    if (pMap == nullptr)
        return;
    const CDrawService* pDraw = GetDrawService();
    const BOOL bSwapped = pDraw != nullptr && pDraw->IsSideSwapDisplay();
    const int nSet = (nSide != 0) != (bSwapped != FALSE) ? 1 : 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        if (CGraphic* pGraphic = GetAt(i))
            pGraphic->Draw(pMap, nSet);
    }
}
