// Which file a path names, whatever its spelling: hard links, a symbolic link and "a/../a.png" name
// one file. A file rewritten on disk (another size or modification time) is another file.
#pragma once

#include <cstddef>
#include <cstdint>

#include <sys/stat.h>

#include <wx/string.h>

struct TFileIdentity
{
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0; // nanoseconds since the epoch

    bool operator==(const TFileIdentity& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modifiedNs == other.modifiedNs;
    }
    bool operator!=(const TFileIdentity& other) const { return !(*this == other); }
};

struct TFileIdentityHash
{
    size_t operator()(const TFileIdentity& id) const;
};

TFileIdentity FileIdentityOf(const struct stat& info);
// The identity of the file the path leads to, through its links; false when nothing is there.
bool GetFileIdentity(const wxString& path, TFileIdentity& identity);
