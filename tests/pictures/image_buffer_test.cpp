#include <gtest/gtest.h>

#include "pictures/image_buffer.h"

namespace {

TEST(ImageBuffer, NameIsComparedExactly)
{
    TImageBuffer buffer("/home/user/Pictures/Logo.png");
    EXPECT_TRUE(buffer.IsNamed("/home/user/Pictures/Logo.png"));
    EXPECT_FALSE(buffer.IsNamed("/home/user/Pictures/logo.png"));
    EXPECT_FALSE(buffer.IsNamed("/home/user/Pictures/Logo.png "));
    EXPECT_FALSE(buffer.IsOk()) << "a new buffer holds no picture yet";
}

TEST(ImageBuffer, CountsUsers)
{
    TImageBuffer buffer("a.png");
    EXPECT_EQ(buffer.GetUseCount(), 0);
    EXPECT_EQ(buffer.AddRef(), 1);
    EXPECT_EQ(buffer.AddRef(), 2);
    EXPECT_EQ(buffer.Release(), 1);
    EXPECT_EQ(buffer.Release(), 0);
}

} // namespace
