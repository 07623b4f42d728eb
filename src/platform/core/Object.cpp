/*
 * Keeps a process-wide map from class name to run-time class record, guarded by a mutex. Register
 * fills the map, and FromName, CreateObject and Registered read it, so an object can be made from
 * a name read off an archive. Registering a second record under the same name replaces the first.
 * The CObject root record has schema 0xFFFF and no factory or base, so IsSerializable is false for
 * it and IsDerivedFrom's walk ends there.
 */
#include "platform/core/Object.h"

#include "platform/core/Archive.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace
{
struct Registry
{
    std::mutex mutex;
    std::map<std::string, CRuntimeClass*> byName;
};

Registry& GetRegistry()
{
    // Built on first call, so registrars that run during static initialisation in other files find
    // it ready whatever the order of those files.
    static Registry registry;
    return registry;
}
}  // namespace

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

CRuntimeClass* CRuntimeClass::FromName(const char* className)
{
    if (!className)
        return nullptr;
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.byName.find(className);
    return it == r.byName.end() ? nullptr : it->second;
}

CObject* CRuntimeClass::CreateObject(const char* className)
{
    CRuntimeClass* pClass = FromName(className);
    return pClass ? pClass->CreateObject() : nullptr;
}

void CRuntimeClass::Register(CRuntimeClass* pClass)
{
    if (!pClass || !pClass->m_lpszClassName)
        return;
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.byName[pClass->m_lpszClassName] = pClass;
}

std::vector<const CRuntimeClass*> CRuntimeClass::Registered()
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<const CRuntimeClass*> classes;
    classes.reserve(r.byName.size());
    for (const auto& [name, pClass] : r.byName)
        classes.push_back(pClass);
    return classes;
}

constinit CRuntimeClass CObject::classCObject{"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};

CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

BOOL CException::GetErrorMessage(LPTSTR buffer, UINT maxError, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (!buffer || maxError == 0)
        return FALSE;
    CString text = GetErrorText();
    // Leaves room for the terminator: with maxError 4 and the text "Disk full", 3 characters are
    // copied and buffer[3] is set to '\0'.
    size_t n = std::min<size_t>(static_cast<size_t>(text.GetLength()), maxError - 1);
    std::memcpy(buffer, text.GetString(), n);
    buffer[n] = '\0';
    return TRUE;
}
