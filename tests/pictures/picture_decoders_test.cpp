// The children that decode a document's pictures, through the real decoder: each belongs to one
// document, holds nothing of the program's, cannot touch an answer it gave, and a child lost costs
// only the picture it held.
#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <wx/arrstr.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include "base/regular_file.h"
#include "pictures/image_header.h"
#include "pictures/picture_batch.h"
#include "pictures/picture_decoder.h"
#include "pictures/picture_decoders.h"
#include "pictures/shared_pictures.h"
#include "test_util.h"
#include "wait_until.h"

namespace {

std::string ProcFile(pid_t pid, const char* name)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The descriptors a process holds, by number, with what each leads to.
std::map<int, std::string> Descriptors(pid_t pid)
{
    std::map<int, std::string> found;
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            char target[4096] = {};
            const ssize_t length =
                readlink((folder + "/" + entry->d_name).c_str(), target, sizeof target - 1);
            found[std::stoi(entry->d_name)] = length > 0 ? std::string(target, size_t(length)) : "";
        }
        closedir(dir);
    }
    return found;
}

class PictureDecodersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();
    }
    void TearDown() override
    {
        SetPictureHandOverWatch(nullptr);
        SetPictureDecoderProgram(wxString());
    }
    // Pictures of 5 x 3 pixels, each of a colour of its own.
    void MakePictures(size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            files.push_back(std::make_unique<TempFile>(wxString::Format("picture-%02zu.png", i)));
            wxImage picture(5, 3);
            picture.SetRGB(wxRect(0, 0, 5, 3), (unsigned char)(i % 256), 100, (unsigned char)(255 - i % 256));
            ASSERT_TRUE(picture.SaveFile(files.back()->Path(), wxBITMAP_TYPE_PNG));
            paths.Add(files.back()->Path());
        }
    }
    // From batch when it holds the picture, else by a child of its own.
    static TPictureDecodeResult Take(const wxString& path, wxImage& picture, TPictureBatch* batch)
    {
        const auto started = TakeStartedPicture(path, wxBITMAP_TYPE_PNG, batch);
        if (started->header != IMAGE_HEADER_OK || !started->decode) return PICTURE_NO_DECODER;
        return started->decode->Finish(picture);
    }
    static bool HasColourOf(const wxImage& picture, size_t i)
    {
        return picture.IsOk() && picture.GetSize() == wxSize(5, 3) && picture.GetRed(4, 2) == i % 256 &&
               picture.GetGreen(4, 2) == 100 && picture.GetBlue(4, 2) == 255 - i % 256;
    }
    std::vector<std::unique_ptr<TempFile>> files;
    wxArrayString paths;
    // The child each picture was handed to, in the order they were.
    std::vector<std::pair<pid_t, wxString>> handed;
};

// A child that crashes on its third picture: the two it answered show as they were, the third
// is refused as damaged, and the rest of its share is decoded by children of their own.
TEST_F(PictureDecodersTest, AChildThatCrashesCostsOnlyThePictureItHeld)
{
    // Four pictures a child at least.
    MakePictures(4 * PictureDecodesAtOnce());
    pid_t crashed = -1;
    std::map<pid_t, int> count;
    SetPictureHandOverWatch([&](pid_t child, const wxString& path) {
        handed.emplace_back(child, path);
        if (++count[child] == 3 && crashed < 0) {
            crashed = child;
            kill(child, SIGSEGV);
        }
    });
    std::vector<wxImage> pictures(files.size());
    std::vector<TPictureDecodeResult> results(files.size());
    {
        TPictureBatch batch(paths, wxString());
        for (size_t i = 0; i < files.size(); ++i)
            results[i] = Take(paths[i], pictures[i], &batch);
    }
    ASSERT_GT(crashed, 0);
    std::vector<wxString> ofCrashed;
    for (const auto& [child, path] : handed)
        if (child == crashed) ofCrashed.push_back(path);
    ASSERT_EQ(ofCrashed.size(), 3u);
    std::map<pid_t, int> pictureCount;
    for (const auto& [child, path] : handed)
        ++pictureCount[child];
    size_t alone = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        if (paths[i] == ofCrashed[2]) {
            EXPECT_EQ(results[i], PICTURE_DAMAGED);
            continue;
        }
        ASSERT_EQ(results[i], PICTURE_DECODED);
        EXPECT_TRUE(HasColourOf(pictures[i], i));
        // Handed over once, or twice when the crashed child had it in its share; the second time
        // to a child of its own.
        std::vector<pid_t> to;
        for (const auto& [child, path] : handed)
            if (path == paths[i]) to.push_back(child);
        ASSERT_FALSE(to.empty());
        if (to.size() == 1 && pictureCount[to[0]] > 1) continue;
        EXPECT_EQ(to.size(), 1u);
        EXPECT_EQ(pictureCount[to.back()], 1);
        EXPECT_NE(to.back(), crashed);
        ++alone;
    }
    EXPECT_GE(alone, 1u) << "the rest of the crashed child's share";
}

// A child holds nothing of the program's: no environment, no descriptor but its socket, the two
// of the picture it is handed and nowhere to write; no new privileges, and the filter. When it is
// handed its next picture it no longer holds the answer it gave.
TEST_F(PictureDecodersTest, AChildHoldsNothingButThePictureInHand)
{
    MakePictures(2 * PictureDecodesAtOnce());
    std::map<pid_t, int> count;
    int looked = 0;
    SetPictureHandOverWatch([&](pid_t child, const wxString&) {
        if (++count[child] != 2) return;
        ++looked;
        EXPECT_EQ(ProcFile(child, "environ"), "");
        const std::string status = ProcFile(child, "status");
        EXPECT_NE(status.find("NoNewPrivs:\t1\n"), std::string::npos) << status;
        EXPECT_NE(status.find("Seccomp:\t2\n"), std::string::npos) << status;
        int answers = 0;
        for (const auto& [fd, target] : Descriptors(child)) {
            // The child may be done with the picture and close it while its descriptors are read.
            if (target.empty() && fd > 2) continue;
            if (fd == 0) {
                EXPECT_EQ(target.rfind("socket:", 0), 0u) << target;
            } else if (fd <= 2) {
                EXPECT_EQ(target, "/dev/null");
            } else if (target.find("picture-answer") != std::string::npos) {
                ++answers;
            } else {
                EXPECT_NE(target.find("picture-"), std::string::npos) << fd << " " << target;
            }
        }
        EXPECT_LE(answers, 1) << "the answer given is closed";
    });
    TPictureBatch batch(paths, wxString());
    for (size_t i = 0; i < files.size(); ++i) {
        wxImage picture;
        ASSERT_EQ(Take(paths[i], picture, &batch), PICTURE_DECODED);
        EXPECT_TRUE(HasColourOf(picture, i));
    }
    EXPECT_GT(looked, 0);
}

// A child that keeps an answer's descriptor and writes it again while it decodes its next picture
// changes nothing: the answer was sealed when the child said it was done.
TEST_F(PictureDecodersTest, AChildCannotWriteAnAnswerItGave)
{
    TempFile standIn("decoder.py");
    standIn.Write(StandInDecoder("kept = None\n", R"(    head = struct.pack('IIII', width, height, 0, 0)
    if kept is not None:
        try:
            os.pwrite(kept, head + struct.pack('I', 0xFF0000FF) * (width * height), 0)
        except OSError:
            pass
    os.write(fds[1], head + struct.pack('I', 0xFFFF0000) * (width * height))
    if kept is None:
        kept = os.dup(fds[1])
)"));
    ASSERT_EQ(chmod(standIn.Path().fn_str(), 0700), 0);
    SetPictureDecoderProgram(standIn.Path());
    MakePictures(2 * PictureDecodesAtOnce());
    std::map<pid_t, std::vector<size_t>> byChild;
    SetPictureHandOverWatch(
        [&](pid_t child, const wxString& path) { byChild[child].push_back(size_t(paths.Index(path))); });
    TPictureBatch batch(paths, wxString());
    // The last pictures first, so that every rewrite was tried before a child's first is taken.
    std::vector<wxImage> pictures(files.size());
    for (size_t i = files.size(); i-- > 0;)
        ASSERT_EQ(Take(paths[i], pictures[i], &batch), PICTURE_DECODED) << i;
    ASSERT_FALSE(byChild.empty());
    for (const auto& [child, taken] : byChild) {
        ASSERT_GE(taken.size(), 2u) << child;
        for (const size_t i : taken) {
            EXPECT_EQ(pictures[i].GetRed(0, 0), 255) << i;
            EXPECT_EQ(pictures[i].GetBlue(0, 0), 0) << i;
        }
    }
}

// A child's start costs more than many small pictures: a document's small pictures share one child,
// which loads the decoders of their type alone; large pictures spread over children of their own.
TEST_F(PictureDecodersTest, SmallPicturesShareAChildAndLargeOnesSpread)
{
    MakePictures(4 * PictureDecodesAtOnce());
    // Looked at as its second picture goes: it has loaded what it loads by then.
    std::map<pid_t, std::string> mapped;
    std::map<pid_t, int> picturesOf;
    SetPictureHandOverWatch([&](pid_t child, const wxString&) {
        if (++picturesOf[child] == 2) mapped[child] = ProcFile(child, "maps");
    });
    {
        TPictureBatch batch(paths, wxString());
        for (size_t i = 0; i < files.size(); ++i) {
            wxImage picture;
            ASSERT_EQ(Take(paths[i], picture, &batch), PICTURE_DECODED);
            EXPECT_TRUE(HasColourOf(picture, i));
        }
    }
    ASSERT_EQ(picturesOf.size(), 1u) << "small pictures share one child";
    ASSERT_EQ(mapped.size(), 1u);
    const std::string& maps = mapped.begin()->second;
    EXPECT_NE(maps.find("libgdk_pixbuf"), std::string::npos) << maps;
    for (const char* other : {"libpixbufloader-tiff", "libtiff", "libpixbufloader-gif", "libwx_"})
        EXPECT_EQ(maps.find(other), std::string::npos) << other;

    // Large ones, each of more pixels than a child's start is worth: one a child.
    std::vector<std::unique_ptr<TempFile>> large;
    wxArrayString largePaths;
    const size_t count = PictureDecodesAtOnce();
    for (size_t i = 0; i < count; ++i) {
        large.push_back(std::make_unique<TempFile>(wxString::Format("large-%02zu.png", i)));
        wxImage picture(1600, 1600);
        picture.SetRGB(wxRect(0, 0, 1600, 1600), (unsigned char)i, 20, 30);
        ASSERT_TRUE(picture.SaveFile(large.back()->Path(), wxBITMAP_TYPE_PNG));
        largePaths.Add(large.back()->Path());
    }
    picturesOf.clear();
    {
        TPictureBatch batch(largePaths, wxString());
        for (size_t i = 0; i < count; ++i) {
            wxImage picture;
            ASSERT_EQ(Take(largePaths[i], picture, &batch), PICTURE_DECODED);
            EXPECT_EQ(picture.GetRed(1599, 1599), i);
        }
    }
    EXPECT_EQ(picturesOf.size(), count);
}

// Two documents opened together, and a picture picked alone meanwhile, never share a child.
TEST_F(PictureDecodersTest, TwoDocumentsAndAPicturePickedNeverShareAChild)
{
    MakePictures(2 * PictureDecodesAtOnce() + 1);
    wxArrayString first, second;
    for (size_t i = 0; i + 1 < files.size(); ++i)
        (i % 2 ? second : first).Add(paths[i]);
    std::map<wxString, pid_t> childOf;
    SetPictureHandOverWatch([&](pid_t child, const wxString& path) { childOf[path] = child; });
    auto one = std::make_unique<TPictureBatch>(first, wxString());
    auto other = std::make_unique<TPictureBatch>(second, wxString());
    // Picked alone: the batches do not hold it.
    wxImage picked;
    {
        const int fd = OpenRegularFile(paths.Last());
        ASSERT_GE(fd, 0);
        int64_t width = 0, height = 0;
        ASSERT_EQ(CheckImageHeaderFile(fd, wxBITMAP_TYPE_PNG, width, height), IMAGE_HEADER_OK);
        TPictureDecode alone(fd, wxBITMAP_TYPE_PNG, width, height);
        close(fd);
        ASSERT_EQ(alone.Finish(picked), PICTURE_DECODED);
    }
    EXPECT_TRUE(HasColourOf(picked, files.size() - 1));
    std::set<pid_t> ofFirst, ofSecond;
    // Each document's images ask their own batch, in turns.
    for (size_t i = 0; i + 1 < files.size(); ++i) {
        wxImage picture;
        ASSERT_EQ(Take(paths[i], picture, i % 2 ? other.get() : one.get()), PICTURE_DECODED);
        EXPECT_TRUE(HasColourOf(picture, i));
    }
    other.reset();
    one.reset();
    for (size_t i = 0; i + 1 < files.size(); ++i) {
        ASSERT_EQ(childOf.count(paths[i]), 1u) << paths[i];
        (i % 2 ? ofSecond : ofFirst).insert(childOf[paths[i]]);
    }
    // A picture given open is watched without a path.
    const pid_t ofPicked = childOf[wxString()];
    for (const pid_t child : ofFirst) {
        EXPECT_EQ(ofSecond.count(child), 0u);
        EXPECT_NE(child, ofPicked);
    }
    EXPECT_EQ(ofSecond.count(ofPicked), 0u);
}

// The picture header's fuzz target, a process that starts only the toolkit's base and has no display,
// is run on a picture that its decoder takes a while to decode, past the moment after which a window
// would show the progress: it takes the picture and ends normally, showing nothing.
TEST(PictureDecodeWithoutWindows, TheFuzzTargetTakesASlowPictureAndEndsNormally)
{
    const TempFile bin("bin");
    ASSERT_TRUE(wxFileName::Mkdir(bin.Path(), 0700));
    // The target finds the decoder beside itself: a stand-in that takes a second, then says it was used.
    const std::string runner = (bin.Path() + "/picture-header-fuzz-run").ToStdString();
    const std::string built = std::string(DREVON_BUILD_DIR) + "/picture-header-fuzz-run";
    if (link(built.c_str(), runner.c_str()) != 0) {
        ASSERT_TRUE(wxCopyFile(built, runner));
        ASSERT_EQ(chmod(runner.c_str(), 0700), 0);
    }
    const std::string used = (bin.Path() + "/used").ToStdString();
    {
        std::ofstream decoder((bin.Path() + "/drevon2-picture").ToStdString());
        decoder << StandInDecoder("", "    time.sleep(1)\n"
                                      "    open('" +
                                          used +
                                          "', 'a').write('x')\n"
                                          "    os.write(fds[1], struct.pack('IIII', width, height, 0, 0) + "
                                          "struct.pack('I', 0xFF00C800) * (width * height))\n");
    }
    ASSERT_EQ(chmod((bin.Path() + "/drevon2-picture").fn_str(), 0700), 0);
    const TempFile picture("slow.png");
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    ASSERT_TRUE(wxImage(30, 20).SaveFile(picture.Path(), wxBITMAP_TYPE_PNG));

    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        const std::string path = picture.Path().ToStdString();
        execl(runner.c_str(), runner.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    // What it says, until it ends and its end of the pipe closes.
    std::string said;
    for (;;) {
        if (!WaitUntilReadable(out[0])) {
            kill(pid, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0) break;
        said.append(buffer, size_t(got));
    }
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << ": " << said;
    EXPECT_TRUE(wxFileExists(used)) << "the decoder was not asked: " << said;
}

} // namespace
