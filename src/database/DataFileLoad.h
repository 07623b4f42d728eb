#pragma once
// Reading a data file the player may have to find: the file is asked for
// again while it does not open, Cancel always gives up (even after a file
// was chosen), and a file cut short or corrupt is named in a message.

#include "platform/core/CString.h"
#include "platform/core/Types.h"

class CObject;

// Reads name (relative to strDataDir) into loaded and writes back the name
// that opened. pszWhat names the kind of file in the message ("the
// graphics"). On FALSE loaded may hold part of a bad file: read into a
// fresh object and take it over only on TRUE.
BOOL LoadDataFileAsking(CObject& loaded, CString& name, const CString& strDataDir, const char* pszExt,
                        const char* pszWhat);
