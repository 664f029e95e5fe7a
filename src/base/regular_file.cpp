#include "base/regular_file.h"

#include <fcntl.h>
#include <sys/statfs.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// The kernel's file systems whose files stand for its state rather than for stored bytes.
constexpr unsigned long kPseudoFileSystems[] = {
    0x9fa0,     // proc
    0x62656572, // sysfs
    0x64626720, // debugfs
    0x74726163, // tracefs
    0x73636673, // securityfs
    0x27e0eb,   // cgroup
    0x63677270, // cgroup2
    0x62656570, // configfs
    0xcafe4a11, // bpf
    0x6165676c, // pstore
    0xde5e81e4, // efivarfs
    0x65735543, // fusectl
    0x42494e4d, // binfmt_misc
    0xf97cff8c, // selinuxfs
    0x43415d53, // smackfs
    0x6e736673, // nsfs
    0x67596969, // rpc_pipefs
    0x6e667364, // nfsd
    0x19800202, // mqueue
    0xabba1974, // xenfs
    0x9fa1,     // openpromfs
    0x9fa2,     // usbdevfs
};

bool IsPseudoFileSystem(const struct statfs& info)
{
    const auto type = static_cast<unsigned long>(info.f_type) & 0xffffffffUL;
    for (const unsigned long pseudo : kPseudoFileSystems)
        if (type == pseudo) return true;
    return false;
}

bool IsPathOnPseudoFileSystem(const char* path)
{
    struct statfs info
    {
    };
    return statfs(path, &info) == 0 && IsPseudoFileSystem(info);
}

} // namespace

bool IsOnPseudoFileSystem(int fd)
{
    struct statfs info
    {
    };
    return fstatfs(fd, &info) == 0 && IsPseudoFileSystem(info);
}

bool IsRegularFile(const wxString& path)
{
    const wxScopedCharBuffer local = path.fn_str();
    struct stat info
    {
    };
    return local.data() && *local.data() && stat(local.data(), &info) == 0 && S_ISREG(info.st_mode) &&
           !IsPathOnPseudoFileSystem(local.data());
}

int OpenRegularFile(const wxString& path, struct stat* info)
{
    // Looked at before the open, which could block on a pipe or do something to a device or a
    // kernel file, and again on what was opened.
    if (!IsRegularFile(path)) return -1;
    const int fd = open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat opened
    {
    };
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || IsOnPseudoFileSystem(fd) ||
        fcntl(fd, F_SETFL, 0) != 0) {
        close(fd);
        return -1;
    }
    if (info) *info = opened;
    return fd;
}
