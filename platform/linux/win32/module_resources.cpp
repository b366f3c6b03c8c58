// The program's raw-data resources, registered by build-generated sources before main runs.
#include "win32/module_resource_table.h"

#include <strings.h>

#include <cstdlib>
#include <string>
#include <deque>

namespace {

// A resource type or name: an integer id (MAKEINTRESOURCEA, or text "#123") or a case-insensitive name.
struct ResourceKey {
    bool isId = false;
    WORD id = 0;
    std::string name;

    // IS_INTRESOURCE has to be tested first: an integer id is a small number held in the pointer
    // itself, so reading text[0] from it would crash. MAKEINTRESOURCEA(123) and "#123" both become
    // id 123 and so compare equal.
    static ResourceKey From(LPCSTR text)
    {
        ResourceKey key;
        if (IS_INTRESOURCE(text)) {
            key.isId = true;
            key.id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(text));
        } else if (text[0] == '#') {
            key.isId = true;
            // Parsing stops at the first character that is not a digit, so "#12ab" gives 12 and a
            // bare "#" gives 0.
            key.id = static_cast<WORD>(strtoul(text + 1, nullptr, 10));
        } else {
            key.name = text;
        }
        return key;
    }

    // An id never equals a name: the text "123" without '#' does not match id 123.
    bool operator==(const ResourceKey& other) const
    {
        if (isId != other.isId)
            return false;
        return isId ? id == other.id : strcasecmp(name.c_str(), other.name.c_str()) == 0;
    }
};

struct ModuleResource {
    ResourceKey type;
    ResourceKey name;
    // Points to the registered bytes without copying them, so they must outlive every lookup.
    const void* data;
    DWORD size;
};

// Function-local, so registrations from static initialisers of other sources find it constructed; a
// deque keeps the entries (the HRSRC values) in place as more are added.
std::deque<ModuleResource>& Resources()
{
    static std::deque<ModuleResource> resources;
    return resources;
}

const ModuleResource* AsResource(HRSRC resource) { return reinterpret_cast<const ModuleResource*>(resource); }

// Compares addresses only, so a handle that came from elsewhere is rejected without being read.
bool IsRegistered(const ModuleResource* resource)
{
    for (const ModuleResource& entry : Resources())
        if (&entry == resource)
            return true;
    return false;
}

} // namespace

ModuleResourceRegistration::ModuleResourceRegistration(LPCSTR type, LPCSTR name, const void* data, DWORD size)
{
    Resources().push_back(ModuleResource{ResourceKey::From(type), ResourceKey::From(name), data, size});
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type)
{
    // A null module means the program itself, the only module with resources here.
    if ((module && module != GetModuleHandleA(nullptr)) || !name || !type) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const ResourceKey wantedType = ResourceKey::From(type);
    const ResourceKey wantedName = ResourceKey::From(name);
    // Tells a type nobody registered from a known type that lacks this name; the two get different
    // errors.
    bool typeFound = false;
    for (const ModuleResource& entry : Resources()) {
        if (!(entry.type == wantedType))
            continue;
        typeFound = true;
        // With duplicate type and name, the entry registered first is returned.
        if (entry.name == wantedName)
            return reinterpret_cast<HRSRC>(const_cast<ModuleResource*>(&entry));
    }
    SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource)
{
    if (!resource || !IsRegistered(AsResource(resource))) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The HGLOBAL is the data pointer itself, which is why LockResource can return it unchanged.
    // The bytes were registered as const, so callers must only read them.
    return const_cast<void*>(AsResource(resource)->data);
}

LPVOID LockResource(HGLOBAL resourceData) { return resourceData; }

DWORD SizeofResource(HMODULE, HRSRC resource)
{
    if (!resource || !IsRegistered(AsResource(resource))) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return AsResource(resource)->size;
}
