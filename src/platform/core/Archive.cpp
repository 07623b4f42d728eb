/*
 * Reads and writes a little-endian binary archive through a CFile, staging bytes in a vector. On
 * storing, bytes pile up until the buffer reaches its size and are then written; on loading, bytes
 * are read ahead a buffer at a time. Counts and strings carry short length prefixes that escape to
 * wider ones. Objects and classes share one index sequence (m_mapCount), so a repeated object or
 * class is written as a tag naming its earlier index. On loading, m_loadTable mirrors that
 * sequence with slot 0 for null and records which objects an owner has already taken; every error
 * throws CArchiveException.
 */
#include "platform/core/Archive.h"

#include "platform/core/File.h"

#include <cstring>

namespace
{
// kNullTag is a null object, and a word below kBigObjectTag is an earlier object's index. A word
// with kClassTag set is a class index, and kNewClassTag introduces a class written in full.
// kBigObjectTag is followed by a DWORD tag whose top bit (kBigClassTag) takes the place of the
// class mark.
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000;
// MapNewEntry throws badIndex once this many indices exist, which keeps every index far below
// kBigClassTag.
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;
// A string length is one byte. An escape byte is followed by a WORD, and an escape word is
// followed by a DWORD.
constexpr BYTE kStringEscapeByte = 0xFF;
constexpr WORD kStringEscapeWord = 0xFFFF;
// The old framework reads this length word as the marker of a wide-character
// string; no narrow string is written with it.
constexpr WORD kWideStringMarker = 0xFFFE;
// A count that is a WORD equal to this value is followed by the real count as a DWORD.
constexpr WORD kCountEscape = 0xFFFF;
// Longer class names are rejected on reading, which keeps them within the terminated buffer in
// ReadClass.
constexpr UINT kMaxClassNameLength = 63;
// Objects nest only a few levels in real files; a deeper chain is a corrupt
// or hostile file and would otherwise exhaust the stack.
constexpr int kMaxObjectDepth = 200;

// Any cause without its own case, generic included, gets the catch-all text.
const char* CauseText(int cause)
{
    switch (cause)
    {
    case CArchiveException::none: return "No error occurred";
    case CArchiveException::readOnly: return "Tried to write into an archive opened for loading";
    case CArchiveException::endOfFile: return "Reached the end of the file while reading an object";
    case CArchiveException::writeOnly: return "Tried to read from an archive opened for storing";
    case CArchiveException::badIndex: return "Invalid file format";
    case CArchiveException::badClass: return "Unexpected object found while reading";
    case CArchiveException::badSchema: return "Unexpected version of an object found while reading";
    default: return "Unexpected error while reading or writing";
    }
}

// For example, endOfFile on "a.sav" with no reason gives "Reached the end of the file while
// reading an object in 'a.sav'.", while a reason "x" while loading gives "'a.sav' could not be
// read: x.".
CString ArchiveText(int cause, const CString& fileName, const CString& reason, bool storing)
{
    if (!reason.IsEmpty())
    {
        CString name = fileName.IsEmpty() ? CString("The file") : CString("'") + fileName + "'";
        return name + (storing ? " could not be written: " : " could not be read: ") + reason + ".";
    }
    CString text = CauseText(cause);
    if (!fileName.IsEmpty())
        text += CString(" in '") + fileName + "'";
    text += ".";
    return text;
}
}  // namespace

CArchiveException::CArchiveException(int cause, const CString& fileName, const CString& reason, bool storing)
    : CException(ArchiveText(cause, fileName, reason, storing)),
      m_cause(cause),
      m_strFileName(fileName),
      m_strReason(reason)
{
}

// Only the load bit chooses loading; any other mode stores. Buffers smaller than 128 bytes are
// raised to 128.
CArchive::CArchive(CFile* pFile, UINT mode, int bufferSize, void*)
    : m_pFile(pFile),
      m_loading((mode & load) != 0),
      m_noFlushOnDelete((mode & bNoFlushOnDelete) != 0),
      m_bufferSize(bufferSize < 128 ? 128u : static_cast<UINT>(bufferSize))
{
    // Because slot 0 stands for the null tag, loaded classes and objects fill slots from 1 in the
    // order they appear.
    m_loadTable.push_back(LoadEntry{nullptr, nullptr, false});  // index 0: null
}

CArchive::~CArchive()
{
    // The destructor flushes unless told not to; because a failure here is swallowed, callers who
    // need to see it must call Close.
    if (m_pFile && !m_noFlushOnDelete)
    {
        try
        {
            Close();
        }
        catch (...)
        {
            // A destructor cannot report the failure; Close() explicitly to see it.
        }
    }
}

void CArchive::ThrowArchiveException(int cause, const CString& reason) const
{
    throw CArchiveException(cause, m_pFile ? m_pFile->GetFilePath() : CString(), reason, !m_loading);
}

void CArchive::Flush()
{
    if (!m_pFile)
        return;
    if (m_loading)
    {
        // Give back the bytes read ahead so the file stands where the archive does.
        size_t unread = m_buffer.size() - m_bufPos;
        // Seeks the file back over the read-ahead bytes, so the file position matches what the
        // archive has handed out.
        if (unread > 0)
            m_pFile->Seek(-static_cast<LONG>(unread), CFile::current);
        m_buffer.clear();
        m_bufPos = 0;
    }
    else if (!m_buffer.empty())
    {
        // The buffer is emptied before the write, so bytes from a failed write are dropped rather
        // than written again by a later flush.
        std::vector<BYTE> pending;
        pending.swap(m_buffer);
        m_pFile->Write(pending.data(), static_cast<UINT>(pending.size()));
    }
}

void CArchive::Close()
{
    if (!m_pFile)
        return;
    try
    {
        Flush();
    }
    catch (...)
    {
        // The file is detached even when the flush throws, so the destructor will not flush a
        // second time.
        m_pFile = nullptr;
        throw;
    }
    m_pFile = nullptr;
}

// Buffered bytes are thrown away without being written or sought back, and the file is detached
// but not closed.
void CArchive::Abort()
{
    m_buffer.clear();
    m_bufPos = 0;
    m_pFile = nullptr;
}

ULONGLONG CArchive::GetBytesLeft() const
{
    if (!m_loading || !m_pFile)
        return 0;
    ULONGLONG buffered = m_buffer.size() - m_bufPos;
    DWORD length = m_pFile->GetLength();
    DWORD position = m_pFile->GetPosition();
    // The total is the unread buffered bytes plus whatever the file holds past its position; a
    // storing or detached archive reports 0.
    return buffered + (length > position ? length - position : 0);
}

void CArchive::EnsureBytesLeft(ULONGLONG needed) const
{
    if (!m_loading)
        ThrowArchiveException(CArchiveException::writeOnly);
    // The buffer is checked first so the file is queried only when needed. Count and string
    // readers call this before allocating, so a length the file cannot hold fails with endOfFile.
    if (needed > m_buffer.size() - m_bufPos && needed > GetBytesLeft())
        ThrowArchiveException(CArchiveException::endOfFile);
}

void CArchive::FillBuffer(UINT needed)
{
    size_t available = m_buffer.size() - m_bufPos;
    if (available >= needed)
        return;
    if (!m_pFile)
        ThrowArchiveException(CArchiveException::generic);
    // Already consumed bytes are erased first, so the buffer then holds only unread data.
    if (m_bufPos > 0)
    {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_bufPos));
        m_bufPos = 0;
    }
    // Reads in m_bufferSize chunks until at least the needed bytes are held. Reading ahead past
    // the need is allowed, and a read of 0 bytes ends with endOfFile.
    while (m_buffer.size() < needed)
    {
        size_t old = m_buffer.size();
        m_buffer.resize(old + m_bufferSize);
        UINT got = m_pFile->Read(m_buffer.data() + old, m_bufferSize);
        m_buffer.resize(old + got);
        if (got == 0)
            ThrowArchiveException(CArchiveException::endOfFile);
    }
}

void CArchive::ReadBytes(void* dest, UINT count)
{
    if (!m_loading)
        ThrowArchiveException(CArchiveException::writeOnly);
    if (count == 0)
        return;
    size_t available = m_buffer.size() - m_bufPos;
    if (available < count)
    {
        EnsureBytesLeft(count);
        // With a 128-byte buffer holding 10 unread bytes, a request for 300 copies those 10 and
        // reads the other 290 straight from the file. A request of 128 or fewer refills the buffer
        // instead.
        if (count > m_bufferSize)
        {
            // Large blocks go straight from the file.
            BYTE* out = static_cast<BYTE*>(dest);
            if (available > 0)
                std::memcpy(out, m_buffer.data() + m_bufPos, available);
            m_buffer.clear();
            m_bufPos = 0;
            UINT rest = count - static_cast<UINT>(available);
            UINT got = m_pFile->Read(out + available, rest);
            if (got != rest)
                ThrowArchiveException(CArchiveException::endOfFile);
            return;
        }
        FillBuffer(count);
    }
    std::memcpy(dest, m_buffer.data() + m_bufPos, count);
    m_bufPos += count;
}

UINT CArchive::Read(void* buffer, UINT count)
{
    if (!m_loading)
        ThrowArchiveException(CArchiveException::writeOnly);
    ULONGLONG left = GetBytesLeft();
    // Unlike ReadBytes, this clamps the request to the bytes left and returns the count actually
    // read, so at the end it returns 0 instead of throwing.
    UINT n = left < count ? static_cast<UINT>(left) : count;
    ReadBytes(buffer, n);
    return n;
}

void CArchive::Write(const void* buffer, UINT count)
{
    if (m_loading)
        ThrowArchiveException(CArchiveException::readOnly);
    if (!m_pFile)
        ThrowArchiveException(CArchiveException::generic);
    const BYTE* p = static_cast<const BYTE*>(buffer);
    m_buffer.insert(m_buffer.end(), p, p + count);
    // Each call appends the whole block before flushing, so one large write reaches the file in a
    // single call.
    if (m_buffer.size() >= m_bufferSize)
        Flush();
}

CArchive& CArchive::operator<<(BYTE v)
{
    Write(&v, 1);
    return *this;
}

CArchive& CArchive::operator<<(WORD v)
{
    // The low byte is written first: 0x1234 goes out as 0x34 then 0x12.
    BYTE b[2] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8)};
    Write(b, 2);
    return *this;
}

CArchive& CArchive::operator<<(DWORD v)
{
    BYTE b[4] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
                 static_cast<BYTE>(v >> 24)};
    Write(b, 4);
    return *this;
}

CArchive& CArchive::operator<<(float v)
{
    static_assert(sizeof(float) == 4);
    DWORD bits;
    std::memcpy(&bits, &v, 4);
    return *this << bits;
}

CArchive& CArchive::operator<<(double v)
{
    static_assert(sizeof(double) == 8);
    ULONGLONG bits;
    std::memcpy(&bits, &v, 8);
    *this << static_cast<DWORD>(bits);
    return *this << static_cast<DWORD>(bits >> 32);
}

CArchive& CArchive::operator>>(BYTE& v)
{
    ReadBytes(&v, 1);
    return *this;
}

// The signed readers reinterpret the unsigned bits read, so a stored 0xFFFF becomes -1 as a short.
CArchive& CArchive::operator>>(char& v)
{
    BYTE b;
    *this >> b;
    v = static_cast<char>(b);
    return *this;
}

CArchive& CArchive::operator>>(WORD& v)
{
    BYTE b[2];
    ReadBytes(b, 2);
    v = static_cast<WORD>(b[0] | (b[1] << 8));
    return *this;
}

CArchive& CArchive::operator>>(short& v)
{
    WORD w;
    *this >> w;
    v = static_cast<short>(w);
    return *this;
}

CArchive& CArchive::operator>>(DWORD& v)
{
    BYTE b[4];
    ReadBytes(b, 4);
    v = static_cast<DWORD>(b[0]) | (static_cast<DWORD>(b[1]) << 8) | (static_cast<DWORD>(b[2]) << 16) |
        (static_cast<DWORD>(b[3]) << 24);
    return *this;
}

CArchive& CArchive::operator>>(int& v)
{
    DWORD d;
    *this >> d;
    v = static_cast<int>(d);
    return *this;
}

CArchive& CArchive::operator>>(float& v)
{
    DWORD bits;
    *this >> bits;
    std::memcpy(&v, &bits, 4);
    return *this;
}

CArchive& CArchive::operator>>(double& v)
{
    DWORD lo, hi;
    *this >> lo >> hi;
    ULONGLONG bits = (static_cast<ULONGLONG>(hi) << 32) | lo;
    std::memcpy(&v, &bits, 8);
    return *this;
}

DWORD CArchive::ReadCount(UINT minBytesEach)
{
    WORD w;
    *this >> w;
    DWORD count = w;
    if (w == kCountEscape)
        *this >> count;
    // The product is formed in ULONGLONG, so even the largest DWORD count times a byte size cannot
    // overflow before the remaining-bytes check.
    if (minBytesEach > 0)
        EnsureBytesLeft(static_cast<ULONGLONG>(count) * minBytesEach);
    return count;
}

void CArchive::WriteCount(DWORD count)
{
    // Exactly 65535 is written escaped, as 0xFFFF followed by the DWORD 65535, while 65534 takes
    // one word.
    if (count < kCountEscape)
    {
        *this << static_cast<WORD>(count);
    }
    else
    {
        *this << kCountEscape;
        *this << count;
    }
}

void CArchive::ReadCString(CString& text)
{
    BYTE b;
    *this >> b;
    DWORD length = b;
    if (b == kStringEscapeByte)
    {
        WORD w;
        *this >> w;
        length = w;
        if (w == kStringEscapeWord)
            *this >> length;
    }
    // The length is checked against the remaining bytes before the string is allocated.
    EnsureBytesLeft(length);
    std::string bytes(length, '\0');
    ReadBytes(bytes.data(), length);
    text = CString(std::move(bytes));
}

void CArchive::WriteCString(const CString& text)
{
    DWORD length = static_cast<DWORD>(text.GetLength());
    // Lengths 0 to 254 take one byte. Lengths 255 to 65533 take 0xFF and a WORD, and anything
    // longer takes 0xFF, 0xFFFF and a DWORD. The WORD 0xFFFE is never written as a length.
    if (length < kStringEscapeByte)
    {
        *this << static_cast<BYTE>(length);
    }
    else
    {
        *this << kStringEscapeByte;
        if (length < kWideStringMarker)
        {
            *this << static_cast<WORD>(length);
        }
        else
        {
            *this << kStringEscapeWord;
            *this << length;
        }
    }
    // Writes the characters with no terminator; the prefix alone gives the length.
    Write(text.GetString(), length);
}

void CArchive::MapNewEntry()
{
    if (m_mapCount >= kMaxMapCount)
        ThrowArchiveException(CArchiveException::badIndex);
    ++m_mapCount;
}

void CArchive::WriteClass(const CRuntimeClass* pClass)
{
    auto it = m_storeMap.find(pClass);
    if (it != m_storeMap.end())
    {
        DWORD index = it->second;
        // An already written class at index 5 becomes the word 0x8005. At index 0x7FFF or above,
        // it becomes kBigObjectTag followed by kBigClassTag ORed with the index.
        if (index < kBigObjectTag)
        {
            *this << static_cast<WORD>(kClassTag | index);
        }
        else
        {
            *this << kBigObjectTag;
            *this << (kBigClassTag | index);
        }
        return;
    }
    // A class whose schema is 0xFFFF or that has no name cannot be written and fails with
    // badClass.
    if (pClass->m_wSchema == 0xFFFF || !pClass->m_lpszClassName)
        ThrowArchiveException(CArchiveException::badClass);
    WORD nameLength = static_cast<WORD>(std::strlen(pClass->m_lpszClassName));
    *this << kNewClassTag;
    *this << static_cast<WORD>(pClass->m_wSchema);
    *this << nameLength;
    Write(pClass->m_lpszClassName, nameLength);
    // The class takes the current index before MapNewEntry advances the count.
    m_storeMap[pClass] = m_mapCount;
    MapNewEntry();
}

void CArchive::WriteObject(const CObject* pObject)
{
    if (m_loading)
        ThrowArchiveException(CArchiveException::readOnly);
    if (!pObject)
    {
        *this << kNullTag;
        return;
    }
    auto it = m_storeMap.find(pObject);
    if (it != m_storeMap.end())
    {
        DWORD index = it->second;
        if (index < kBigObjectTag)
        {
            *this << static_cast<WORD>(index);
        }
        else
        {
            *this << kBigObjectTag;
            *this << index;
        }
        return;
    }
    // The object is entered in the map before Serialize runs, so a reference to it from its own
    // fields is written as a back-reference.
    WriteClass(pObject->GetRuntimeClass());
    m_storeMap[pObject] = m_mapCount;
    MapNewEntry();
    const_cast<CObject*>(pObject)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* expected, DWORD* objectTag, ClassTest accept)
{
    WORD tag;
    *this >> tag;
    DWORD fullTag;
    if (tag == kBigObjectTag)
        *this >> fullTag;
    else
        fullTag = (static_cast<DWORD>(tag & kClassTag) << 16) | (tag & ~kClassTag & 0xFFFF);

    // A tag without the class bit names an object. It is passed back through objectTag with a null
    // class.
    if (!(fullTag & kBigClassTag))
    {
        *objectTag = fullTag;
        return nullptr;
    }

    CRuntimeClass* pClass = nullptr;
    if (tag == kNewClassTag)
    {
        WORD schema, nameLength;
        *this >> schema >> nameLength;
        EnsureBytesLeft(nameLength);
        if (nameLength > kMaxClassNameLength)
            ThrowArchiveException(CArchiveException::badClass);
        // The buffer is zeroed, so the name read is always terminated.
        char name[kMaxClassNameLength + 1] = {};
        ReadBytes(name, nameLength);
        pClass = CRuntimeClass::FromName(name);
        if (!pClass || !pClass->m_pfnCreateObject || pClass->m_wSchema == 0xFFFF)
            ThrowArchiveException(CArchiveException::badClass);
        // The stored schema must equal the class's own schema exactly, or the read fails with
        // badSchema.
        if (schema != pClass->m_wSchema)
            ThrowArchiveException(CArchiveException::badSchema);
        // A new class takes the next load slot, matching the index the writer gave it.
        m_loadTable.push_back(LoadEntry{pClass, nullptr, false});
        MapNewEntry();
    }
    else
    {
        DWORD index = fullTag & ~kBigClassTag;
        // An index must name an existing class slot, never slot 0 or an object's slot.
        if (index == 0 || index >= m_loadTable.size() || !m_loadTable[index].pClass)
            ThrowArchiveException(CArchiveException::badIndex);
        pClass = m_loadTable[index].pClass;
    }
    // The expected base and the accept test apply alike to classes read in full and to those named
    // by index.
    if (expected && !pClass->IsDerivedFrom(expected))
        ThrowArchiveException(CArchiveException::badClass);
    if (accept && !accept(pClass))
        ThrowArchiveException(CArchiveException::badClass);
    return pClass;
}

CObject* CArchive::ReadObject(const CRuntimeClass* expected) { return ReadObjectAs(expected, true); }

CObject* CArchive::ReadObjectRef(const CRuntimeClass* expected) { return ReadObjectAs(expected, false); }

CObject* CArchive::ReadObjectPassing(ClassTest accept) { return ReadObjectAs(nullptr, true, accept); }

CObject* CArchive::ReadObjectAs(const CRuntimeClass* expected, bool owning, ClassTest accept)
{
    if (!m_loading)
        ThrowArchiveException(CArchiveException::writeOnly);
    DWORD objectTag = 0;
    CRuntimeClass* pClass = ReadClass(expected, &objectTag, accept);
    if (!pClass)
    {
        if (objectTag == 0)
            return nullptr;
        // An object tag must name an existing slot that holds an object, not a class.
        if (objectTag >= m_loadTable.size() || m_loadTable[objectTag].pClass)
            ThrowArchiveException(CArchiveException::badIndex);
        LoadEntry& entry = m_loadTable[objectTag];
        if (!entry.pObject)  // an object whose reading failed earlier
            ThrowArchiveException(CArchiveException::badIndex);
        // Two owners would both delete it. Asked before the object is looked
        // at: its first owner may be gone with it already.
        if (owning && entry.owned)
            ThrowArchiveException(CArchiveException::badIndex, "it holds one object in two places");
        if (expected && !entry.pObject->IsKindOf(expected))
            ThrowArchiveException(CArchiveException::badClass);
        if (accept && !accept(entry.pObject->GetRuntimeClass()))
            ThrowArchiveException(CArchiveException::badClass);
        // Only the first owning read takes the object; later ones throw, while plain references
        // may follow any number of times.
        if (owning)
            entry.owned = true;
        return entry.pObject;
    }
    // A reference read cannot create the object, because then nothing would own it.
    if (!owning)
        ThrowArchiveException(CArchiveException::badIndex, "a reference comes before the object it refers to");

    // The depth counter is per thread and shared by every archive on that thread; each nested
    // creation of an object counts one level.
    static thread_local int depth = 0;
    if (depth >= kMaxObjectDepth)
        ThrowArchiveException(CArchiveException::generic, "its objects nest deeper than any real file's");

    CObject* pObject = pClass->CreateObject();
    if (!pObject)
        ThrowArchiveException(CArchiveException::badClass);
    size_t slot = m_loadTable.size();
    // The reader owns the object from the start: a reference to it from
    // inside its own fields cannot take it a second time.
    m_loadTable.push_back(LoadEntry{nullptr, pObject, true});
    ++depth;
    try
    {
        MapNewEntry();
        pObject->Serialize(*this);
    }
    catch (...)
    {
        --depth;
        // The slot keeps no object, so a later tag naming it fails with badIndex instead of
        // returning a deleted object.
        m_loadTable[slot].pObject = nullptr;
        delete pObject;
        throw;
    }
    --depth;
    return pObject;
}

CArchive& operator<<(CArchive& ar, const CString& text)
{
    ar.WriteCString(text);
    return ar;
}

CArchive& operator>>(CArchive& ar, CString& text)
{
    ar.ReadCString(text);
    return ar;
}

CArchive& operator<<(CArchive& ar, const char* text)
{
    // A C string is written exactly like a CString with the same characters.
    ar.WriteCString(CString(text));
    return ar;
}

// Stored as four bytes taken from GetTime, and read back as a signed LONG.
CArchive& operator<<(CArchive& ar, CTime t) { return ar << static_cast<DWORD>(t.GetTime()); }

CArchive& operator>>(CArchive& ar, CTime& t)
{
    DWORD v;
    ar >> v;
    t = CTime(static_cast<LONG>(v));
    return ar;
}

// The total seconds are stored as four bytes and read back as a signed LONG.
CArchive& operator<<(CArchive& ar, CTimeSpan t) { return ar << static_cast<DWORD>(t.GetTotalSeconds()); }

CArchive& operator>>(CArchive& ar, CTimeSpan& t)
{
    DWORD v;
    ar >> v;
    t = CTimeSpan(static_cast<LONG>(v));
    return ar;
}
