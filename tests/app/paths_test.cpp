/*
 * Tests that path setup puts the user's configuration folder under XDG_CONFIG_HOME, creates it and
 * its vendor parent with mode 0700, leaves the all-users folder uncreated and reports a folder it
 * cannot make. It also checks the shared filter texts and the start values of some preferences.
 * The fixture points XDG_CONFIG_HOME at a folder beside a temporary file in SetUp and puts the old
 * value back, or unsets it, in TearDown, so every InitPaths call here sees only the test's own
 * folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include <wx/filename.h>

#include "app/paths.h"
#include "base/preferences.h"
#include "test_util.h"

namespace {
// Points the user's configuration home at a temporary folder for one test.
class PathsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* old = getenv("XDG_CONFIG_HOME");
        // The flag tells an unset variable apart from one set to an empty text, so TearDown can
        // restore either state exactly.
        m_hadHome = old != nullptr;
        // The value is copied because the pointer getenv returns may not survive the setenv below.
        if (old) m_oldHome = old;
        // The home is a "config" folder in the directory that holds the temporary file, not a path
        // inside the file itself.
        m_home = wxFileName(m_temp.Path()).GetPath() + "/config";
        setenv("XDG_CONFIG_HOME", m_home.fn_str(), 1);
    }
    void TearDown() override
    {
        if (m_hadHome)
            setenv("XDG_CONFIG_HOME", m_oldHome.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    TempFile m_temp;
    wxString m_home;
    bool m_hadHome = false;
    std::string m_oldHome;
};

} // namespace

TEST_F(PathsTest, UserFolderIsCreatedPrivateUnderTheXdgConfigHome)
{
    ASSERT_TRUE(InitPaths(AppName, VendorName));
    EXPECT_EQ(UserConfigDir, m_home + "/Osterlin/Drevon2");
    EXPECT_EQ(DefaultsFilePath, m_home + "/Osterlin/Drevon2/Drevon2.prf");
    EXPECT_EQ(LocalConfigFilePath, m_home + "/Osterlin/Drevon2/Drevon2.ini");
    EXPECT_TRUE(GlobalConfigFilePath.EndsWith("/Osterlin/Drevon2/Drevon2.ini"));
    EXPECT_TRUE(wxFileName::DirExists(UserConfigDir));
    EXPECT_EQ(PermissionsOf(UserConfigDir), 0700u);
    EXPECT_EQ(PermissionsOf(m_home + "/Osterlin"), 0700u);

    // A second start finds the folder and leaves it as it is.
    ASSERT_TRUE(InitPaths(AppName, VendorName));
    EXPECT_EQ(PermissionsOf(UserConfigDir), 0700u);
}

TEST_F(PathsTest, AllUsersFolderIsNeverCreated)
{
    ASSERT_TRUE(InitPaths("Drevon2PathsTest", "OsterlinPathsTest"));
    // With names no other test uses, the all-users folder is expected to be absent even after
    // InitPaths has succeeded.
    EXPECT_FALSE(wxFileName::DirExists(ConfigDir));
    EXPECT_EQ(DefaultsFilePath, m_home + "/OsterlinPathsTest/Drevon2PathsTest/Drevon2PathsTest.prf");
}

TEST_F(PathsTest, FolderThatCannotBeMadeIsReported)
{
    // A plain file where the vendor folder should be.
    wxFileName::Mkdir(m_home, 0700, wxPATH_MKDIR_FULL);
    {
        // A regular file at the vendor folder's path makes creating the folders below it fail.
        FILE* file = fopen((m_home + "/Osterlin").fn_str(), "w");
        ASSERT_NE(file, nullptr);
        fclose(file);
    }
    EXPECT_FALSE(InitPaths(AppName, VendorName));
    // The paths are still worked out when the folder cannot be made.
    EXPECT_EQ(DefaultsFilePath, m_home + "/Osterlin/Drevon2/Drevon2.prf");
}

TEST(SharedTexts, FiltersAndExtensions)
{
    EXPECT_EQ(DocumentFilter, "Drevon2 Documents (*.dv1)|*.dv1");
    EXPECT_EQ(ModelFilter, "Drevon2 Models (*.dv2)|*.dv2");
    EXPECT_EQ(DocumentOrModelFilter, "Drevon2 Files (*.dv1;*.dv2)|*.dv1;*.dv2");
    EXPECT_EQ(ModelExtension, ".dv2");
    EXPECT_EQ(DocumentExtension, ".dv1");
}

TEST(SharedTexts, PreferenceStartValues)
{
    EXPECT_EQ(PrefDecimalSeparator, L',');
    EXPECT_EQ(PrefDateSeparator, L'-');
    EXPECT_EQ(PrefUnitSystem, 1);
    EXPECT_FALSE(PrefRepeatAddObject);
}
