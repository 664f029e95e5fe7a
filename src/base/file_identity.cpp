/*
 * Tells files apart by what the system reports for them, not by how their paths are spelled. An
 * identity is built from stat's device, inode, size and modification time, and a hash lets it key
 * sets and maps. Path comparison falls back to lexical absolute paths when a path cannot be looked
 * at.
 */
#include "base/file_identity.h"

#include <functional>
#include <vector>

#include <wx/filefn.h>
#include <wx/tokenzr.h>

size_t TFileIdentityHash::operator()(const TFileIdentity& id) const
{
    size_t hash = std::hash<uint64_t>()(id.inode);
    // Each further field is mixed into the running hash with shifts both ways, so the order of the
    // fields counts.
    for (const uint64_t part : {id.device, uint64_t(id.size), uint64_t(id.modifiedNs)})
        hash ^= std::hash<uint64_t>()(part) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    return hash;
}

TFileIdentity FileIdentityOf(const struct stat& info)
{
    TFileIdentity identity;
    identity.device = uint64_t(info.st_dev);
    identity.inode = uint64_t(info.st_ino);
    identity.size = int64_t(info.st_size);
    // Seconds and nanoseconds as one count: 3 s and 500 ns give 3000000500.
    identity.modifiedNs = int64_t(info.st_mtim.tv_sec) * 1000000000 + int64_t(info.st_mtim.tv_nsec);
    return identity;
}

bool GetFileIdentity(const wxString& path, TFileIdentity& identity)
{
    const wxScopedCharBuffer local = path.fn_str();
    struct stat info
    {
    };
    // An empty name, or one that fn_str could not convert to the file system's encoding, counts as
    // nothing there.
    if (!local.data() || !*local.data() || stat(local.data(), &info) != 0) return false;
    identity = FileIdentityOf(info);
    return true;
}

bool IsSameFile(const wxString& a, const wxString& b)
{
    struct stat first = {}, second = {};
    const wxScopedCharBuffer firstName = a.fn_str(), secondName = b.fn_str();
    const auto leads = [](const wxScopedCharBuffer& name, struct stat* info) {
        return name.data() && *name.data() && stat(name.data(), info) == 0;
    };
    // Inodes are compared only when both stat calls succeed; otherwise the text comparison
    // decides, where an empty a never matches.
    if (leads(firstName, &first) && leads(secondName, &second)) return IsSameInode(first, second);
    return !a.empty() && AbsolutePath(a) == AbsolutePath(b);
}

wxString AbsolutePath(const wxString& path)
{
    if (path.empty()) return path;
    const wxString whole = path.StartsWith("/") ? path : wxGetCwd() + "/" + path;
    std::vector<wxString> parts;
    // wxTOKEN_STRTOK skips empty tokens, which makes doubled separators single: "/a//b/../c" gives
    // /a/c.
    wxStringTokenizer words(whole, "/", wxTOKEN_STRTOK);
    while (words.HasMoreTokens()) {
        const wxString part = words.GetNextToken();
        if (part == ".") continue;
        if (part == "..") {
            // ".." at the root stays at the root, so "/.." gives "/".
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    wxString out;
    for (const wxString& part : parts)
        out += "/" + part;
    return out.empty() ? wxString("/") : out;
}
