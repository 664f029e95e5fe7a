/*
 * Tests a growable array of pointers that is built from a starting capacity and a growth step. Add
 * stores any pointer, null included. Get copies the entry at an index into its output; for any
 * index outside the entries it returns false and leaves the output alone. When the array is full
 * it grows by the step. A step of 0, or negative sizes, leave it unable to grow.
 */
#include <gtest/gtest.h>

#include "model/ptrarray.h"

TEST(PtrArray, AddsNullAndReadsBackInOrder)
{
    int a = 1, b = 2;
    TPtrArray<int*> array(32, 32);
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_TRUE(array.Add(&a));
    EXPECT_TRUE(array.Add(nullptr));
    EXPECT_TRUE(array.Add(&b));
    EXPECT_EQ(array.GetCount(), 3);

    int* out = &b;
    EXPECT_TRUE(array.Get(out, 0));
    EXPECT_EQ(out, &a);
    EXPECT_TRUE(array.Get(out, 1));
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(array.Get(out, 2));
    EXPECT_EQ(out, &b);
}

TEST(PtrArray, ReadsOutsideTheEntriesLeaveTheOutputAlone)
{
    int a = 1, b = 2;
    TPtrArray<int*> array(4, 32);
    array.Add(&a);
    for (int index : {-1, 1, 3, 4, 1000}) {
        SCOPED_TRACE(index);
        int* out = &b;
        EXPECT_FALSE(array.Get(out, index));
        EXPECT_EQ(out, &b);
    }
}

TEST(PtrArray, GrowsWhenFull)
{
    int values[40] = {};
    // The status bar's form: as many slots as panes, then steps of 32.
    TPtrArray<int*> array(3, 32);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(array.Add(&values[i]));
    EXPECT_EQ(array.GetCapacity(), 3);
    ASSERT_TRUE(array.Add(&values[3]));
    // With three slots full, the fourth Add grows the capacity by the step of 32, to 35.
    EXPECT_EQ(array.GetCapacity(), 35);
    for (int i = 4; i < 40; ++i)
        ASSERT_TRUE(array.Add(&values[i]));
    for (int i = 0; i < 40; ++i) {
        int* out = nullptr;
        ASSERT_TRUE(array.Get(out, i));
        EXPECT_EQ(out, &values[i]);
    }
}

TEST(PtrArray, GrowthFailuresKeepTheEntries)
{
    int a = 1, b = 2;
    TPtrArray<int*> fixed(1, 0);
    EXPECT_TRUE(fixed.Add(&a));
    // With a step of 0, Grow fails and so does Add, while the stored entry survives.
    EXPECT_FALSE(fixed.Grow());
    EXPECT_FALSE(fixed.Add(&b));
    EXPECT_EQ(fixed.GetCount(), 1);
    int* out = nullptr;
    EXPECT_TRUE(fixed.Get(out, 0));
    EXPECT_EQ(out, &a);

    TPtrArray<int*> empty(0, 32);
    EXPECT_EQ(empty.GetCapacity(), 0);
    EXPECT_FALSE(empty.Get(out, 0));
    EXPECT_TRUE(empty.Add(&b));
    EXPECT_EQ(empty.GetCapacity(), 32);

    TPtrArray<int*> negative(-3, -3);
    // A negative capacity and step give a capacity of 0, and nothing can be added.
    EXPECT_EQ(negative.GetCapacity(), 0);
    EXPECT_FALSE(negative.Add(&a));
}
