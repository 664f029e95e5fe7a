/*
 * Checks IsRegularFile and OpenRegularFile against a table of paths. Only a regular file, or a
 * link to one, is accepted. Folders, pipes, devices, missing or dangling paths, the empty path and
 * files under /proc and /sys are refused. Each case runs under a HangGuard, so a call that blocks
 * fails the test instead of stalling it.
 */
#include <string>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>

#include "base/regular_file.h"
#include "hang_guard.h"
#include "test_util.h"

TEST(RegularFile, OnlyRegularFilesOfOrdinaryFileSystemsAreTakenAndNothingWaits)
{
    TempFile regular("plan.dv1");
    regular.Write("12\n");
    const wxString folder = wxFileName(regular.Path()).GetPath();
    const wxString pipe = folder + "/pipe.dv1";
    // A FIFO that no one writes to, so opening it for reading could block.
    ASSERT_EQ(mkfifo(pipe.fn_str(), 0600), 0);
    const auto link = [&](const char* name, const wxString& target) {
        const wxString path = folder + "/" + name;
        // Uses EXPECT, so a link that cannot be made shows up under its own case name.
        EXPECT_EQ(symlink(target.fn_str(), path.fn_str()), 0) << name;
        return path;
    };
    struct Case
    {
        const char* what;
        wxString path;
        bool regular;
    };
    const Case cases[] = {
        {"a regular file", regular.Path(), true},
        {"a link to a regular file", link("link.dv1", regular.Path()), true},
        {"a folder", folder, false},
        {"a pipe no one writes to", pipe, false},
        {"a link to a pipe", link("pipe-link.dv1", pipe), false},
        {"a device", "/dev/null", false},
        {"a missing file", folder + "/missing.dv1", false},
        {"a link to nothing", link("dangling.dv1", folder + "/missing.dv1"), false},
        {"no path", "", false},
        // Regular files of the kernel's pseudo file systems, whose size says nothing.
        {"a kernel status file", "/proc/self/status", false},
        {"a kernel file that never ends", "/proc/self/pagemap", false},
        {"the kernel's messages, which block", "/proc/kmsg", false},
        {"a link to a kernel file", link("kernel.dv1", "/proc/self/status"), false},
        {"a file of sysfs", "/sys/devices/system/cpu/online", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HangGuard guard(20, std::string("looking at ") + c.what);
        EXPECT_EQ(IsRegularFile(c.path), c.regular);
        struct stat info
        {
        };
        const int fd = OpenRegularFile(c.path, &info);
        EXPECT_EQ(fd >= 0, c.regular);
        if (fd < 0) continue;
        EXPECT_TRUE(S_ISREG(info.st_mode));
        // Three bytes, from the "12\n" written above.
        EXPECT_EQ(info.st_size, 3);
        EXPECT_FALSE(IsOnPseudoFileSystem(fd));
        // The buffer is one byte larger than the file, so reading exactly 3 shows the file ends
        // there.
        char bytes[4] = {};
        EXPECT_EQ(read(fd, bytes, sizeof bytes), 3);
        close(fd);
    }
}
