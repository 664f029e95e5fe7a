/*
 * Checks that GetImageFileType chooses a type by extension, upper case and folders included, and
 * gives wxBITMAP_TYPE_INVALID for unknown or missing extensions.
 */
#include <gtest/gtest.h>

#include "pictures/shared_pictures.h"

namespace {

TEST(SharedPictures, FileTypesByExtension)
{
    EXPECT_EQ(GetImageFileType("/a/b/PHOTO.JPG"), wxBITMAP_TYPE_JPEG);
    EXPECT_EQ(GetImageFileType("x.tpic"), wxBITMAP_TYPE_TGA);
    EXPECT_EQ(GetImageFileType("x.tiff"), wxBITMAP_TYPE_TIFF);
    EXPECT_EQ(GetImageFileType("x.webp"), wxBITMAP_TYPE_INVALID);
    EXPECT_EQ(GetImageFileType("no_extension"), wxBITMAP_TYPE_INVALID);
}

} // namespace
