// Deleting, renaming and importing symbols through their questions, with undo and redo.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/choicdlg.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include "drawing_fixture.h"
#include "manager_test_util.h"
#include "modal_script.h"
#include "model/document_sections.h"
#include "model/model_factories.h"
#include "model/registry.h"
#include "model/stream.h"
#include "model/symbol.h"
#include "symbol_fixture.h"
#include "test_util.h"

namespace {

// Helpers build definitions, write them out as symbol-file bytes, list the manager's definitions,
// and script the modal dialogs that the symbol commands open. Each script step is picked by the
// dialog's class.
class SymbolCommands : public SymbolFixture
{
protected:
    // A definition of `boxes` boxes and, for each name, one instance of that symbol.
    static TDataGroupSymbol* Definition(TDataManager* manager, const wxString& name, int boxes = 1,
                                        const std::vector<wxString>& uses = {})
    {
        // The member count that Listing reports is boxes plus one for each used name. For example,
        // Definition(&m, "A", 2) lists as "A:2", and Definition(&m, "B", 1, {"A"}) lists as "B:2".
        auto* definition = new TDataGroupSymbol();
        definition->SetName(name);
        definition->x2 = definition->y2 = 10;
        for (int i = 0; i < boxes; ++i)
            definition->Add(MakeBox(i, i, 10, 10));
        for (const wxString& used : uses)
            definition->Add(new TDataSymbol(manager, 0, 0, used));
        return definition;
    }

    // A file holding these definitions in its symbols section; the definitions are deleted.
    static std::string SymbolFile(const std::vector<TDataGroupSymbol*>& definitions)
    {
        // The layout is the symbols section header, a line holding 0, a space and the definition
        // count, and then each definition in turn.
        const std::string bytes = WrittenBytes([&](DStreamOut& out) {
            WriteSection(out, kSymbolsSectionName);
            out.WriteInt(0).PutChar(' ').WriteInt(static_cast<int>(definitions.size())).PutChar('\n');
            for (const TDataGroupSymbol* definition : definitions)
                definition->Write(out);
        });
        // The bytes are already complete here, so the definitions can be deleted. Callers pass
        // freshly made definitions and must not touch them after this call.
        for (TDataGroupSymbol* definition : definitions)
            delete definition;
        return bytes;
    }

    // name:member count of every definition, in list order.
    static std::vector<std::string> Listing(const TDataManager& manager)
    {
        // Each entry has the form "name:count", for example "A:2", and entries appear in the
        // manager's list order. Tests compare whole vectors, so both order and member counts are
        // checked.
        std::vector<std::string> out;
        for (int i = 0; i < manager.GetSymbolCount(); ++i)
            out.push_back(wxString(manager.GetSymbol(i)->GetName()).ToStdString() + ":" +
                          std::to_string(manager.GetSymbol(i)->GetCount()));
        return out;
    }

    // A single-choice dialog is the symbol list, a text entry dialog asks for a name, and a
    // message dialog asks a question or reports a refusal.
    static ModalScript::Match Choice() { return ModalScript::Is<wxSingleChoiceDialog>(); }
    static ModalScript::Match TextEntry() { return ModalScript::Is<wxTextEntryDialog>(); }
    static ModalScript::Match Box() { return ModalScript::Is<wxMessageDialog>(); }

    // Chooses the entry of that name in the symbol list.
    static ModalScript::Run Choose(const wxString& name)
    {
        // The name is captured by value, because the script runs after this helper has returned.
        return [name](wxDialog* dialog) {
            auto* choice = static_cast<wxSingleChoiceDialog*>(dialog);
            auto* list = FindChild<wxListBox>(dialog);
            // A failed ASSERT inside this lambda returns from the lambda only, not from the test,
            // so OK is then not pressed.
            ASSERT_NE(list, nullptr);
            // The true argument makes the search case-sensitive, so only an entry spelt exactly
            // like the name is selected.
            const int index = list->FindString(name, true);
            ASSERT_NE(index, wxNOT_FOUND) << name;
            choice->SetSelection(index);
            EXPECT_TRUE(PressButton(choice, wxID_OK));
        };
    }
    static ModalScript::Run Type(const wxString& text)
    {
        return [text](wxDialog* dialog) {
            static_cast<wxTextEntryDialog*>(dialog)->SetValue(text);
            EXPECT_TRUE(PressButton(dialog, wxID_OK));
        };
    }
};

TEST_F(SymbolCommands, DeleteAndRenameAskTheirQuestionsAndUndoBothWays)
{
    Document doc;
    TDataManager& manager = *doc.manager;
    {
        ModalScript script;
        script.Answer(wxID_OK, Box());
        EXPECT_EQ(manager.ChooseSymbol(), nullptr);
        // A single message box is shown and no symbol is returned. seen[1] holds the box's text.
        ASSERT_EQ(script.Count(), 2);
        EXPECT_EQ(script.seen[1],
                  "There is no symbol available.\nYou must first create or import symbols.\nGo "
                  "to the menu 'Symbols' to do so.");
    }
    ASSERT_TRUE(manager.AddSymbol(Definition(&manager, "B")));
    ASSERT_TRUE(manager.AddSymbol(Definition(&manager, "A", 2)));
    auto* instance = new TDataSymbol(&manager, 50, 50, "A");
    ASSERT_TRUE(manager.AddToList(instance));

    {
        ModalScript script;
        // The trailing number is how many matching dialogs a step answers. Here one choice selects
        // "A" and one Yes confirms the deletion.
        script.Script(Choose("A"), Choice(), 1).Answer(wxID_YES, Box(), 1);
        EXPECT_TRUE(manager.DeleteSymbol());
        // The last recorded entry is the confirmation text, which names the chosen symbol.
        EXPECT_EQ(script.seen.back(), "Delete Symbol A ?");
    }
    EXPECT_EQ(Listing(manager), std::vector<std::string>{"B:1"});
    EXPECT_EQ(manager.GetCount(), 1) << "the instance stays";
    // The instance stays in the document, but once its definition is deleted it no longer resolves
    // one.
    EXPECT_EQ(instance->GetDefinition(), nullptr);

    // A name in use is refused and asked again; the rename goes through on the free one.
    {
        ModalScript script;
        // The dialogs run in this order: choose B, type "B" (a name in use), acknowledge the
        // refusal box, then type the free name "C".
        script.Script(Choose("B"), Choice(), 1)
            .Script(Type("B"), TextEntry(), 1)
            .Answer(wxID_OK, Box(), 1)
            .Script(Type("C"), TextEntry(), 1);
        EXPECT_TRUE(manager.RenameSymbol());
        // Five entries are recorded: the choice, both name entries, and the refusal box. A message
        // box alone records two entries, as the empty-list case shows.
        EXPECT_EQ(script.Count(), 5);
    }
    EXPECT_EQ(Listing(manager), std::vector<std::string>{"C:1"});

    // Undo runs last-in-first-out, so the rename is reverted before the deletion.
    ASSERT_TRUE(manager.UndoLast()); // the rename
    EXPECT_EQ(Listing(manager), std::vector<std::string>{"B:1"});
    ASSERT_TRUE(manager.UndoLast()); // the deletion
    // The restored definition "A" comes back with both of its boxes, and it follows "B" in the
    // list as it did before.
    EXPECT_EQ(Listing(manager), (std::vector<std::string>{"B:1", "A:2"}));
    EXPECT_NE(instance->GetDefinition(), nullptr) << "the instance draws its members again";
    // Both entries are undone, so there is nothing left to undo.
    EXPECT_FALSE(manager.UndoLast());
    // Redoing both entries reapplies the deletion and then the rename, and the instance again
    // resolves no definition.
    ASSERT_TRUE(manager.RedoNext());
    ASSERT_TRUE(manager.RedoNext());
    EXPECT_EQ(Listing(manager), std::vector<std::string>{"C:1"});
    EXPECT_EQ(instance->GetDefinition(), nullptr);
}

TEST_F(SymbolCommands, CancelledQuestionsChangeNothing)
{
    Document doc;
    TDataManager& manager = *doc.manager;
    ASSERT_TRUE(manager.AddSymbol(Definition(&manager, "A")));
    ModalScript script;
    // The steps are used up call by call. The first delete is cancelled at the list. The second
    // delete is answered No. The rename is cancelled at the name entry.
    script.Answer(wxID_CANCEL, Choice(), 1)
        .Script(Choose("A"), Choice(), 1)
        .Answer(wxID_NO, Box(), 1)
        .Script(Choose("A"), Choice(), 1)
        .Answer(wxID_CANCEL, TextEntry(), 1);
    EXPECT_FALSE(manager.DeleteSymbol());
    EXPECT_FALSE(manager.DeleteSymbol());
    EXPECT_FALSE(manager.RenameSymbol());
    EXPECT_EQ(Listing(manager), std::vector<std::string>{"A:1"});
    // No entry reaches the undo stack when a question is cancelled or declined.
    EXPECT_EQ(doc.stack.GetUndoCount(), 0);
}

TEST_F(SymbolCommands, ImportReplacingAllIsUndoneToTheOldDefinitions)
{
    Document doc;
    TDataManager& manager = *doc.manager;
    for (const char* name : {"A", "B", "C"})
        ASSERT_TRUE(manager.AddSymbol(Definition(&manager, name)));
    const std::string file = SymbolFile({Definition(&manager, "A", 2), Definition(&manager, "B", 2),
                                         Definition(&manager, "C", 2), Definition(&manager, "D", 3)});
    {
        ModalScript script;
        // The first Yes replaces "A". The second answers the replace-all question, after which "B"
        // and "C" are replaced without being asked.
        script.Answer(wxID_YES, Box(), 2);
        MemoryIn in(file);
        // The result counts the imported definitions: three replacements plus the new "D".
        EXPECT_EQ(manager.ImportSymbols(in, false), 4);
        EXPECT_EQ(script.Count(), 4) << "one clash question and the replace-all question";
    }
    EXPECT_EQ(Listing(manager), (std::vector<std::string>{"A:2", "B:2", "C:2", "D:3"}));
    // One undo restores all three old definitions and removes "D", so the import is a single
    // entry.
    ASSERT_TRUE(manager.UndoLast());
    EXPECT_EQ(Listing(manager), (std::vector<std::string>{"A:1", "B:1", "C:1"}));
    ASSERT_TRUE(manager.RedoNext());
    EXPECT_EQ(Listing(manager), (std::vector<std::string>{"A:2", "B:2", "C:2", "D:3"}));
}

TEST_F(SymbolCommands, ImportAsksAboutEachClashAndSkipsOrRenames)
{
    Document doc;
    TDataManager& manager = *doc.manager;
    ASSERT_TRUE(manager.AddSymbol(Definition(&manager, "A")));
    ASSERT_TRUE(manager.AddSymbol(Definition(&manager, "B")));
    const std::string file = SymbolFile({Definition(&manager, "A", 2), Definition(&manager, "B", 2)});
    ModalScript script;
    // A: not replaced, kept under another name but the name entry is cancelled: skipped.
    // B: not replaced, kept as "B2".
    script.Answer(wxID_NO, Box(), 1)
        .Answer(wxID_YES, Box(), 1)
        .Answer(wxID_CANCEL, TextEntry(), 1)
        .Answer(wxID_NO, Box(), 1)
        .Answer(wxID_YES, Box(), 1)
        .Script(Type("B2"), TextEntry(), 1);
    MemoryIn in(file);
    // Only "B2" counts as imported. The skipped "A" adds nothing, and the existing "A" and "B"
    // keep one member each.
    EXPECT_EQ(manager.ImportSymbols(in, false), 1);
    EXPECT_EQ(Listing(manager), (std::vector<std::string>{"A:1", "B:1", "B2:2"}));
    ASSERT_TRUE(manager.UndoLast());
    EXPECT_EQ(Listing(manager), (std::vector<std::string>{"A:1", "B:1"}));
}

// The second of two same-named definitions in one file clashes with the first: replacing it
// leaves one definition, which a single undo takes away again.
TEST_F(SymbolCommands, TwoDefinitionsOfOneNameInAFileClashWithEachOther)
{
    Document doc;
    TDataManager& manager = *doc.manager;
    const std::string file = SymbolFile({Definition(&manager, "X", 1), Definition(&manager, "X", 2)});
    {
        ModalScript script;
        // As in the replace-all import, a Yes is followed by a second question, which is answered
        // No here.
        script.Answer(wxID_YES, Box(), 1).Answer(wxID_NO, Box(), 1);
        MemoryIn in(file);
        EXPECT_EQ(manager.ImportSymbols(in, false), 1);
        ASSERT_EQ(script.Count(), 4);
        // This is the exact text of the clash question. The name comes first, followed by a blank
        // line.
        EXPECT_EQ(script.seen[1], "X\n\nA symbol with this name exists\nreplace-it ?");
    }
    EXPECT_EQ(Listing(manager), std::vector<std::string>{"X:2"});
    ASSERT_TRUE(manager.UndoLast());
    // The first "X" arrived in the same import, so a single undo empties the list.
    EXPECT_TRUE(Listing(manager).empty());
    ASSERT_TRUE(manager.RedoNext());
    EXPECT_EQ(Listing(manager), std::vector<std::string>{"X:2"});
}

TEST_F(SymbolCommands, AnImportedDefinitionMakingACycleIsRefusedWithItsReason)
{
    Document doc;
    TDataManager& manager = *doc.manager;
    // "B" holds an instance of "A" even though no "A" is defined yet, which is why it lists with
    // two members.
    ASSERT_TRUE(manager.AddSymbol(Definition(&manager, "B", 1, {"A"})));
    // Importing "A", which uses "B", would close the cycle A→B→A. "C" has no uses and is read as
    // usual.
    const std::string file = SymbolFile({Definition(&manager, "A", 1, {"B"}), Definition(&manager, "C")});
    ModalScript script;
    script.Answer(wxID_OK, Box(), 1);
    MemoryIn in(file);
    EXPECT_EQ(manager.ImportSymbols(in, false), 1);
    ASSERT_EQ(script.Count(), 2);
    // The refusal box names the refused definition in quotes.
    EXPECT_NE(script.seen[1].Find("\"A\""), wxNOT_FOUND) << script.seen[1];
    EXPECT_EQ(Listing(manager), (std::vector<std::string>{"B:2", "C:1"}));
}

TEST_F(SymbolCommands, ADamagedFileImportsNothingAndSaysWhy)
{
    Document doc;
    TDataManager& manager = *doc.manager;
    ASSERT_TRUE(manager.AddSymbol(Definition(&manager, "A")));
    const std::string whole = SymbolFile(
        {Definition(&manager, "N1", 2), Definition(&manager, "N2", 2), Definition(&manager, "A", 2)});
    // The cuts fall at different points in the file. The cut three bytes from the end leaves "N1"
    // and "N2" whole and only "A" damaged, yet nothing is imported.
    for (size_t cut : {whole.size() / 2, whole.size() - 3, whole.size() / 5}) {
        SCOPED_TRACE(cut);
        // The script has no steps. A Count of zero shows that the clash with "A" was never asked
        // about, because the damage is found first.
        ModalScript script; // no question may be asked
        MemoryIn in(whole.substr(0, cut));
        wxString failure;
        EXPECT_EQ(manager.ImportSymbols(in, false, &failure), 0);
        EXPECT_FALSE(failure.empty());
        EXPECT_EQ(script.Count(), 0);
        // The same manager is reused for every cut, so each cut is checked to leave the list and
        // the undo stack as they were.
        EXPECT_EQ(Listing(manager), std::vector<std::string>{"A:1"});
        EXPECT_EQ(doc.stack.GetUndoCount(), 0);
    }
}

} // namespace

namespace {

// An entry that replaced objects by an instance refuses to apply, changing nothing, when any
// object it names is not where it needs it.
TEST_F(SymbolCommands, MakeSymbolUndoTestsEveryConditionBeforeChangingAnything)
{
    struct Case
    {
        const char* what;
        bool instanceInDocument;
        bool definitionInList;
        bool orderSaved;
    };
    const Case cases[] = {
        {"instance gone", false, true, true},
        {"definition gone", true, false, true},
        {"no order", true, true, false},
    };
    for (const Case& c : cases) {
        Document doc;
        TDataManager& manager = *doc.manager;
        // The box at 200,0 stays in the document in every case, so the snapshot always has a
        // remaining object to compare.
        TData* kept = MakeBox(200, 0, 10, 10);
        ASSERT_TRUE(manager.AddToList(kept));
        TData* replacedBox = MakeBox(10, 10, 10, 10);
        ASSERT_TRUE(manager.AddToList(replacedBox));
        auto* entry = new TUndoData(UNDO_MODULE_MANAGER);
        entry->SetType(UNDO_MAKE_SYMBOL);
        if (c.orderSaved) {
            // The order is saved while both boxes are still in the document. The "no order" case
            // skips this step.
            ASSERT_TRUE(entry->SaveOrder(&manager));
        }
        auto* replaced = new TDataGroup();
        replaced->Add(replacedBox);
        // The replaced box leaves the document but stays in the group that the entry will hold.
        manager.RemoveGroupMembers(replaced);
        TDataGroupSymbol* definition = Definition(&manager, "S");
        if (c.definitionInList) {
            ASSERT_TRUE(manager.AddSymbol(definition));
        }
        auto* instance = new TDataSymbol(&manager, 10, 10, "S");
        if (c.instanceInDocument) {
            ASSERT_TRUE(manager.AddToList(instance));
        }
        // The entry is wired as a make-symbol would leave it: the group it replaced, the instance
        // put in its place, and the new definition.
        entry->SetHeld(replaced);
        entry->SetPlaced(instance);
        entry->SetPlaced2(definition);
        // This snapshot of the whole document is what the failed undo must leave byte for byte
        // unchanged.
        const std::string before = WrittenBytes([&](DStreamOut& out) { manager.WriteDocument(out); });
        EXPECT_FALSE(manager.Undo(entry)) << c.what;
        EXPECT_EQ(WrittenBytes([&](DStreamOut& out) { manager.WriteDocument(out); }), before) << c.what;
        EXPECT_EQ(manager.GetSymbolCount(), c.definitionInList ? 1 : 0) << c.what;
        // A refused undo keeps its reference to the definition, so the cleanup below stays
        // correct.
        EXPECT_EQ(entry->GetPlaced2(), definition) << c.what;
        delete entry; // owns the replaced box
        // An instance or definition that was added to the document or list is owned by the
        // manager. Only the ones never added are deleted here.
        if (!c.instanceInDocument) delete instance;
        if (!c.definitionInList) delete definition;
    }
}

} // namespace
