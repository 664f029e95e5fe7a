// Pictures that made the decoders of the system libraries write or read past their buffers, or
// take minutes, opened in a document beside another: each is refused with its message or shown,
// the document opens and keeps its links, and the program and its other document go on as before.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/image.h>

#include "base/command_ids.h"
#include "base/prompts.h"
#include "base/work_progress_dialog.h"
#include "canvas/document_window.h"
#include "canvas/yield.h"
#include "drawing_fixture.h"
#include "little_endian.h"
#include "modal_script.h"
#include "model/data_manager.h"
#include "pictures/image_buffer.h"
#include "pictures/picture_decoders.h"
#include "pictures/shared_pictures.h"
#include "shapes/image.h"
#include "shapes/rectangle.h"
#include "shapes/register_all.h"
#include "tab_frame.h"
#include "test_util.h"
#include "wait_until.h"

namespace {

void PutBe16(std::string& bytes, uint32_t value)
{
    bytes += char((value >> 8) & 0xFF);
    bytes += char(value & 0xFF);
}

// A BMP file of that size and depth, compression and palette, then the pixel data given.
std::string Bmp(int32_t width, int32_t height, int bits, int compression, int colours,
                const std::string& data)
{
    const uint32_t offset = 14 + 40 + 4 * colours;
    std::string bytes = "BM";
    PutLe32(bytes, offset + uint32_t(data.size()));
    PutLe32(bytes, 0);
    PutLe32(bytes, offset);
    PutLe32(bytes, 40);
    PutLe32(bytes, uint32_t(width));
    PutLe32(bytes, uint32_t(height));
    PutLe16(bytes, 1);
    PutLe16(bytes, bits);
    PutLe32(bytes, compression);
    PutLe32(bytes, uint32_t(data.size()));
    PutLe32(bytes, 2835);
    PutLe32(bytes, 2835);
    PutLe32(bytes, colours);
    PutLe32(bytes, 0);
    for (int i = 0; i < colours; ++i)
        bytes += std::string{char(i), char(i), char(i), 0};
    return bytes + data;
}

// 16 x -16 pixels (top row first), 8 bits in RLE8, with 4,000 absolute runs of 255 pixels.
std::string TopDownRle8Bmp()
{
    std::string runs;
    for (int i = 0; i < 4000; ++i) {
        runs += std::string{0, char(255)};
        runs += std::string(255, '\x07');
        runs += '\0'; // a run is padded to an even length
    }
    runs += std::string{0, 1};
    return Bmp(16, -16, 8, 1, 256, runs);
}

// 8 x 8 pixels of 4 bits, all of colour 15, with a palette of one entry.
std::string FourBitBmpPastItsPalette()
{
    return Bmp(8, 8, 4, 0, 1, std::string(8 * 4, '\xFF'));
}

// 2,000 x 10 pixels of 24 bits whose lines are bytesPerLine long.
std::string PcxWithShortLines(int bytesPerLine)
{
    std::string bytes{0x0A, 5, 1, 8};
    for (const uint32_t value : {0u, 0u, 1999u, 9u, 72u, 72u})
        PutLe16(bytes, value);
    bytes += std::string(48, '\0');
    bytes += '\0';
    bytes += char(3);
    PutLe16(bytes, uint32_t(bytesPerLine));
    PutLe16(bytes, 1);
    bytes += std::string(128 - bytes.size(), '\0');
    return bytes + std::string(600, '\x11');
}

// 1 x 1 pixel in 200,000 frames: the first red, every other one blue.
std::string GifOfManyFrames(int frames)
{
    std::string bytes = "GIF89a";
    PutLe16(bytes, 1);
    PutLe16(bytes, 1);
    bytes += std::string{char(0x80), 0, 0};
    bytes += std::string{char(0xFF), 0, 0, 0, 0, char(0xFF)};
    for (int i = 0; i < frames; ++i) {
        bytes += std::string{0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0};
        // Code size 2: clear (4), the colour, end (5), three bits each.
        const int colour = i == 0 ? 0 : 1;
        const uint32_t codes = 4u | (uint32_t(colour) << 3) | (5u << 6);
        bytes += std::string{2, 2, char(codes & 0xFF), char(codes >> 8), 0};
    }
    return bytes + ";";
}

// A progressive grey JPEG of 4,000 x 4,000 pixels holding the same first scan 3,000 times, each
// without data: every scan is decoded over the whole picture.
std::string JpegOfRepeatedScans(int scans)
{
    std::string bytes{char(0xFF), char(0xD8)};
    bytes += std::string{char(0xFF), char(0xDB), 0, 67, 0};
    bytes += std::string(64, '\x01');
    bytes += std::string{char(0xFF), char(0xC2), 0, 11, 8};
    PutBe16(bytes, 4000);
    PutBe16(bytes, 4000);
    bytes += std::string{1, 1, 0x11, 0};
    // One Huffman code of one bit, for a difference of 0.
    bytes += std::string{char(0xFF), char(0xC4), 0, 20, 0, 1};
    bytes += std::string(15, '\0');
    bytes += '\0';
    for (int i = 0; i < scans; ++i)
        bytes += std::string{char(0xFF), char(0xDA), 0, 8, 1, 1, 0, 0, 0, 0};
    return bytes + std::string{char(0xFF), char(0xD9)};
}

// Processes that keep every core busy while they live, as a build running beside the program does.
class BusyLoops
{
public:
    explicit BusyLoops(size_t count)
    {
        char shell[] = "/bin/sh", option[] = "-c", loop[] = "while :; do :; done";
        char* argv[] = {shell, option, loop, nullptr};
        char* environment[] = {nullptr};
        for (size_t i = 0; i < count; ++i) {
            pid_t pid = -1;
            if (posix_spawn(&pid, shell, nullptr, nullptr, argv, environment) == 0) m_pids.push_back(pid);
        }
    }
    ~BusyLoops()
    {
        for (const pid_t pid : m_pids) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    size_t Count() const { return m_pids.size(); }

private:
    std::vector<pid_t> m_pids;
};

// The cores this process may run on, as the test's runner gave them.
size_t CoresGiven()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) != 0)
        return std::max(1u, std::thread::hardware_concurrency());
    return size_t(std::max(1, CPU_COUNT(&cores)));
}

class HostilePicturesTest : public DrawingResourcesTest
{
protected:
    void SetUp() override
    {
        DrawingResourcesTest::SetUp();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();
        RegisterAllFactories();
    }
    void TearDown() override
    {
        SetPictureHandOverWatch(nullptr);
        SetFileChooser(nullptr);
        for (TabFrame* frame : frames)
            frame->Destroy();
        YieldEvents();
        DrawingResourcesTest::TearDown();
    }
    MyClient* NewWindow()
    {
        auto* frame = new TabFrame;
        frames.push_back(frame);
        frame->tab = new MyClient(frame, 800, 1000, frame);
        return frame->tab;
    }
    std::vector<TabFrame*> frames;
};

TEST_F(HostilePicturesTest, EachIsRefusedOrShownAndTheProgramGoesOn)
{
    enum Expect
    {
        DAMAGED,
        TOO_SLOW,
        SHOWN_OR_DAMAGED,
        FIRST_FRAME,
        SHOWN,
    };
    const struct
    {
        const char* name;
        const char* file;
        std::string bytes;
        Expect expect;
    } cases[] = {
        {"top-down RLE8 BMP of 4,000 runs", "runs.bmp", TopDownRle8Bmp(), DAMAGED},
        {"PCX of 1 byte a line for 2,000 pixels", "short-lines.pcx", PcxWithShortLines(1), SHOWN_OR_DAMAGED},
        {"PCX of 0 bytes a line for 2,000 pixels", "no-lines.pcx", PcxWithShortLines(0), SHOWN_OR_DAMAGED},
        {"4-bit BMP past its one-entry palette", "palette.bmp", FourBitBmpPastItsPalette(), SHOWN_OR_DAMAGED},
        {"GIF of 200,000 frames", "frames.gif", GifOfManyFrames(200000), FIRST_FRAME},
        {"JPEG of 3,000 scans", "scans.jpg", JpegOfRepeatedScans(3000), TOO_SLOW},
        {"a second JPEG of 3,000 scans", "scans-again.jpg", JpegOfRepeatedScans(3000), TOO_SLOW},
        {"a sound PNG after them", "sound.png", std::string(), SHOWN},
    };
    std::vector<std::unique_ptr<TempFile>> files;
    for (const auto& c : cases)
        files.push_back(std::make_unique<TempFile>(c.file));
    // The document linking the files, written as the program writes one, before the files are
    // there: its images keep the names of files they did not find.
    TempFile document("hostile.dv1");
    {
        MyClient* writer = NewWindow();
        int y = 0;
        for (size_t i = 0; i < std::size(cases); ++i) {
            auto* image = new TImage(0, y += 50, 40, 40);
            EXPECT_FALSE(image->LoadFile(files[i]->Path()));
            writer->GetDocument()->AddObject(image, NOTIFY_ADDED, true, true);
        }
        SetFileChooser([&](const TFileChooserRequest&, wxString& chosen) {
            chosen = document.Path();
            return true;
        });
        ASSERT_EQ(SAVE_NEW_NAME, writer->Save(false, false, false));
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].bytes.empty()) {
            wxImage sound(30, 20);
            sound.SetRGB(wxRect(0, 0, 30, 20), 0, 200, 0);
            ASSERT_TRUE(sound.SaveFile(files[i]->Path(), wxBITMAP_TYPE_PNG));
        } else {
            files[i]->Write(cases[i].bytes);
        }
    }

    // The other document: a rectangle and a picture.
    TempFile picture("other.png");
    {
        wxImage other(10, 10);
        other.SetRGB(wxRect(0, 0, 10, 10), 200, 0, 0);
        ASSERT_TRUE(other.SaveFile(picture.Path(), wxBITMAP_TYPE_PNG));
    }
    MyClient* other = NewWindow();
    other->GetDocument()->AddObject(new TDataRectangle(10, 10, 50, 40), NOTIFY_ADDED, true, true);
    auto* otherImage = new TImage(100, 100, 10, 10);
    otherImage->LoadFile(picture.Path());
    other->GetDocument()->AddObject(otherImage, NOTIFY_ADDED, true, true);
    ASSERT_TRUE(otherImage->HasPicture());

    std::map<wxString, pid_t> childOf;
    SetPictureHandOverWatch([&](pid_t child, const wxString& path) { childOf[path] = child; });
    MyClient* reader = NewWindow();
    ASSERT_EQ(1, reader->Open(document.Path()));
    TDataManager* read = reader->GetDocument();
    ASSERT_EQ(read->GetCount(), int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        auto* image = dynamic_cast<TImage*>(read->GetObject(int(i)));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(wxString(image->GetFileName()), files[i]->Path()) << "the link is kept";
        const wxString& error = image->GetLoadError();
        switch (c.expect) {
        case DAMAGED:
            EXPECT_FALSE(image->HasPicture());
            EXPECT_NE(error.Find("is damaged"), wxNOT_FOUND) << error;
            break;
        case TOO_SLOW:
            EXPECT_FALSE(image->HasPicture());
            EXPECT_NE(error.Find("more time or memory to decode"), wxNOT_FOUND) << error;
            EXPECT_NE(error.Find(wxFileName(files[i]->Path()).GetFullName()), wxNOT_FOUND) << error;
            break;
        case SHOWN_OR_DAMAGED:
            if (image->HasPicture())
                EXPECT_EQ(image->GetImageBuffer()->GetSize(),
                          c.file[0] == 'p' ? wxSize(8, 8) : wxSize(2000, 10));
            else
                EXPECT_NE(error.Find("is damaged"), wxNOT_FOUND) << error;
            break;
        case FIRST_FRAME: {
            ASSERT_TRUE(image->HasPicture()) << error;
            const wxImage shown = image->GetImageBuffer()->ConvertToImage();
            ASSERT_EQ(shown.GetSize(), wxSize(1, 1));
            EXPECT_EQ(shown.GetRed(0, 0), 255);
            EXPECT_EQ(shown.GetBlue(0, 0), 0);
            break;
        }
        case SHOWN:
            ASSERT_TRUE(image->HasPicture()) << error;
            EXPECT_EQ(image->GetImageBuffer()->GetSize(), wxSize(30, 20));
            break;
        }
    }
    // The two slow pictures were decoded side by side, by two children.
    ASSERT_EQ(childOf.count(files[5]->Path()), 1u);
    ASSERT_EQ(childOf.count(files[6]->Path()), 1u);
    EXPECT_NE(childOf[files[5]->Path()], childOf[files[6]->Path()]);
    // The other document is as it was.
    EXPECT_EQ(other->GetDocument()->GetCount(), 2);
    EXPECT_TRUE(otherImage->HasPicture());
    EXPECT_EQ(otherImage->GetImageBuffer()->GetSize(), wxSize(10, 10));
}

// A stand-in decoder that paints each picture green, but trickles over one 77 pixels wide: a little
// processor time every half second, never an answer, as a decoder caught in a slow loop.
const std::string kTricklingDecoder = StandInDecoder("", R"(    while width == 77:
        end = time.process_time() + 0.01
        while time.process_time() < end:
            pass
        time.sleep(0.5)
    os.write(fds[1], struct.pack('IIII', width, height, 0, 0) + struct.pack('I', 0xFF00C800) * (width * height))
)");

// A decoder that trickles holds the document's opening back only until the user cancels in the
// progress shown meanwhile: the picture decoded before shows, the one not decoded is its frame with
// its name, the document opens with its links.
TEST_F(HostilePicturesTest, CancelInTheProgressEndsATricklingDecode)
{
    TempFile standIn("trickling.py");
    standIn.Write(kTricklingDecoder);
    ASSERT_EQ(chmod(standIn.Path().fn_str(), 0700), 0);
    TempFile sound("first.png"), trickling("trickling.png");
    for (const auto& [file, width] : {std::pair<TempFile*, int>{&sound, 30}, {&trickling, 77}}) {
        wxImage picture(width, 20);
        ASSERT_TRUE(picture.SaveFile(file->Path(), wxBITMAP_TYPE_PNG));
    }
    TempFile document("trickling.dv1");
    {
        MyClient* writer = NewWindow();
        int y = 0;
        for (const TempFile* file : {&sound, &trickling}) {
            auto* image = new TImage(0, y += 50, 40, 40);
            ASSERT_TRUE(image->LoadFile(file->Path()));
            writer->GetDocument()->AddObject(image, NOTIFY_ADDED, true, true);
        }
        SetFileChooser([&](const TFileChooserRequest&, wxString& chosen) {
            chosen = document.Path();
            return true;
        });
        ASSERT_EQ(SAVE_NEW_NAME, writer->Save(false, false, false));
        writer->GetDocument()->DeleteAll();
    }
    ASSERT_EQ(FindImageBuffer(sound.Path()), nullptr);
    SetPictureDecoderProgram(standIn.Path());
    // The user presses Cancel once the progress shows, and has seen its gauge move meanwhile, though
    // the picture waited for gives no sign of how far it is.
    bool gaugeMoved = false;
    const CancelShownProgress user([&gaugeMoved](TWorkProgressDialog* dialog) {
        wxWindow* gauge = dialog->GetGauge();
        const auto gaugePixels = [dialog, gauge] {
            const wxImage shown = ShownPictureOf(dialog);
            if (!shown.IsOk()) return wxImage();
            const wxRect at(dialog->ScreenToClient(gauge->GetScreenPosition()), gauge->GetSize());
            return shown.GetSubImage(at.Intersect(wxRect(wxPoint(), shown.GetSize())));
        };
        wxImage first;
        if (!WaitUntilOnScreen(dialog, [&] {
                return ColoursOf(ShownPictureOf(dialog), gauge) > 1 && (first = gaugePixels()).IsOk();
            }))
            return;
        gaugeMoved = static_cast<bool>(WaitUntilOnScreen(dialog, [&] {
            const wxImage now = gaugePixels();
            return now.IsOk() && now.GetSize() == first.GetSize() &&
                   !std::equal(now.GetData(), now.GetData() + size_t(now.GetWidth()) * now.GetHeight() * 3,
                               first.GetData());
        }));
    });
    MyClient* reader = NewWindow();
    const int opened = reader->Open(document.Path());
    SetPictureDecoderProgram(wxString());
    ASSERT_EQ(opened, 1);
    EXPECT_TRUE(user.Shown()) << "no progress was shown";
    EXPECT_TRUE(gaugeMoved) << "the progress's gauge stood still while the picture was awaited";
    TDataManager* read = reader->GetDocument();
    ASSERT_EQ(read->GetCount(), 2);
    auto* first = dynamic_cast<TImage*>(read->GetObject(0));
    auto* cancelled = dynamic_cast<TImage*>(read->GetObject(1));
    ASSERT_TRUE(first && cancelled);
    ASSERT_TRUE(first->HasPicture()) << first->GetLoadError();
    EXPECT_EQ(first->GetImageBuffer()->ConvertToImage().GetGreen(0, 0), 200);
    EXPECT_FALSE(cancelled->HasPicture());
    EXPECT_EQ(wxString(cancelled->GetFileName()), trickling.Path()) << "the link is kept";
    EXPECT_NE(cancelled->GetLoadError().Find("cancelled"), wxNOT_FOUND) << cancelled->GetLoadError();
}

// A document whose slow pictures (each taking its whole processor time) stand ahead of large
// photographs and small pictures, opened while processes keep every core given to the test busy from
// the moment the slow pictures go to their decoders: every sound picture loads, however long the
// machine makes it wait for a core.
TEST_F(HostilePicturesTest, SoundPicturesBehindSlowOnesLoadOnABusyMachine)
{
    struct Picture
    {
        const char* file;
        int width, height; // 0: a slow one
    };
    const Picture pictures[] = {
        {"slow.jpg", 0, 0},          {"slow-again.jpg", 0, 0}, {"photo.jpg", 3000, 2000},
        {"photo-2.jpg", 3000, 2000}, {"small-1.png", 64, 64},  {"small-2.png", 64, 64},
        {"small-3.png", 64, 64},     {"small-4.png", 64, 64},
    };
    std::vector<std::unique_ptr<TempFile>> files;
    TempFile document("busy.dv1");
    {
        MyClient* writer = NewWindow();
        int y = 0;
        for (const Picture& picture : pictures) {
            files.push_back(std::make_unique<TempFile>(picture.file));
            auto* image = new TImage(0, y += 50, 40, 40);
            EXPECT_FALSE(image->LoadFile(files.back()->Path()));
            writer->GetDocument()->AddObject(image, NOTIFY_ADDED, true, true);
        }
        SetFileChooser([&](const TFileChooserRequest&, wxString& chosen) {
            chosen = document.Path();
            return true;
        });
        ASSERT_EQ(SAVE_NEW_NAME, writer->Save(false, false, false));
    }
    for (size_t i = 0; i < std::size(pictures); ++i) {
        const Picture& picture = pictures[i];
        if (picture.width == 0) {
            files[i]->Write(JpegOfRepeatedScans(3000));
            continue;
        }
        wxImage sound(picture.width, picture.height);
        unsigned char* rgb = sound.GetData();
        for (int p = 0; p < picture.width * picture.height; ++p, rgb += 3) {
            rgb[0] = (unsigned char)(p * 7 + i);
            rgb[1] = (unsigned char)(p / picture.width);
            rgb[2] = (unsigned char)(40 * i);
        }
        ASSERT_TRUE(sound.SaveFile(files[i]->Path(), GetImageFileType(files[i]->Path())));
    }
    // The loops start as the first slow picture goes, so that they take no core from the rest of the
    // test and the test programs beside it.
    std::unique_ptr<BusyLoops> busy;
    SetPictureHandOverWatch([&](pid_t, const wxString& path) {
        if (!busy && path == files[0]->Path()) busy = std::make_unique<BusyLoops>(CoresGiven());
    });
    {
        MyClient* reader = NewWindow();
        ASSERT_EQ(1, reader->Open(document.Path()));
        ASSERT_NE(busy, nullptr) << "the slow picture never went to a decoder";
        ASSERT_GT(busy->Count(), 0u);
        busy.reset();
        TDataManager* read = reader->GetDocument();
        ASSERT_EQ(read->GetCount(), int(std::size(pictures)));
        for (size_t i = 0; i < std::size(pictures); ++i) {
            SCOPED_TRACE(pictures[i].file);
            auto* image = dynamic_cast<TImage*>(read->GetObject(int(i)));
            ASSERT_NE(image, nullptr);
            if (pictures[i].width == 0) {
                EXPECT_FALSE(image->HasPicture());
                EXPECT_NE(image->GetLoadError().Find("more time or memory"), wxNOT_FOUND)
                    << image->GetLoadError();
                continue;
            }
            ASSERT_TRUE(image->HasPicture()) << image->GetLoadError();
            EXPECT_EQ(image->GetLoadError(), wxString());
            EXPECT_EQ(image->GetImageBuffer()->GetSize(), wxSize(pictures[i].width, pictures[i].height));
        }
        // The pictures go with the document's objects, so that the next open decodes them again.
        read->DeleteAll();
        EXPECT_EQ(FindImageBuffer(files[2]->Path()), nullptr);
    }
}

} // namespace
