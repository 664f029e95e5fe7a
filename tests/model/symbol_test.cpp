/*
 * Tests symbol definitions (TDataGroupSymbol) and their instances (TDataSymbol) as a TDataManager
 * keeps them: placing, turning, drawing, exploding, refusing cycles, sorting by use, writing and
 * reading records, and refitting users when a definition changes. The helpers build a one-box
 * definition or a definition holding one instance of another name, draw an object onto a white
 * bitmap, and probe pixels by colour. Most tests work on a Document, whose manager, observer and
 * undo stack the assertions read. Tests that read records register the factories themselves before
 * calling ReadObject.
 */
#include <gtest/gtest.h>

#include <memory>

#include <wx/bitmap.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "base/command_ids.h"
#include "manager_test_util.h"
#include "model/data_string.h"
#include "model/model_factories.h"
#include "model/registry.h"
#include "model/symbol.h"
#include "test_util.h"

namespace {

// A definition of one member box (0, 0, width, height) at its origin.
TDataGroupSymbol* MakeDefinition(const wxString& name, int width = 20, int height = 10)
{
    auto* definition = new TDataGroupSymbol();
    definition->SetName(name);
    // The definition's extent is set by hand to match its member; an instance takes its width and
    // height from it, as the first test checks with 20 by 10.
    definition->x2 = width;
    definition->y2 = height;
    TData* box = MakeBox(0, 0, width, height);
    box->SetColour(DATA_COLOUR_LINE, *wxRED);
    box->SetColour(DATA_COLOUR_BACKGROUND, *wxRED);
    // The member is marked to draw no cross; the round-trip test expects the flag to survive
    // reading, and the explode test expects pieces to lose it.
    box->SetFlag(DATA_NO_CROSS, true);
    definition->Add(box);
    return definition;
}

// A definition whose one member is an instance of another symbol.
TDataGroupSymbol* MakeUser(TDataManager* manager, const wxString& name, const wxString& used)
{
    auto* definition = new TDataGroupSymbol();
    definition->SetName(name);
    // The extent is 10 by 10 whatever the used symbol measures, and the named symbol need not
    // exist yet, so the cycle tests can name any definition.
    definition->x2 = definition->y2 = 10;
    definition->Add(new TDataSymbol(manager, 0, 0, used));
    return definition;
}

// Draws on a 200 by 200 white bitmap, so object coordinates are pixel coordinates; the memory DC's
// scope closes before ConvertToImage so the bitmap is no longer selected into it.
wxImage DrawOnBitmap(TData& object)
{
    wxBitmap bitmap(200, 200, 24);
    {
        wxMemoryDC memory(bitmap);
        memory.SetBackground(*wxWHITE_BRUSH);
        memory.Clear();
        // CreateGCDC trips the undefined-behaviour sanitizer on a memory DC (its window-DC test
        // casts first); the context is the same cairo one.
        wxGCDC dc(memory);
        EXPECT_TRUE(object.Draw(&dc, DRAW_NORMAL, 0, nullptr));
    }
    return bitmap.ConvertToImage();
}

bool IsRed(const wxImage& image, int x, int y)
{
    // Loose thresholds: a pixel counts as red when red is high and green and blue are low, so a
    // lightly blended pixel still passes.
    return image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 60 && image.GetBlue(x, y) < 60;
}

bool IsWhite(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) > 240 && image.GetGreen(x, y) > 240 && image.GetBlue(x, y) > 240;
}

std::vector<wxString> SymbolOrder(const TDataManager& manager)
{
    // Names in the manager's index order, which is what the sorting tests compare.
    std::vector<wxString> names;
    for (int i = 0; i < manager.GetSymbolCount(); ++i)
        names.push_back(manager.GetSymbol(i)->GetName());
    return names;
}

} // namespace

TEST(Symbol, AnInstanceIsPlacedRotatedDrawnAndExploded)
{
    Document doc;
    doc.manager->AddSymbol(MakeDefinition("Box"));
    auto* instance = new TDataSymbol(doc.manager.get(), 50, 50, "Box");
    EXPECT_EQ(instance->GetWidth(), 20);
    EXPECT_EQ(instance->GetHeight(), 10);
    doc.manager->AddObject(instance, NOTIFY_ADDED, true, true);
    // Its reference point, then its width and height, as every object answers.
    TRect originSize;
    // With BOUNDS_ORIGIN_SIZE, x2 and y2 hold width and height, not the far corner.
    instance->GetBounds(&originSize, BOUNDS_ORIGIN_SIZE);
    EXPECT_EQ(wxRect(originSize.x1, originSize.y1, originSize.x2, originSize.y2), wxRect(50, 50, 20, 10));

    // Unturned, the instance covers x 50 to 70 and y 50 to 60: (60, 55) lies inside, (45, 45) left
    // of and above it, (55, 40) above it.
    wxImage image = DrawOnBitmap(*instance);
    EXPECT_TRUE(IsRed(image, 60, 55));
    EXPECT_TRUE(IsWhite(image, 45, 45));
    EXPECT_TRUE(IsWhite(image, 55, 40));

    // Turned by 90 degrees about its reference point (its top-left corner here).
    instance->angle = 90;
    image = DrawOnBitmap(*instance);
    EXPECT_TRUE(IsRed(image, 55, 40));
    EXPECT_TRUE(IsWhite(image, 60, 55));
    // Turned by 90 degrees about (50, 50), the 20 wide side runs upward to y 30 and the 10 high
    // side runs right to x 60, so (55, 40) is now covered and (60, 55) is not.
    TRect bounds;
    instance->GetBounds(&bounds, BOUNDS_RECT);
    EXPECT_EQ(bounds.x1, 50);
    EXPECT_EQ(bounds.y1, 30);
    EXPECT_EQ(bounds.x2, 60);
    EXPECT_EQ(bounds.y2, 50);

    // Exploding gives pieces turned with the instance about its reference point: the box, turned
    // about its own corner, stays there and takes the angle, covering what the instance covered.
    doc.observer.edit = [](TData*, int) { return ID_EXPLODE; };
    // The observer's edit callback answers ID_EXPLODE; EditObject returning true means the
    // document changed and an undo step was recorded.
    ASSERT_TRUE(doc.manager->EditObject(instance, &doc.observer, ID_EXPLODE));
    ASSERT_EQ(doc.manager->GetCount(), 1);
    TData* piece = doc.manager->GetObject(0);
    EXPECT_FALSE(piece->IsKindOf(KIND_DATA_SYMBOL));
    EXPECT_EQ(piece->x1, 50);
    EXPECT_EQ(piece->y1, 50);
    EXPECT_EQ(piece->GetWidth(), 20);
    EXPECT_EQ(piece->angle, 90);
    EXPECT_TRUE(piece->HitTest(55, 40));
    EXPECT_FALSE(piece->HitTest(60, 55));
    EXPECT_FALSE(piece->TestFlag(DATA_NO_CROSS));
    // Undo puts back the very instance object, not a copy; redo explodes it again into a turned
    // piece.
    ASSERT_TRUE(doc.manager->UndoLast());
    EXPECT_EQ(doc.manager->GetObject(0), instance);
    ASSERT_TRUE(doc.manager->RedoNext());
    EXPECT_EQ(doc.manager->GetObject(0)->angle, 90);
}

TEST(Symbol, ExplodingWhatHasNoPiecesChangesNothing)
{
    Document doc;
    TData* box = MakeBox(0, 0, 5, 5);
    auto* orphan = new TDataSymbol(doc.manager.get(), 10, 10, "Missing");
    doc.manager->AddObject(box, NOTIFY_ADDED, false, false);
    doc.manager->AddObject(orphan, NOTIFY_ADDED, false, false);
    doc.observer.edit = [](TData*, int) { return ID_EXPLODE; };
    // A plain box has no pieces and the orphan names a definition that is missing, so neither call
    // changes the document or records an undo step.
    EXPECT_FALSE(doc.manager->EditObject(box, &doc.observer, ID_EXPLODE));
    EXPECT_FALSE(doc.manager->EditObject(Selection({box, orphan}).get(), &doc.observer, ID_EXPLODE));
    EXPECT_EQ(doc.manager->GetCount(), 2);
    EXPECT_EQ(doc.stack.GetUndoCount(), 0);

    // In a selection only the instances that gave pieces leave the document.
    doc.manager->AddSymbol(MakeDefinition("Box"));
    auto* instance = new TDataSymbol(doc.manager.get(), 30, 30, "Box");
    doc.manager->AddObject(instance, NOTIFY_ADDED, false, false);
    EXPECT_TRUE(doc.manager->EditObject(Selection({box, instance}).get(), &doc.observer, ID_EXPLODE));
    // Box, orphan and instance were three objects; the instance leaves and its single piece
    // arrives, so the count stays 3 while box keeps index 0.
    EXPECT_EQ(doc.manager->GetCount(), 3);
    EXPECT_EQ(doc.manager->GetObject(0), box);
    EXPECT_FALSE(doc.manager->Contains(instance));
}

TEST(Symbol, AnInstanceWithoutDefinitionDrawsItsOutline)
{
    Document doc;
    doc.manager->AddSymbol(MakeDefinition("Box", 60, 40));
    auto* instance = new TDataSymbol(doc.manager.get(), 20, 20, "Box");
    doc.manager->AddObject(instance, NOTIFY_ADDED, false, false);
    // The 60 by 40 instance at (20, 20) covers x 20 to 80 and y 20 to 60, so (50, 50) is filled
    // red while the definition exists.
    EXPECT_TRUE(IsRed(DrawOnBitmap(*instance), 50, 50));
    doc.manager->DeleteAllSymbols();
    instance->SetColour(DATA_COLOUR_LINE, *wxBLACK);
    const wxImage outline = DrawOnBitmap(*instance);
    // With every definition gone the instance keeps its extent and draws only its outline in its
    // own line colour: x 20 is its left edge, and the middle is no longer red.
    EXPECT_FALSE(IsWhite(outline, 20, 40)) << "the left edge of the outline";
    EXPECT_FALSE(IsRed(outline, 50, 50));
}

TEST(Symbol, RefitKeepsTheReferencePoint)
{
    TDataManager manager;
    TDataGroupSymbol* definition = MakeDefinition("Mark");
    manager.AddSymbol(definition);
    TDataSymbol instance(&manager, 100, 100, "Mark");
    EXPECT_EQ(instance.x1, 100);
    definition->SetReference(10, 5);
    // After the reference becomes (10, 5), the change message refits the instance so its reference
    // point stays at (100, 100): x1 = 100 - 10 = 90, y1 = 100 - 5 = 95.
    instance.HandleMessage(MSG_SYMBOL_CHANGED, 0, 0, nullptr);
    EXPECT_EQ(instance.x1, 90);
    EXPECT_EQ(instance.y1, 95);
    EXPECT_EQ(instance.GetPivot(), wxPoint(100, 100));

    // Names are exact: no definition for another case, no match for an unnamed instance.
    EXPECT_EQ(manager.FindSymbol("mark"), nullptr);
    EXPECT_EQ(manager.FindSymbol("Mark"), definition);
    TDataSymbol unnamed;
    // An empty name matches nothing, and a definition refuses to take one.
    EXPECT_FALSE(unnamed.HasName(""));
    EXPECT_FALSE(definition->SetName(""));
    // A renamed definition is found by its new name at once.
    definition->SetName("Sign");
    EXPECT_EQ(manager.FindSymbol("Mark"), nullptr);
    EXPECT_EQ(manager.FindSymbol("Sign"), definition);
}

TEST(Symbol, ADefinitionCannotContainItself)
{
    Document doc;
    // Refused definitions stay with the test in unique_ptr so they are freed; accepted ones are
    // passed as raw pointers.
    std::unique_ptr<TDataGroupSymbol> self(MakeUser(doc.manager.get(), "Self", "Self"));
    EXPECT_FALSE(doc.manager->AddSymbol(self.get()));
    // A may use B before B exists; only B using A back closes a cycle and is refused.
    EXPECT_TRUE(doc.manager->AddSymbol(MakeUser(doc.manager.get(), "A", "B")));
    std::unique_ptr<TDataGroupSymbol> b(MakeUser(doc.manager.get(), "B", "A"));
    EXPECT_FALSE(doc.manager->AddSymbol(b.get()));
    EXPECT_TRUE(doc.manager->AddSymbol(MakeUser(doc.manager.get(), "B", "C")));
    EXPECT_EQ(doc.manager->GetSymbolCount(), 2);

    // Renaming C to A would make A use itself through B.
    EXPECT_EQ(doc.manager->ApplySymbolRename("C", "A"), 0);
    EXPECT_EQ(doc.manager->GetSymbol(1)->CountInstances("C"), 1);
    EXPECT_EQ(doc.manager->ApplySymbolRename("B", "Beta"), 1);
    ASSERT_NE(doc.manager->FindSymbol("Beta"), nullptr);
    // After the rename, A uses Beta, so Beta is placed before A.
    EXPECT_EQ(SymbolOrder(*doc.manager), (std::vector<wxString>{"Beta", "A"})) << "sorted by use";
    EXPECT_EQ(doc.manager->FindSymbol("A")->CountInstances("Beta"), 1);
    EXPECT_EQ(doc.observer.notices.back().second, NOTIFY_SYMBOL_RENAMED);
}

TEST(Symbol, ACycleReadFromAFileIsRefused)
{
    RegisterModelFactories();
    TDataSymbol::Register();
    TDataManager maker;
    std::unique_ptr<TDataGroupSymbol> a(MakeUser(&maker, "A", "B"));
    std::unique_ptr<TDataGroupSymbol> b(MakeUser(&maker, "B", "A"));
    const std::string bytes = WrittenBytes([&](DStreamOut& out) {
        a->Write(out);
        b->Write(out);
    });
    MemoryIn in(bytes);
    // Reading does not check for cycles: both records come back, each naming the other.
    std::unique_ptr<TStreamable> first(ReadObject(in));
    std::unique_ptr<TStreamable> second(ReadObject(in));
    auto* readA = dynamic_cast<TDataGroupSymbol*>(first.get());
    auto* readB = dynamic_cast<TDataGroupSymbol*>(second.get());
    ASSERT_NE(readA, nullptr);
    ASSERT_NE(readB, nullptr);
    EXPECT_EQ(readA->GetName(), "A");
    EXPECT_EQ(readB->CountInstances("A"), 1);

    Document doc;
    EXPECT_TRUE(doc.manager->AddSymbol(readA));
    // Released only once the manager has accepted readA; readB is refused and stays owned by
    // second.
    first.release();
    EXPECT_FALSE(doc.manager->AddSymbol(readB)) << "B would contain itself through A";
    auto* instance = new TDataSymbol(doc.manager.get(), 0, 0, "A");
    doc.manager->AddObject(instance, NOTIFY_ADDED, false, false);
    // Drawing an instance of A, whose B is now missing, must still return; the result is not
    // checked.
    DrawOnBitmap(*instance);
    EXPECT_TRUE(doc.manager->SortSymbols());
}

// A cycle made behind the manager's back (a name changed directly) stops at the depth guard.
TEST(Symbol, DrawBoundsAndExplodeStopOnACycle)
{
    Document doc;
    TDataGroupSymbol* a = MakeUser(doc.manager.get(), "A", "B");
    TDataGroupSymbol* b = MakeUser(doc.manager.get(), "B", "X");
    ASSERT_TRUE(doc.manager->AddSymbol(a));
    ASSERT_TRUE(doc.manager->AddSymbol(b));
    // Renaming the member directly closes the cycle A to B to A without the manager's checks.
    static_cast<TDataSymbol*>(b->GetChild(0))->SetName("A");
    auto* instance = new TDataSymbol(doc.manager.get(), 10, 10, "A");
    doc.manager->AddObject(instance, NOTIFY_ADDED, false, false);
    DrawOnBitmap(*instance);
    instance->angle = 30;
    TRect bounds;
    instance->GetBounds(&bounds, BOUNDS_ROTATED_WIDE);
    TDataGroup pieces;
    // Explode still ends on the cycle and yields one piece, which the test frees itself.
    EXPECT_EQ(instance->Explode(&pieces), 1);
    pieces.DeleteAll();
    EXPECT_TRUE(doc.manager->SortSymbols());
    EXPECT_EQ(doc.manager->UpdateSymbolUsers("A"), 1);
}

TEST(Symbol, SortingPutsEveryDefinitionAfterThoseItUses)
{
    struct Case
    {
        std::vector<std::pair<wxString, wxString>> definitions; // name, used name
        std::vector<wxString> expected;
    };
    const Case cases[] = {
        {{{"A", "B"}, {"B", ""}}, {"B", "A"}},
        {{{"B", ""}, {"A", "B"}}, {"B", "A"}},
        {{{"A", "B"}, {"B", "C"}, {"C", ""}}, {"C", "B", "A"}},
        // One pass over the list would leave A before D here.
        {{{"A", "D"}, {"B", "A"}, {"C", "B"}, {"D", ""}}, {"D", "A", "B", "C"}},
        {{{"C", "B"}, {"B", "A"}, {"A", ""}, {"E", ""}}, {"A", "B", "C", "E"}},
    };
    for (const Case& test : cases) {
        TDataManager manager;
        // Add from the end so that no definition is refused while its user is missing.
        for (const auto& [name, used] : test.definitions) {
            TDataGroupSymbol* definition =
                used.empty() ? MakeDefinition(name) : MakeUser(&manager, name, used);
            ASSERT_TRUE(manager.AddSymbol(definition));
        }
        // The call returns true even for the second case, whose list is already in order; only the
        // empty manager below returns false.
        EXPECT_TRUE(manager.SortSymbols());
        EXPECT_EQ(SymbolOrder(manager), test.expected);
    }
    TDataManager empty;
    EXPECT_FALSE(empty.SortSymbols());
}

TEST(Symbol, RecordsRoundTrip)
{
    RegisterModelFactories();
    // Plain boxes stand for the drawing objects, which have factories of their own.
    RegisterFactory(KIND_DATA, [](TClient*, const wchar_t*) -> TStreamable* { return new TData(); });
    TDataSymbol::Register();
    TDataManager manager;
    std::unique_ptr<TDataGroupSymbol> definition(MakeDefinition("Door", 30, 12));
    definition->SetReference(3, 4);
    TDataSymbol instance(nullptr, 0, 0, "Door");
    instance.SetReference(3, 4);
    instance.x1 = 7;
    instance.y1 = 8;
    instance.x2 = 37;
    instance.y2 = 20;
    const std::string bytes = WrittenBytes([&](DStreamOut& out) {
        definition->Write(out);
        instance.Write(out);
    });
    // A record starts with its class name and version number, then a tab and its first field.
    EXPECT_EQ(bytes.rfind("TDataGroupSymbol 1 \tTString", 0), 0u) << bytes;

    MemoryIn in(bytes);
    std::unique_ptr<TStreamable> readDefinition(ReadObject(in));
    std::unique_ptr<TStreamable> readInstance(ReadObject(in));
    auto* d = dynamic_cast<TDataGroupSymbol*>(readDefinition.get());
    auto* s = dynamic_cast<TDataSymbol*>(readInstance.get());
    ASSERT_NE(d, nullptr);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(d->GetCount(), 1);
    EXPECT_TRUE(d->GetChild(0)->TestFlag(DATA_NO_CROSS));
    int rx = 0, ry = 0;
    d->GetReference(rx, ry);
    EXPECT_EQ(wxPoint(rx, ry), wxPoint(3, 4));
    EXPECT_EQ(s->GetName(), "Door");
    EXPECT_EQ(s->x1, 7);
    // The pivot is the corner plus the reference: (7 + 3, 8 + 4) = (10, 12).
    EXPECT_EQ(s->GetPivot(), wxPoint(10, 12));

    // A definition record of version 0 marks its members as drawing no cross.
    std::string old = bytes.substr(0, bytes.find("TDataSymbol 1"));
    // 18 is the length of "TDataGroupSymbol 1", so only its version digit changes to 0.
    old.replace(old.find("TDataGroupSymbol 1"), 18, "TDataGroupSymbol 0");
    MemoryIn oldIn(old);
    std::unique_ptr<TStreamable> oldDefinition(ReadObject(oldIn));
    auto* o = dynamic_cast<TDataGroupSymbol*>(oldDefinition.get());
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->GetCount(), 1);
    EXPECT_TRUE(o->GetChild(0)->TestFlag(DATA_NO_CROSS));
}

TEST(Symbol, UpdateUsersRefitsNestedDefinitionsFirst)
{
    Document doc;
    TDataGroupSymbol* inner = MakeDefinition("Inner", 10, 10);
    doc.manager->AddSymbol(inner);
    TDataGroupSymbol* outer = MakeUser(doc.manager.get(), "Outer", "Inner");
    doc.manager->AddSymbol(outer);
    auto* instance = new TDataSymbol(doc.manager.get(), 0, 0, "Outer");
    doc.manager->AddObject(instance, NOTIFY_ADDED, false, false);
    // The inner drawing grows: the outer definition and its instance follow.
    inner->GetChild(0)->x2 = 40;
    inner->x2 = 40;
    // Returns 1 here; the outer definition is refitted first, so the outer instance picks up the
    // new width of 40.
    EXPECT_EQ(doc.manager->UpdateSymbolUsers("Inner"), 1);
    EXPECT_EQ(outer->GetWidth(), 40);
    EXPECT_EQ(instance->GetWidth(), 40);
    // The last notice the observer got is the instance's after-change notice.
    EXPECT_EQ(doc.observer.notices.back(),
              std::make_pair(static_cast<TData*>(instance), int(NOTIFY_AFTER_CHANGE)));

    // A TDataString keeps the text it was built with and reports its own kind.
    TDataString names("old");
    EXPECT_EQ(names.GetText(), "old");
    EXPECT_TRUE(names.IsKindOf(KIND_DATA_STRING));
}
