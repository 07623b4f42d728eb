#pragma once
// An object's bytes as a saved game writes them: two objects that hold the
// same have the same saved form, whatever fields a test thought of.

#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/Object.h"

#include <vector>

inline std::vector<BYTE> SavedForm(CObject& object)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}
