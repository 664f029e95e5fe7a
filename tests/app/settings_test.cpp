/*
 * Tests how preferences are loaded and saved: the first exit writes every key with its default,
 * stored values go back out as they were read, and damaged, binary or empty files fall back to the
 * defaults. Further tests cover an all-users file that fills gaps but is never written, paths that
 * cannot be written, links to non-regular files, huge files and fitting a saved frame to the
 * screen. Each test loads with LoadSettings, saves with SaveSettings or SaveSettingsAtExit, then
 * reads the written file back with the toolkit's reader to compare it with DefaultEntries. The
 * fixture gives every test an empty home and English, and removes any global configuration
 * afterwards.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include <map>
#include <string>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/display.h>
#include <wx/dir.h>
#include <wx/fileconf.h>
#include <wx/wfstream.h>

#include "app/app.h"
#include "app/app_pictures.h"
#include "app/frame.h"
#include "app/frame_geometry.h"
#include "app/paths.h"
#include "app/settings.h"
#include "base/preferences.h"
#include "drawing_fixture.h"
#include "environment.h"
#include "hang_guard.h"
#include "language_guard.h"
#include "modal_script.h"
#include "test_util.h"
#include "wait_until.h"
#include "window_preferences_guard.h"

namespace {
class SettingsTest : public DrawingResourcesTest
{
protected:
    // Set returns the object it replaces, so deleting its result frees a configuration left
    // installed; when none was installed the result is null and the delete does nothing.
    void TearDown() override
    {
        // A test that stopped half-way leaves no configuration behind for the next.
        delete wxConfigBase::Set(nullptr);
        DrawingResourcesTest::TearDown();
    }
    void WriteFile(const wxString& path, const std::string& bytes)
    {
        // Parent folders are made first so that fopen can create a file in a folder that does not
        // exist yet.
        wxFileName::Mkdir(wxFileName(path).GetPath(), 0700, wxPATH_MKDIR_FULL);
        FILE* file = fopen(path.fn_str(), "wb");
        // An assertion in a void helper only leaves the helper; the calling test goes on.
        ASSERT_NE(file, nullptr);
        // The bytes are written raw, so the zero bytes of the binary case reach the file.
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    std::string ReadFile(const wxString& path)
    {
        std::string bytes;
        // A missing file yields an empty string, which the callers compare against.
        if (FILE* file = fopen(path.fn_str(), "rb")) {
            char buffer[4096];
            for (size_t n; (n = fread(buffer, 1, sizeof buffer, file)) > 0;)
                bytes.append(buffer, n);
            fclose(file);
        }
        return bytes;
    }
    // The entries of the written preferences file, as the toolkit's reader sees them.
    std::map<wxString, wxString> WrittenEntries()
    {
        wxFileInputStream in(LocalConfigFilePath);
        wxFileConfig file(in);
        // Without expansion a value such as "/tmp/$HOME costs.dv1" comes back literally, as the
        // round-trip test expects.
        file.SetExpandEnvVars(false);
        std::map<wxString, wxString> entries;
        Collect(file, entries);
        return entries;
    }
    // Keys are built as the group path plus the entry name: at the root the path is empty, giving
    // "/name", and inside DPrefs/recent_files entry 0 gives "/DPrefs/recent_files/0".
    void Collect(wxConfigBase& config, std::map<wxString, wxString>& entries)
    {
        const wxString path = config.GetPath();
        wxString name;
        long cookie = 0;
        for (bool more = config.GetFirstEntry(name, cookie); more; more = config.GetNextEntry(name, cookie))
            entries[path + "/" + name] = config.Read(name, wxString());
        // The group names are gathered before descending, so this level's enumeration is finished
        // before SetPath changes the current group.
        wxArrayString groups;
        for (bool more = config.GetFirstGroup(name, cookie); more; more = config.GetNextGroup(name, cookie))
            groups.push_back(name);
        for (const wxString& group : groups) {
            config.SetPath(group);
            Collect(config, entries);
            // Returning to the saved absolute path lets the next sibling group's relative name
            // resolve from this level.
            config.SetPath(path);
        }
    }

    CleanHome m_home;
    // Declared after m_home, so English is put back before the temporary home goes away.
    LanguageGuard m_language{DISPLAY_LANGUAGE_ENGLISH};
};

// Fifty entries: 12 single keys in DPrefs, 8 empty recent files, and 10 each of custom colours,
// application strings and application integers, where only application integer 0 defaults to -1.
std::map<wxString, wxString> DefaultEntries()
{
    std::map<wxString, wxString> entries = {
        {"/DPrefs/systeme_unites", "1"}, {"/DPrefs/decimal_separator", ","}, {"/DPrefs/date_separator", "-"},
        {"/DPrefs/frame_x", "-1"},       {"/DPrefs/frame_y", "-1"},          {"/DPrefs/frame_width", "800"},
        {"/DPrefs/frame_height", "600"}, {"/DPrefs/frame_maximized", "0"},   {"/DPrefs/lang_affichage", "57"},
        {"/DPrefs/confirm_close", "1"},  {"/DPrefs/objets_serie", "0"},      {"/DPrefs/auto_update", "0"},
    };
    const char* colors[] = {"-4144960", "-2039594", "-8355585", "-8339201",  "-16744448",
                            "-8323200", "-32640",   "-8355840", "-16744320", "-8388544"};
    for (int i = 0; i < 8; ++i)
        entries[wxString::Format("/DPrefs/recent_files/%d", i)] = "";
    for (int i = 0; i < 10; ++i) {
        entries[wxString::Format("/DPrefs/custom_colors/%d", i)] = colors[i];
        entries[wxString::Format("/DPrefs/app_strings/%d", i)] = "";
        entries[wxString::Format("/DPrefs/app_ints/%d", i)] = i == 0 ? "-1" : "0";
    }
    return entries;
}

} // namespace

TEST_F(SettingsTest, FirstExitWritesEveryKeyWithItsDefault)
{
    ASSERT_FALSE(wxFileExists(LocalConfigFilePath));
    // No file exists yet, so every preference takes its default.
    LoadSettings();
    // An English session without a stored language shows English and stores it as 57.
    EXPECT_EQ(PrefDisplayLanguage, DISPLAY_LANGUAGE_ENGLISH);
    wxString error;
    ASSERT_TRUE(SaveSettings(&error)) << error;
    // Get(false) returns the current configuration without creating one; the test expects saving
    // to leave none installed.
    EXPECT_EQ(wxConfigBase::Get(false), nullptr);

    EXPECT_EQ(WrittenEntries(), DefaultEntries());
    EXPECT_EQ(PermissionsOf(UserConfigDir), 0700u);
    // No temporary is left beside the files.
    wxArrayString files;
    wxDir::GetAllFiles(UserConfigDir, &files);
    // Exactly two files, the preferences file and the defaults file, so any temporary left by the
    // save would raise the count.
    EXPECT_EQ(files.size(), 2u);
    const std::string defaults = ReadFile(DefaultsFilePath);
    for (const char* section :
         {"[StandardDataPen]", "[StandardDataGridPen]", "[StandardDataFont]", "[StandardDataPage]",
          "[StandardDataBrush]", "[StandardDataPenDim]", "[StandardDataFontDim]"})
        EXPECT_NE(defaults.find(section), std::string::npos) << section;

    // Without a configuration nothing is read or written.
    PrefUnitSystem = 0;
    // With no configuration installed after the save, both calls fail and PrefUnitSystem keeps the
    // 0 just set.
    EXPECT_FALSE(ReadPreferences());
    EXPECT_FALSE(WritePreferences());
    EXPECT_EQ(PrefUnitSystem, 0);
}

TEST_F(SettingsTest, StoredValuesAreReadAndWrittenBackAsTheyWere)
{
    // Only some keys are present, so the others must come from their presets; the Update group
    // belongs to another part of the program.
    WriteFile(LocalConfigFilePath, "[DPrefs]\nsysteme_unites=0\ndecimal_separator=;\ndate_separator=/\n"
                                   "frame_x=100\nframe_y=50\nframe_width=1024\nframe_height=700\n"
                                   "frame_maximized=1\nlang_affichage=80\nconfirm_close=0\nobjets_serie=1\n"
                                   "auto_update=1\n"
                                   "[DPrefs/recent_files]\n0=/home/u/plan.dv1\n3=\n4=/tmp/$HOME costs.dv1\n"
                                   "[DPrefs/custom_colors]\n0=-4144960\n9=255\n"
                                   "[DPrefs/app_strings]\n2=kept\n"
                                   "[DPrefs/app_ints]\n0=5\n"
                                   "[Update]\nserver=https://example.org/\n");
    LoadSettings();
    EXPECT_EQ(PrefUnitSystem, 0);
    EXPECT_EQ(PrefDecimalSeparator, L';');
    EXPECT_EQ(PrefDateSeparator, L'/');
    EXPECT_EQ(PrefFrameX, 100);
    EXPECT_EQ(PrefFrameY, 50);
    EXPECT_EQ(PrefFrameWidth, 1024);
    EXPECT_EQ(PrefFrameHeight, 700);
    EXPECT_TRUE(PrefFrameMaximized);
    // The stored 80 is read as French; the test cases elsewhere map 80 to 79.
    EXPECT_EQ(PrefDisplayLanguage, DISPLAY_LANGUAGE_FRENCH); // Belgian French shows French
    EXPECT_FALSE(PrefConfirmClose);
    EXPECT_TRUE(PrefRepeatAddObject);
    EXPECT_TRUE(PrefAutoUpdate);
    EXPECT_EQ(PrefRecentFiles[0], "/home/u/plan.dv1");
    EXPECT_EQ(PrefRecentFiles[3], "");
    EXPECT_EQ(PrefRecentFiles[4], "/tmp/$HOME costs.dv1"); // never expanded
    EXPECT_EQ(PrefCustomColors[0], -4144960);
    EXPECT_EQ(PrefCustomColors[1], -2039594); // absent: the preset
    EXPECT_EQ(PrefCustomColors[9], 255);
    EXPECT_EQ(PrefAppStrings[2], "kept");
    EXPECT_EQ(PrefAppInts[0], 5);
    EXPECT_EQ(PrefAppInts[1], 0);

    wxString error;
    ASSERT_TRUE(SaveSettings(&error)) << error;
    // The expected file is the defaults plus the stored values, except the language, which is
    // written back as 79 rather than the 80 that was read.
    std::map<wxString, wxString> expected = DefaultEntries();
    expected["/DPrefs/systeme_unites"] = "0";
    expected["/DPrefs/decimal_separator"] = ";";
    expected["/DPrefs/date_separator"] = "/";
    expected["/DPrefs/frame_x"] = "100";
    expected["/DPrefs/frame_y"] = "50";
    expected["/DPrefs/frame_width"] = "1024";
    expected["/DPrefs/frame_height"] = "700";
    expected["/DPrefs/frame_maximized"] = "1";
    expected["/DPrefs/lang_affichage"] = "79";
    expected["/DPrefs/confirm_close"] = "0";
    expected["/DPrefs/objets_serie"] = "1";
    expected["/DPrefs/auto_update"] = "1";
    expected["/DPrefs/recent_files/0"] = "/home/u/plan.dv1";
    expected["/DPrefs/recent_files/4"] = "/tmp/$HOME costs.dv1";
    expected["/DPrefs/custom_colors/9"] = "255";
    expected["/DPrefs/app_strings/2"] = "kept";
    expected["/DPrefs/app_ints/0"] = "5";
    // Settings of other parts of the program are kept.
    expected["/Update/server"] = "https://example.org/";
    EXPECT_EQ(WrittenEntries(), expected);
}

TEST_F(SettingsTest, DamagedFileGivesTheDefaultsForWhatItLacksAndIsRewrittenWhole)
{
    const struct
    {
        const char* name;
        std::string bytes;
        long frameX;
    } cases[] = {
        {"broken lines and values",
         "garbage without an equals sign\n[DPrefs\n[DPrefs]\nframe_x=100\nframe_y=abc\nframe_width=\n"
         "confirm_close=maybe\n=orphan\ndecimal_separator=\n[DPrefs/custom_colors]\n0=0x12\n",
         100},
        {"binary", std::string("\xff\xfe\x00\x01[DPrefs]\n\x80\x81\xfe\xff\x00\nframe_x=7\n", 26), -1},
        {"empty", "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PreferencesGuard preferences;
        WriteFile(LocalConfigFilePath, c.bytes);
        LoadSettings();
        // A frameX of -1 marks the cases whose frame_x is not pinned, since their line may or may
        // not be understood.
        if (c.frameX != -1) {
            EXPECT_EQ(PrefFrameX, c.frameX);
        }
        EXPECT_EQ(PrefFrameY, -1);
        EXPECT_EQ(PrefFrameWidth, 800);
        EXPECT_TRUE(PrefConfirmClose);
        EXPECT_EQ(PrefDecimalSeparator, L',');
        EXPECT_EQ(PrefCustomColors[0], -4144960);
        wxString error;
        ASSERT_TRUE(SaveSettings(&error)) << error;
        std::map<wxString, wxString> written = WrittenEntries();
        // Every key is written, and nothing the reader could not understand is carried over.
        for (const auto& [key, value] : DefaultEntries()) {
            ASSERT_EQ(written.count(key), 1u) << key;
            // frame_x is skipped because its written value differs from case to case.
            if (key != "/DPrefs/frame_x") {
                EXPECT_EQ(written[key], value) << key;
            }
        }
        // Equal sizes show that no key beyond the defaults, such as the orphan entry, was written.
        EXPECT_EQ(written.size(), DefaultEntries().size());
        EXPECT_EQ(ReadFile(LocalConfigFilePath).find("garbage"), std::string::npos);
    }
}

TEST_F(SettingsTest, AllUsersFileSuppliesWhatTheUsersFileLacksAndIsNeverWritten)
{
    const std::string global = "[DPrefs]\nsysteme_unites=0\nconfirm_close=0\n";
    WriteFile(GlobalConfigFilePath, global);
    WriteFile(LocalConfigFilePath, "[DPrefs]\nsysteme_unites=1\n");
    // The user's value of systeme_unites wins over the all-users one, while confirm_close, missing
    // from the user's file, is taken from the all-users file.
    LoadSettings();
    EXPECT_EQ(PrefUnitSystem, 1);
    EXPECT_FALSE(PrefConfirmClose);
    ASSERT_TRUE(SaveSettings());
    // The all-users file stays byte for byte as it was written.
    EXPECT_EQ(ReadFile(GlobalConfigFilePath), global);
    EXPECT_EQ(WrittenEntries()["/DPrefs/confirm_close"], "0");
}

TEST_F(SettingsTest, FileThatCannotBeWrittenIsReported)
{
    LoadSettings();
    // The path is changed after loading, so only the save meets the missing folder.
    LocalConfigFilePath = m_home.Path() + "/no such folder/Drevon2.ini";
    wxString error;
    EXPECT_FALSE(SaveSettings(&error));
    EXPECT_TRUE(error.Contains("no such folder")) << error;
    EXPECT_EQ(wxConfigBase::Get(false), nullptr);
    // The defaults file was still written.
    EXPECT_TRUE(wxFileExists(DefaultsFilePath));
}

namespace {
// What the code run writes on the standard error.
std::string StandardErrorOf(const std::function<void()>& run)
{
    // Flushing before the switch keeps output buffered earlier out of the capture.
    fflush(stderr);
    FILE* capture = tmpfile();
    // The real standard error is kept in a spare descriptor so it can be put back after the run.
    const int saved = dup(2);
    dup2(fileno(capture), 2);
    run();
    // Flushing before restoring makes output still buffered from the run land in the capture
    // rather than on the real standard error.
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    rewind(capture);
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, capture)) > 0;)
        text.append(buffer, n);
    fclose(capture);
    return text;
}

std::string LinkTarget(const wxString& link)
{
    char target[4096] = {};
    // readlink does not add a terminating zero, hence the size minus one and the length taken from
    // n; a failure gives an empty string.
    const ssize_t n = readlink(link.fn_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, size_t(n)) : std::string();
}
} // namespace

TEST_F(SettingsTest, FilesLinkedToDevicesPipesOrKernelFilesAreLeftAsTheyAreAndTheExitSaysSo)
{
    const wxString folder = m_home.Path() + "/elsewhere";
    ASSERT_TRUE(wxFileName::Mkdir(folder, 0700));
    const wxString fifo = folder + "/pipe";
    ASSERT_EQ(mkfifo(fifo.fn_str(), 0600), 0);
    // A device node of the test's own, so that nothing of the system's is at stake.
    const wxString device = folder + "/null";
    // mknod of a character device usually needs privilege; when it fails, the device case falls
    // back to the system's /dev/null.
    const bool haveDevice = mknod(device.fn_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    const struct
    {
        const char* what;
        wxString target;
        mode_t type;
    } cases[] = {
        {"a pipe", fifo, S_IFIFO},
        {"a device", haveDevice ? device : wxString("/dev/null"), S_IFCHR},
        {"a kernel file", "/proc/self/comm", S_IFREG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a device node of its own the test only looks: the program must not write there.
        if (c.type == S_IFCHR && !haveDevice && geteuid() == 0) continue;
        struct stat before
        {
        };
        // stat follows the link to its target, recording the target's inode and device number for
        // comparison after the save.
        ASSERT_EQ(stat(c.target.fn_str(), &before), 0);
        for (const wxString& path : {LocalConfigFilePath, DefaultsFilePath}) {
            unlink(path.fn_str());
            // Both the preferences file and the defaults file become links to the same target.
            ASSERT_EQ(symlink(c.target.fn_str(), path.fn_str()), 0);
        }
        // Opening a pipe for writing blocks until a reader comes, so a save that opened the target
        // would hang here instead of failing.
        HangGuard guard(20, std::string("the settings over ") + c.what);
        LoadSettings();
        bool saved = true;
        const std::string told = StandardErrorOf([&] { saved = SaveSettingsAtExit(); });
        EXPECT_FALSE(saved);
        for (const wxString& path : {LocalConfigFilePath, DefaultsFilePath}) {
            // The links stay links pointing at their old target, so the save neither replaced nor
            // followed them.
            EXPECT_EQ(EntryModeOf(path) & S_IFMT, unsigned(S_IFLNK)) << path;
            EXPECT_EQ(LinkTarget(path), std::string(c.target.fn_str())) << path;
            const std::string line = "The file \"" + std::string(path.utf8_str()) +
                                     "\" is not a regular file and is left as it is.";
            EXPECT_NE(told.find(line), std::string::npos) << told;
        }
        struct stat after
        {
        };
        ASSERT_EQ(stat(c.target.fn_str(), &after), 0);
        EXPECT_EQ(after.st_mode & S_IFMT, c.type);
        EXPECT_EQ(after.st_ino, before.st_ino);
        // An unchanged inode and device number show that the target was not replaced by a new
        // file.
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        // No temporary is left beside the target.
        wxArrayString files;
        // Hidden files are listed too, so a temporary whose name starts with a dot would still be
        // found.
        wxDir::GetAllFiles(folder, &files, "", wxDIR_FILES | wxDIR_HIDDEN);
        for (const wxString& file : files)
            EXPECT_FALSE(file.Contains(".drevon2-save")) << file;
    }
}

// An exit the user asked for tells in one box what could not be written, the folder that holds both
// files named once; the session's end, which waits for nobody, tells it only on the standard error.
TEST_F(SettingsTest, WhatCannotBeWrittenAtExitIsToldOnceInABoxOrOnlyOnTheStandardError)
{
    const wxString missing = m_home.Path() + "/no such folder";
    const wxString told =
        "The preferences could not be saved.\n\nCannot create a file in the folder \"" + missing + "\".";
    for (const bool tellUser : {true, false}) {
        SCOPED_TRACE(tellUser ? "File > Exit" : "the session's end");
        LoadSettings();
        LocalConfigFilePath = missing + "/Drevon2.ini";
        DefaultsFilePath = missing + "/Drevon2.prf";
        ModalScript script;
        // ModalScript answers OK to the box titled "Drevon2"; its seen list then holds the box's
        // title and text.
        if (tellUser) script.Answer(wxID_OK, ModalScript::TitleIs("Drevon2"));
        bool saved = true;
        const std::string written = StandardErrorOf([&] { saved = SaveSettingsAtExit(tellUser); });
        EXPECT_FALSE(saved);
        const std::vector<wxString> shown =
            tellUser ? std::vector<wxString>{"Drevon2", told} : std::vector<wxString>();
        EXPECT_EQ(script.seen, shown);
        // In both modes the missing folder is named on the standard error.
        EXPECT_NE(written.find(std::string(missing.utf8_str())), std::string::npos) << written;
    }
}

TEST_F(SettingsTest, HugeOrHostileFileIsReadWithinBoundsAndWrittenBackSmall)
{
    // A group count and an entry count of 100,000 each, a path of over 5000 characters and a 200
    // MB file each test the reader's limits.
    std::string manyGroups = "[DPrefs]\nframe_x=100\n";
    for (int i = 0; i < 100000; ++i)
        manyGroups += "[g" + std::to_string(i) + "]\nk=v\n";
    std::string manyEntries = "[DPrefs]\nframe_x=100\n[Plugin]\n";
    for (int i = 0; i < 100000; ++i)
        manyEntries += "k" + std::to_string(i) + "=v\n";
    const std::string longPath = "/" + std::string(5000, 'p') + ".dv1";
    const struct
    {
        const char* name;
        std::string bytes;
        off_t sparseTail; // zero bytes added after the bytes, without writing them
    } cases[] = {
        {"100,000 groups", manyGroups, 0},
        {"100,000 entries in one group", manyEntries, 0},
        {"a value longer than any path",
         "[DPrefs]\nframe_x=100\n[DPrefs/recent_files]\n0=" + longPath + "\n1=/home/u/kept.dv1\n", 0},
        {"200 MB", "[DPrefs]\nframe_x=100\n", off_t(200) * 1024 * 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PreferencesGuard preferences;
        WriteFile(LocalConfigFilePath, c.bytes);
        if (c.sparseTail) {
            // Extending the file with truncate leaves a hole of zero bytes, giving a 200 MB file
            // without writing 200 MB.
            ASSERT_EQ(truncate(LocalConfigFilePath.fn_str(), off_t(c.bytes.size()) + c.sparseTail), 0);
        }
        const long memoryBefore = PeakMemoryKb();
        const double start = ProcessorSeconds();
        LoadSettings();
        // The time limit is processor time, multiplied by kSanitizerSlowdown for slower sanitizer
        // builds.
        EXPECT_LT(ProcessorSeconds() - start, 3.0 * kSanitizerSlowdown);
        // The sanitizers keep freed memory aside for a while, which a peak would count.
        if (kSanitizerSlowdown == 1) {
            EXPECT_LT(PeakMemoryKb() - memoryBefore, 200 * 1024);
        }
        EXPECT_EQ(PrefFrameX, 100);
        // In every case recent file 0 is expected empty: only the overlong path case stores one
        // there, and it is dropped.
        EXPECT_EQ(PrefRecentFiles[0], "");
        wxString error;
        ASSERT_TRUE(SaveSettings(&error)) << error;
        // The next start finds a file of the program's size, with the preferences and little else.
        const std::string written = ReadFile(LocalConfigFilePath);
        // Under 64 KiB means the 100,000 groups or entries were not carried over.
        EXPECT_LT(written.size(), 64u * 1024);
        const std::map<wxString, wxString> entries = WrittenEntries();
        EXPECT_EQ(entries.at("/DPrefs/frame_x"), "100");
        // A missing key yields "?", so absence fails the check just as a wrong value does.
        EXPECT_EQ(entries.count("/DPrefs/recent_files/0") ? entries.at("/DPrefs/recent_files/0") : "?", "");
        if (c.bytes.find("kept.dv1") != std::string::npos) {
            EXPECT_EQ(entries.at("/DPrefs/recent_files/1"), "/home/u/kept.dv1");
        }
        // No run of 100 'p' characters means the overlong path was not written back.
        EXPECT_EQ(written.find(std::string(100, 'p')), std::string::npos);
    }
}

TEST_F(SettingsTest, SavedFrameGeometryIsFittedToTheScreen)
{
    const struct
    {
        wxRect saved;
        wxRect fitted;
    } cases[] = {
        {{100, 50, 1024, 700}, {100, 50, 1024, 700}},
        {{-1, -1, 800, 600}, {-1, -1, 800, 600}},
        {{0, 0, 2147483647, 2147483647}, {0, 0, 1280, 1024}},
        {{-2147483647, 5000, 640, 480}, {0, 544, 640, 480}},
        {{1000, 900, 640, 480}, {640, 544, 640, 480}},
        {{10, 10, 0, -5}, {10, 10, 800, 600}},
    };
    // Worked cases on a 1280x1024 area: 1000,900 at 640x480 would cross the edge, so it moves to
    // 1280-640=640 and 1024-480=544; a size of 0x-5 gets the 800x600 default; -1,-1 stays as it
    // is.
    for (const auto& c : cases) {
        EXPECT_EQ(FitFrameRect(c.saved, wxRect(0, 0, 1280, 1024)), c.fitted)
            << c.saved.x << "," << c.saved.y << " " << c.saved.width << "x" << c.saved.height;
    }

    // The frame a start opens from a file that asks for the largest size there is.
    WindowPreferencesGuard window;
    // Each value is the largest or smallest 32-bit integer, so the frame that opens must still fit
    // the real screen.
    WriteFile(LocalConfigFilePath, "[DPrefs]\nframe_x=2147483647\nframe_y=-2147483648\n"
                                   "frame_width=2147483647\nframe_height=2147483647\n");
    LoadSettings();
    // The client area of display 0 is the space the frame is checked against.
    const wxRect screen = wxDisplay(0u).GetClientArea();
    CreateAppPictures();
    MyFrame* frame = CreateMainFrame("Drevon2");
    ASSERT_TRUE(WaitUntilShown(frame));
    const wxRect shown = frame->GetRect();
    EXPECT_TRUE(frame->IsShown());
    EXPECT_LE(shown.width, screen.width);
    EXPECT_LE(shown.height, screen.height);
    // Only the top-left corner has to lie on the screen; together with the size checks, the frame
    // stays reachable.
    EXPECT_TRUE(screen.Contains(shown.GetTopLeft())) << shown.x << "," << shown.y;
    frame->Destroy();
    wxTheApp->ProcessIdle();
    // The pictures are deleted only after the frame is destroyed and idle processing has run.
    DeleteAppPictures();
}
