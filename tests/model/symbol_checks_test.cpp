// Definitions that would contain themselves or draw without bound are refused; bounds are kept.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>

#include "drawing_fixture.h"
#include "manager_test_util.h"
#include "model/document_sections.h"
#include "model/model_factories.h"
#include "model/registry.h"
#include "model/stream.h"
#include "model/symbol.h"
#include "symbol_fixture.h"
#include "test_util.h"

namespace {

// A plain box that counts how often it was measured.
struct TMeasuredBox : TData
{
    TMeasuredBox(int x, int y, int w, int h)
    {
        x1 = x;
        y1 = y;
        x2 = x + w;
        y2 = y + h;
    }
    void GetBounds(TRect* out, int mode) const override
    {
        ++measured;
        TData::GetBounds(out, mode);
    }
    static inline long measured = 0;
};

class SymbolChecks : public SymbolFixture
{
protected:
    // A definition of one box and, for each name, instances of that symbol.
    static TDataGroupSymbol* Definition(TDataManager* manager, const wxString& name,
                                        const std::vector<wxString>& uses = {}, int copies = 1)
    {
        auto* definition = new TDataGroupSymbol();
        definition->SetName(name);
        definition->x2 = definition->y2 = 10;
        definition->Add(MakeBox(0, 0, 10, 10));
        for (const wxString& used : uses)
            for (int i = 0; i < copies; ++i)
                definition->Add(new TDataSymbol(manager, i, i, used));
        return definition;
    }

    // A definition of one box that counts how often it was measured.
    static TDataGroupSymbol* MeasuredDefinition(const wxString& name)
    {
        auto* definition = new TDataGroupSymbol();
        definition->SetName(name);
        definition->x2 = definition->y2 = 10;
        definition->Add(new TMeasuredBox(0, 0, 10, 10));
        return definition;
    }

    // A document file of these definitions and objects, written as the document is.
    static std::string DocumentBytes(const std::vector<TDataGroupSymbol*>& definitions,
                                     const std::vector<TData*>& objects)
    {
        return WrittenBytes([&](DStreamOut& out) {
            WriteSection(out, kSymbolsSectionName);
            out.WriteInt(0).PutChar(' ').WriteInt(static_cast<int>(definitions.size())).PutChar('\n');
            for (const TDataGroupSymbol* definition : definitions)
                definition->Write(out);
            WriteSection(out, kDataVersionSectionName);
            out.WriteInt(0).PutChar(' ').WriteInt(DOCUMENT_VERSION).PutChar('\n');
            WriteSection(out, kDataSectionName);
            out.WriteInt(static_cast<int>(objects.size())).PutChar('\n');
            for (const TData* object : objects)
                object->Write(out);
        });
    }

    static void DeleteAll(const std::vector<TDataGroupSymbol*>& definitions,
                          const std::vector<TData*>& objects)
    {
        for (TDataGroupSymbol* definition : definitions)
            delete definition;
        for (TData* object : objects)
            delete object;
    }

    // What the first paint does: the bounds of every object, then a draw into a small bitmap.
    static void Paint(TDataManager& manager)
    {
        wxBitmap bitmap(64, 64, 24);
        wxMemoryDC memory(bitmap);
        wxGCDC dc(memory);
        for (int i = 0; i < manager.GetCount(); ++i) {
            TRect bounds;
            manager.GetObject(i)->GetBounds(&bounds, BOUNDS_ROTATED_WIDE);
            manager.GetObject(i)->Draw(&dc, DRAW_NORMAL, 0, nullptr);
        }
    }
};

// "A" holds a nested definition, and in it a plain group, holding an instance of "A".
TDataGroupSymbol* SelfThroughNestedDefinition(TDataManager* manager)
{
    auto* outer = new TDataGroupSymbol();
    outer->SetName("A");
    outer->x2 = outer->y2 = 10;
    outer->Add(MakeBox(0, 0, 10, 10));
    auto* nested = new TDataGroupSymbol();
    nested->SetName("Nested");
    auto* group = new TDataGroup();
    group->Add(new TDataSymbol(manager, 0, 0, "A"));
    group->Add(new TDataSymbol(manager, 5, 5, "A"));
    nested->Add(group);
    outer->Add(nested);
    return outer;
}

TEST_F(SymbolChecks, InstancesInNestedDefinitionsCountForTheCycleCheck)
{
    Document doc;
    std::unique_ptr<TDataGroupSymbol> self(SelfThroughNestedDefinition(doc.manager.get()));
    EXPECT_EQ(self->CountInstances("A"), 2);
    wxString reason;
    EXPECT_FALSE(doc.manager->AddSymbol(self.get(), &reason));
    EXPECT_NE(reason.Find("\"A\""), wxNOT_FOUND) << reason;
    EXPECT_EQ(doc.manager->GetSymbolCount(), 0);
}

TEST_F(SymbolChecks, ACycleInAFileIsLeftOutAndTheRestIsRead)
{
    TDataManager maker;
    const std::vector<TDataGroupSymbol*> definitions = {SelfThroughNestedDefinition(&maker),
                                                        Definition(&maker, "B")};
    const std::vector<TData*> objects = {new TDataSymbol(&maker, 20, 20, "A"),
                                         new TDataSymbol(&maker, 40, 40, "B"), MakeBox(60, 60, 5, 5)};
    const std::string bytes = DocumentBytes(definitions, objects);
    DeleteAll(definitions, objects);

    Document doc;
    MemoryIn in(bytes);
    EXPECT_EQ(doc.manager->ReadDocument(in), 3) << "every object is read";
    ASSERT_EQ(doc.manager->GetSymbolCount(), 1);
    EXPECT_EQ(doc.manager->GetSymbol(0)->GetName(), "B");
    ASSERT_EQ(doc.manager->GetReadMessages().size(), 1u);
    EXPECT_NE(doc.manager->GetReadMessages()[0].Find("\"A\""), wxNOT_FOUND);
    Paint(*doc.manager); // the instance of the refused definition draws its outline
}

// Twelve levels, each holding eight instances of the next: 8^12 drawn objects from a few kilobytes.
TEST_F(SymbolChecks, DefinitionsDrawingTooMuchAreRefusedAndPaintingStaysQuick)
{
    TDataManager maker;
    std::vector<TDataGroupSymbol*> definitions;
    for (int level = 0; level <= 12; ++level) {
        const wxString name = wxString::Format("S%d", level);
        definitions.push_back(level == 12
                                  ? Definition(&maker, name)
                                  : Definition(&maker, name, {wxString::Format("S%d", level + 1)}, 8));
    }
    const std::vector<TData*> objects = {new TDataSymbol(&maker, 0, 0, "S0"),
                                         new TDataSymbol(&maker, 0, 0, "S9")};
    const std::string bytes = DocumentBytes(definitions, objects);
    DeleteAll(definitions, objects);

    const double start = ProcessorSeconds();
    Document doc;
    MemoryIn in(bytes);
    EXPECT_EQ(doc.manager->ReadDocument(in), 2);
    Paint(*doc.manager);
    const double seconds = ProcessorSeconds() - start;

    // S5 would draw 1 + 8 + ... + 8^7 objects, beyond the bound: it is left out, and the levels
    // above it draw its instances as outlines.
    EXPECT_EQ(doc.manager->GetSymbolCount(), 12);
    EXPECT_EQ(doc.manager->FindSymbol("S5"), nullptr);
    EXPECT_NE(doc.manager->FindSymbol("S4"), nullptr);
    EXPECT_NE(doc.manager->FindSymbol("S6"), nullptr);
    ASSERT_EQ(doc.manager->GetReadMessages().size(), 1u);
    EXPECT_NE(doc.manager->GetReadMessages()[0].Find("\"S5\""), wxNOT_FOUND);
    // S4 draws its box and eight outlines, each level above it a box and eight of the next; S9
    // draws 1 + 8 + 64 + 512 boxes.
    EXPECT_EQ(doc.manager->CountDrawnObjects(), uint64_t(1 + 8 * (1 + 8 * (1 + 8 * (1 + 8 * 9)))) + 585);
    EXPECT_LT(seconds, 5.0 * kSanitizerSlowdown) << "reading and the first paint of a refused chain";

    // Adding one by hand is refused the same way.
    wxString reason;
    std::unique_ptr<TDataGroupSymbol> wide(Definition(doc.manager.get(), "Wide", {"S6"}, 8));
    EXPECT_FALSE(doc.manager->AddSymbol(wide.get(), &reason));
    EXPECT_NE(reason.Find("1000000"), wxNOT_FOUND) << reason;
}

TEST_F(SymbolChecks, BoundsAreMeasuredOnceUntilADefinitionChanges)
{
    Document doc;
    // Nine levels of four instances: 349,525 boxes, one of which is measured.
    auto* leaf = MeasuredDefinition("L10");
    auto* box = static_cast<TMeasuredBox*>(leaf->GetChild(0));
    ASSERT_TRUE(doc.manager->AddSymbol(leaf));
    for (int level = 9; level >= 1; --level)
        ASSERT_TRUE(doc.manager->AddSymbol(Definition(doc.manager.get(), wxString::Format("L%d", level),
                                                      {wxString::Format("L%d", level + 1)}, 4)));
    auto* instance = new TDataSymbol(doc.manager.get(), 100, 100, "L1");
    doc.manager->AddObject(instance, NOTIFY_ADDED, false, false);
    EXPECT_EQ(doc.manager->CountDrawnObjects(), (uint64_t(1) << 20) / 3);

    TMeasuredBox::measured = 0;
    TRect first, second;
    instance->GetBounds(&first, BOUNDS_ROTATED_WIDE);
    instance->GetBounds(&second, BOUNDS_ROTATED_WIDE);
    EXPECT_EQ(TMeasuredBox::measured, 1) << "the leaf definition is measured once, not once per use";
    EXPECT_EQ(first.x1, second.x1);
    EXPECT_EQ(first.x2, second.x2);

    // The leaf grows in place; once the users are told, the bounds follow.
    box->x2 = 400;
    doc.manager->UpdateSymbolUsers("L10");
    TRect grown;
    instance->GetBounds(&grown, BOUNDS_ROTATED_WIDE);
    EXPECT_GE(grown.x2, first.x2 + 390);
}

// Past the depth guard an instance draws as its outline, so what a definition measures depends on
// the depth it is measured at. It is kept for that depth: the uses of a chain deeper than the guard
// measure each level once, not once for each use.
TEST_F(SymbolChecks, DefinitionsNestedPastTheDepthGuardAreMeasuredOnceADepth)
{
    Document doc;
    const int levels = kMaxSymbolDepth + 8;
    // Each level a measured box and, above the last, an instance of the next.
    for (int level = levels; level >= 1; --level) {
        auto* definition = MeasuredDefinition(wxString::Format("L%d", level));
        if (level < levels)
            definition->Add(new TDataSymbol(doc.manager.get(), 0, 0, wxString::Format("L%d", level + 1)));
        ASSERT_TRUE(doc.manager->AddSymbol(definition));
    }
    const int uses = 200;
    std::vector<TDataSymbol*> instances;
    for (int i = 0; i < uses; ++i) {
        instances.push_back(new TDataSymbol(doc.manager.get(), 100 + i, 100, "L1"));
        doc.manager->AddObject(instances.back(), NOTIFY_ADDED, false, false);
    }
    // Each use draws the boxes of the levels within the guard and the outline of the next.
    EXPECT_EQ(doc.manager->CountDrawnObjects(), uint64_t(uses) * (kMaxSymbolDepth + 1));

    TDataGroupSymbol::NoteChange();
    TMeasuredBox::measured = 0;
    std::vector<TRect> bounds(uses);
    for (int i = 0; i < uses; ++i)
        instances[i]->GetBounds(&bounds[i], BOUNDS_ROTATED_WIDE);
    EXPECT_EQ(TMeasuredBox::measured, kMaxSymbolDepth) << "each level within the guard measured once";
    EXPECT_EQ(bounds.front().x2 - bounds.front().x1, bounds.back().x2 - bounds.back().x1);
    EXPECT_EQ(bounds.back().x1 - bounds.front().x1, uses - 1);
    EXPECT_EQ(doc.manager->CountDrawnObjects(), uint64_t(uses) * (kMaxSymbolDepth + 1));
}

TEST_F(SymbolChecks, ManyDefinitionsAreCheckedInLinearTime)
{
    // Each definition uses the one before it: 20,000 definitions, one chain.
    TDataManager maker;
    std::vector<TDataGroupSymbol*> definitions;
    const int count = 20000;
    for (int i = 0; i < count; ++i)
        definitions.push_back(
            i == 0 ? Definition(&maker, "D0")
                   : Definition(&maker, wxString::Format("D%d", i), {wxString::Format("D%d", i - 1)}));
    const std::string bytes = DocumentBytes(definitions, {});
    DeleteAll(definitions, {});

    const double start = ProcessorSeconds();
    Document doc;
    MemoryIn in(bytes);
    doc.manager->ReadDocument(in);
    const double seconds = ProcessorSeconds() - start;
    EXPECT_EQ(doc.manager->GetSymbolCount(), count);
    EXPECT_TRUE(doc.manager->GetReadMessages().empty());
    EXPECT_LT(seconds, 10.0 * kSanitizerSlowdown) << "checked once, not once per definition";
}

} // namespace
