/*
 * Checks that a text object whose characters look like section heads and object records is written
 * and read inside its own record. A document is put together from a version section and an objects
 * section holding the text and an image. The section is found by name, the object count is read,
 * and ReadObject is called until it returns null. It must yield exactly the two objects,
 * unchanged.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/drawing_resources.h"
#include "model/registry.h"
#include "model/stream.h"
#include "shapes/image.h"
#include "shapes/register_texts.h"
#include "shapes/text.h"
#include "shape_fixture.h"
#include "test_util.h"

namespace {

using TextInDocumentTest = RegisteredShapeTest<&RegisterTextShapes>;

// Texts whose lines look like section heads and record heads stay inside their record: the
// objects section reads the text and the object after it, and nothing else.
TEST_F(TextInDocumentTest, TextLinesThatLookLikeSectionsOrRecordsStayInTheirRecord)
{
    const wxString value = "[PAGE TData]\nTDataLine 1 100 100 300 200\n\tTData 3 0 8 0\n[PAGE Symboles]\n"
                           "TDataImage 1 2 0 0 0 0\nlast line";
    TDataTexte text(10, 20);
    text.SetText(value);
    TImage image(1, 2, 30, 40);
    const std::string textRecord = WrittenBytes([&](DStreamOut& out) { text.Write(out); });
    const std::string imageRecord = WrittenBytes([&](DStreamOut& out) { image.Write(out); });
    // The objects section declares 2 objects, and the text record and the image record follow it
    // directly.
    const std::string document =
        "\n[PAGE TData-Version]\n0 8\n\n[PAGE TData]\n2\n" + textRecord + imageRecord;

    MemoryIn in(document);
    ASSERT_TRUE(FindSection(in, "PAGE TData"));
    int32_t count = 0;
    in.ReadInt(count);
    EXPECT_EQ(count, 2);
    std::vector<std::unique_ptr<TStreamable>> objects;
    // ReadObject returns null when no further object can be read. That must happen after the
    // image, and not on the text's "[PAGE" lines.
    while (TStreamable* object = ReadObject(in))
        objects.emplace_back(object);
    ASSERT_EQ(objects.size(), 2u);
    auto* readText = dynamic_cast<TDataTexte*>(objects[0].get());
    ASSERT_NE(readText, nullptr);
    EXPECT_EQ(wxString(readText->GetText()), value);
    EXPECT_EQ(WrittenBytes([&](DStreamOut& out) { readText->Write(out); }), textRecord);
    auto* readImage = dynamic_cast<TImage*>(objects[1].get());
    ASSERT_NE(readImage, nullptr);
    // An x2 of 31 is the x of 1 plus the 30 given, which shows that the image's own fields were
    // read.
    EXPECT_EQ(readImage->x2, 31);
}

} // namespace
