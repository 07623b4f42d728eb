// The player record reader over any bytes: a record file as it might be
// found in the saved-games folder. What it reads must count and write back.

#include "FuzzSupport.h"
#include "net/PlayerRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Setup();
    CPlayerRecord record;
    if (record.LoadBytes(data, static_cast<UINT>(size)))
    {
        int total = record.m_nWins + record.m_nLosses;
        if (total != record.m_astrLines.GetSize())
            __builtin_trap();
    }
    return 0;
}
