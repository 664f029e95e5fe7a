#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include "base/atomic_file.h"
#include "model/stream.h"
#include "file_size_limit.h"
#include "test_util.h"

namespace {

wxArrayString FilesBeside(const TempFile& file)
{
    wxArrayString files;
    wxDir::GetAllFiles(wxFileName(file.Path()).GetPath(), &files);
    return files;
}

bool WriteText(const wxString& path, const std::string& text)
{
    DStreamOut out;
    if (!out.Open(path)) return false;
    out.WriteText(text.c_str());
    return out.Close();
}

TEST(AtomicFile, ReplacesTheFileAndKeepsItsPermissions)
{
    TempFile file("drawing.drw");
    file.Write("old\n");
    ASSERT_EQ(chmod(file.Path().fn_str(), 0640), 0);
    wxString error;
    ASSERT_TRUE(WriteFileAtomically(
        file.Path(), [](const wxString& temp) { return WriteText(temp, "new\n"); }, &error))
        << error;
    EXPECT_EQ(file.Read(), "new\n");
    EXPECT_EQ(PermissionsOf(file.Path()), 0640u);
    EXPECT_EQ(FilesBeside(file).size(), 1u) << "no temporary is left";
}

TEST(AtomicFile, NewFileGetsTheUmaskPermissions)
{
    TempFile file("new.drw");
    const mode_t mask = umask(027);
    const bool written =
        WriteFileAtomically(file.Path(), [](const wxString& temp) { return WriteText(temp, "x"); });
    umask(mask);
    ASSERT_TRUE(written);
    EXPECT_EQ(PermissionsOf(file.Path()), 0640u);
}

TEST(AtomicFile, FailedWritesLeaveTheOldFileAndNoTemporary)
{
    TempFile file("drawing.drw");
    file.Write("old contents\n");
    const std::string big(200000, 'x');

    struct Case
    {
        const char* what;
        std::function<bool(const wxString&)> write;
    };
    const Case cases[] = {
        {"the writer reports a failure", [](const wxString&) { return false; }},
        {"the disk fills on a write",
         [&](const wxString& temp) {
             FileSizeLimit limit(100);
             return WriteText(temp, big);
         }},
        {"the disk fills on the final flush",
         [&](const wxString& temp) {
             FileSizeLimit limit(2);
             return WriteText(temp, "short text");
         }},
    };
    for (const Case& c : cases) {
        wxString error;
        EXPECT_FALSE(WriteFileAtomically(file.Path(), c.write, &error)) << c.what;
        EXPECT_NE(error.Find("drawing.drw"), wxNOT_FOUND) << c.what << ": the failure names the file";
        EXPECT_EQ(file.Read(), "old contents\n") << c.what;
        EXPECT_EQ(FilesBeside(file).size(), 1u) << c.what << ": no temporary is left";
    }
}

TEST(AtomicFile, MissingFolderIsReported)
{
    wxString error;
    EXPECT_FALSE(WriteFileAtomically(
        "/nonexistent/folder/a.drw", [](const wxString&) { return true; }, &error));
    EXPECT_NE(error.Find("/nonexistent/folder"), wxNOT_FOUND);
}

TEST(AtomicFile, LinkedTargetKeepsTheLink)
{
    TempFile file("real.drw");
    file.Write("old");
    const wxString link = wxFileName(file.Path()).GetPath() + "/link.drw";
    ASSERT_EQ(symlink(file.Path().fn_str(), link.fn_str()), 0);
    ASSERT_TRUE(WriteFileAtomically(link, [](const wxString& temp) { return WriteText(temp, "new"); }));
    struct stat info
    {
    };
    ASSERT_EQ(lstat(link.fn_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(file.Read(), "new");
    unlink(link.fn_str());
}

TEST(AtomicFile, UncommittedTemporaryIsRemoved)
{
    TempFile file("drawing.drw");
    file.Write("old");
    wxString temp;
    {
        TAtomicFile atomic(file.Path());
        ASSERT_TRUE(atomic.Open());
        temp = atomic.GetTempPath();
        EXPECT_EQ(wxFileName(temp).GetPath(), wxFileName(file.Path()).GetPath()) << "same folder";
        EXPECT_TRUE(wxFileName::FileExists(temp));
    }
    EXPECT_FALSE(wxFileName::FileExists(temp));
    EXPECT_EQ(file.Read(), "old");
}

} // namespace
