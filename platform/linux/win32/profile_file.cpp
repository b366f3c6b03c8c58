/*
 * Keeps one parsed profile in a process-wide slot and reuses it while both path and on-disk
 * version match. Reads return a reference into that slot, so a later read or edit may replace what
 * it refers to. Edits work on a copy, which enters the slot only after the file has been replaced.
 */
#include "win32/profile_file.h"

#include "win32/atomic_file.h"
#include "ini/profile_encoding.h"

#include <optional>

namespace win32 {

namespace {

struct CachedProfile {
    std::string path;
    FileVersion version;
    ini::ProfileEncoding encoding;
    std::string tail;
    ini::CIniDocument document;
};

// The file read or written last.
std::optional<CachedProfile>& Cache()
{
    static std::optional<CachedProfile> cache;
    return cache;
}

const ini::CIniDocument& EmptyDocument()
{
    static const ini::CIniDocument empty{std::string()};
    return empty;
}

// The cached file when it is `path` in the version on disk; read again otherwise. Null when the file
// cannot be read.
const CachedProfile* CurrentProfile(const std::string& path)
{
    std::optional<CachedProfile>& cache = Cache();
    const std::optional<FileVersion> onDisk = RegularFileVersion(path);
    if (!onDisk)
        return nullptr;
    if (cache && cache->path == path && cache->version == *onDisk)
        return &*cache;
    std::optional<FileContents> contents = ReadRegularFile(path);
    if (!contents)
        return nullptr;
    ini::ProfileText text = ini::DecodeProfileText(contents->bytes);
    // Stores the version that came with the bytes, not `onDisk`, which is older if the file
    // changed between the two calls.
    cache.emplace(CachedProfile{path, contents->version, text.encoding, std::move(text.tail),
                                ini::CIniDocument(text.text)});
    return &*cache;
}

} // namespace

const ini::CIniDocument& ReadProfile(const std::string& path)
{
    const CachedProfile* profile = CurrentProfile(path);
    return profile ? profile->document : EmptyDocument();
}

int EditProfile(const std::string& path, const std::function<bool(ini::CIniDocument&)>& edit)
{
    const CachedProfile* current = CurrentProfile(path);
    CachedProfile edited = current ? *current : CachedProfile{path, {}, ini::ProfileEncoding::Bytes, {}, EmptyDocument()};
    // An edit that reports no change writes nothing and counts as success; the copy is dropped.
    if (!edit(edited.document))
        return 0;
    const ini::ProfileText text{edited.encoding, edited.document.Text(), edited.tail};
    // The write fills in the new version, so the next read finds the cached copy current.
    if (const int error = ReplaceFileAtomically(path, ini::EncodeProfileText(text), &edited.version))
        return error;
    Cache() = std::move(edited);
    return 0;
}

} // namespace win32
