#pragma once
// Archives that cross the link: written into a byte block to send, and read
// from a received payload with every error caught, since a peer may send
// anything.

#include "platform/core/Archive.h"
#include "platform/core/File.h"

#include <functional>
#include <vector>

inline std::vector<BYTE> WritePeerArchive(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return file.Detach();
}

// FALSE when the payload is not what the reader expects.
inline BOOL ReadPeerArchive(const BYTE* pData, int nLength, const std::function<void(CArchive&)>& read)
{
    if (nLength < 0 || (nLength > 0 && pData == nullptr))
        return FALSE;
    try
    {
        CMemFile file(pData, static_cast<UINT>(nLength));
        CArchive ar(&file, CArchive::load);
        read(ar);
        return TRUE;
    }
    catch (const CException&)
    {
        return FALSE;
    }
}
