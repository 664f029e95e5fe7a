// Which file a path names, whatever its spelling: hard links, a symbolic link and "a/../a.png" name
// one file. A file rewritten on disk (another size or modification time) is another file. Paths are
// taken as the user wrote them: nothing in a name ("$HOME", "$(x)", "~user", "%TEMP%") is ever read
// as a variable or a user's home folder.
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
// Whether two looks at files found one file on disk (device and inode, whatever its content became).
inline bool IsSameInode(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
// The identity of the file the path leads to, through its links; false when nothing is there.
bool GetFileIdentity(const wxString& path, TFileIdentity& identity);

// The same file when both paths lead to one (device and inode, whatever its content became);
// where either leads nowhere, the same absolute path.
bool IsSameFile(const wxString& a, const wxString& b);

// The path joined to the current folder when relative, with "." and ".." taken out and doubled
// separators made single.
wxString AbsolutePath(const wxString& path);
