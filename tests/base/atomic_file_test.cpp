/*
 * Tests WriteFileAtomically and TAtomicFile, which write a file through a temporary in the same
 * folder and replace the target only when the write succeeds. Each test works on a TempFile and
 * inspects its folder afterwards: the contents and permissions after a save, which temporaries are
 * left or removed, and the error text on failure. The last two tests fork a child that opens a
 * temporary and is killed before committing, so its leftover file looks like one from a crashed
 * save. The next save, or RemoveStaleTemporaries, must remove such leftovers and keep every
 * look-alike.
 */
#include <csignal>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include "base/atomic_file.h"
#include "model/stream.h"
#include "file_size_limit.h"
#include "test_util.h"

namespace {

// Lists the files in the TempFile's folder and in its subfolders, since GetAllFiles recurses, so a
// count of 1 means no temporary survived beside the file.
wxArrayString FilesBeside(const TempFile& file)
{
    wxArrayString files;
    wxDir::GetAllFiles(wxFileName(file.Path()).GetPath(), &files);
    return files;
}

// Succeeds only if both the open and the close succeed, so a failure that appears only at the
// final flush is reported too.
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
    // The mode is set explicitly so the test can tell whether the file's earlier permissions were
    // kept rather than reset.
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
    // The expected 0640 is 0666 masked by 027. The old mask is restored before any assertion, so a
    // failing check cannot leave it changed for later tests.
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
             // The limit lives only inside the writer, so it applies only while the temporary is
             // written; 100 bytes is far below the 200000 of big, so a write fails partway.
             FileSizeLimit limit(100);
             return WriteText(temp, big);
         }},
        {"the disk fills on the final flush",
         [&](const wxString& temp) {
             // A limit of 2 is below the 10 bytes of "short text", which according to the case
             // label fail only when the stream is flushed on close.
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
    // The error must name the missing folder, not just the file.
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
    // lstat looks at the link itself rather than following it, so S_ISLNK shows the save kept the
    // link and wrote through it to its target.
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
        // The scope ends without a commit, so the destructor must delete the temporary and leave
        // the file as it was.
        TAtomicFile atomic(file.Path());
        ASSERT_TRUE(atomic.Open());
        temp = atomic.GetTempPath();
        EXPECT_EQ(wxFileName(temp).GetPath(), wxFileName(file.Path()).GetPath()) << "same folder";
        EXPECT_TRUE(wxFileName::FileExists(temp));
    }
    EXPECT_FALSE(wxFileName::FileExists(temp));
    EXPECT_EQ(file.Read(), "old");
}

// The hidden temporaries beside the file.
wxArrayString TemporariesBeside(const TempFile& file)
{
    wxArrayString hidden;
    for (const wxString& path : FilesBeside(file))
        if (wxFileName(path).GetFullName().StartsWith(".")) hidden.Add(path);
    return hidden;
}

// A save of the file in a process of its own, which writes most of its contents and is killed
// before its rename; or, with hold set, which waits for a byte on hold before it is killed.
pid_t SaveInAnotherProcess(const wxString& path, int ready, int hold = -1)
{
    // The parent gets the child's pid back at once; only the child runs the rest.
    const pid_t child = fork();
    if (child != 0) return child;
    TAtomicFile file(path);
    // The temporary is filled with 100000 bytes but never committed.
    if (file.Open()) WriteText(file.GetTempPath(), std::string(100000, 'n'));
    char byte = 1;
    // Each _exit code marks a different step that went wrong, and any of them makes Reap fail,
    // because Reap expects death by SIGKILL.
    if (write(ready, &byte, 1) != 1) _exit(2);
    if (hold >= 0 && read(hold, &byte, 1) != 1) _exit(3);
    // SIGKILL ends the child without running TAtomicFile's destructor, so the temporary stays
    // behind as it would after a crash.
    raise(SIGKILL);
    _exit(4);
}

void WaitUntilReady(int ready)
{
    char byte = 0;
    ASSERT_EQ(read(ready, &byte, 1), 1);
}

void Reap(pid_t child)
{
    int status = 0;
    // waitpid blocks until the child has ended and reaps it.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save was killed";
}

} // namespace

TEST(AtomicFile, TheNextSaveRemovesTheTemporaryOfAKilledSave)
{
    TempFile file("drawing.drw");
    file.Write("old\n");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // WaitUntilReady is not needed here, because waitpid already waits for the kill; the ready
    // byte just stays unread in the pipe.
    Reap(SaveInAnotherProcess(file.Path(), ready[1]));
    ASSERT_EQ(TemporariesBeside(file).size(), 1u) << "the killed save left its temporary";
    EXPECT_EQ(file.Read(), "old\n");

    ASSERT_TRUE(
        WriteFileAtomically(file.Path(), [](const wxString& temp) { return WriteText(temp, "new\n"); }));
    EXPECT_EQ(file.Read(), "new\n");
    // gtest builds the message only when the expectation fails, so element 0 is read only when a
    // temporary remains.
    EXPECT_TRUE(TemporariesBeside(file).empty()) << TemporariesBeside(file)[0];
    close(ready[0]);
    close(ready[1]);
}

TEST(AtomicFile, ARunningSaveAndFilesThatAreNotTemporariesStay)
{
    TempFile file("drawing.drw");
    file.Write("old\n");
    const wxString folder = wxFileName(file.Path()).GetPath();
    int ready[2];
    int hold[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(hold), 0);
    // With hold given, the child stays alive after writing until the test sends it a byte, so its
    // temporary belongs to a save that is still running.
    const pid_t running = SaveInAnotherProcess(file.Path(), ready[1], hold[0]);
    WaitUntilReady(ready[0]);
    const wxArrayString runningTemporary = TemporariesBeside(file);
    ASSERT_EQ(runningTemporary.size(), 1u);

    // Look-alikes: a link and a folder named as a temporary of a process that is gone, a
    // temporary of this running process, and another program's hidden file.
    TempFile outside("precious.txt");
    outside.Write("keep me");
    // The name follows the temporaries' pattern: hidden, the file's name, a pid, a six-letter part
    // and a suffix; 999999999 is meant as a pid that no process has.
    const std::string gone = ".drawing.drw.999999999.Ab3dEf.drevon2-save";
    const wxString link = folder + "/" + gone;
    // The link points to a file outside the folder; following it or removing its target would lose
    // "keep me".
    ASSERT_EQ(symlink(outside.Path().fn_str(), link.fn_str()), 0);
    ASSERT_TRUE(wxFileName::Mkdir(folder + "/.drawing.drw.999999998.Ab3dEf.drevon2-save"));
    // This temporary carries the test process's own pid, which is running, so it must stay.
    const wxString ownTemporary =
        folder + wxString::Format("/.drawing.drw.%ld.Xy9zQw.drevon2-save", static_cast<long>(getpid()));
    {
        std::ofstream(ownTemporary.fn_str()) << "this process";
    }
    const wxString foreign = folder + "/.drawing.drw.swp";
    {
        std::ofstream(foreign.fn_str()) << "an editor's";
    }

    ASSERT_TRUE(
        WriteFileAtomically(file.Path(), [](const wxString& temp) { return WriteText(temp, "new\n"); }));
    EXPECT_EQ(file.Read(), "new\n");
    // lstat counts the link as present without following it.
    for (const wxString& path : {runningTemporary[0], link, ownTemporary, foreign}) {
        struct stat info
        {
        };
        EXPECT_EQ(lstat(path.fn_str(), &info), 0) << path << " stays";
    }
    EXPECT_TRUE(wxFileName::DirExists(folder + "/.drawing.drw.999999998.Ab3dEf.drevon2-save"));
    EXPECT_EQ(outside.Read(), "keep me");

    // Once the running save is killed too, the next save, or a start, removes its temporary.
    char byte = 1;
    ASSERT_EQ(write(hold[1], &byte, 1), 1);
    Reap(running);
    // Once the child is reaped, only its temporary is stale: a count of 1 shows that the link, the
    // folder and this process's temporary were not removed.
    EXPECT_EQ(RemoveStaleTemporaries(folder), 1);
    EXPECT_FALSE(wxFileName::FileExists(runningTemporary[0]));
    EXPECT_EQ(outside.Read(), "keep me");
    for (int fd : {ready[0], ready[1], hold[0], hold[1]})
        close(fd);
}
