/*
 * Checks the document file. A canvas client and its data manager write the client, paper, snap and
 * layer sections, then the manager writes the symbols, the data version and the objects, and
 * opening reads them back in that order. A worked example fixes the exact bytes, and a page with
 * one object of every kind, header-like texts and symbol instances checks that writing what was
 * read gives the same bytes again. Other tests cover flags a file may not set, failed writes, how
 * the object count is used, files cut short, groups, old document versions and coordinates at the
 * 32-bit limits, and can store the documents as fuzzer seeds.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/file.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include "canvas/client.h"
#include "model/data_group.h"
#include "model/data_manager.h"
#include "model/document_sections.h"
#include "model/pen.h"
#include "model/registry.h"
#include "model/stream.h"
#include "model/symbol.h"
#include "shapes/arrow.h"
#include "shapes/bezier.h"
#include "shapes/circle.h"
#include "shapes/dimension.h"
#include "shapes/freehand.h"
#include "shapes/image.h"
#include "shapes/line.h"
#include "shapes/polygon.h"
#include "shapes/polyline.h"
#include "shapes/rectangle.h"
#include "shapes/register_all.h"
#include "shapes/regular_polygon.h"
#include "shapes/sine.h"
#include "shapes/text.h"
#include "shapes/text_date.h"
#include "shapes/text_file_name.h"
#include "shapes/text_time.h"
#include "every_kind_objects.h"
#include "test_util.h"

namespace {

// A canvas in a frame and its document, as the document window holds them.
struct TDocumentWindow
{
    // Registers the object factories before any document is read, then builds an 800 by 1000
    // canvas in a frame that is never shown.
    TDocumentWindow()
    {
        RegisterAllFactories();
        frame = new wxFrame(nullptr, wxID_ANY, "document");
        client = new TClient(frame, 800, 1000);
    }
    // Objects and symbols are freed before the frame goes; the client is a child window of the
    // frame and is destroyed with it.
    ~TDocumentWindow()
    {
        manager.DeleteAll();
        manager.DeleteAllSymbols();
        frame->Destroy();
    }
    // The save order of the document window.
    std::string Save() const
    {
        // WrittenBytes gives back everything the lambda writes; the order of the calls is the
        // order of the sections in the file, as kExampleDocument shows.
        return WrittenBytes([&](DStreamOut& out) {
            client->WriteClientSection(out);
            client->WritePaperSection(out);
            client->WriteSnapSection(out);
            client->WriteLayersSection(out);
            manager.WriteDocument(out);
        });
    }
    // The open order; answers the data version and the number of objects read.
    std::pair<int, int> Open(const std::string& bytes)
    {
        MemoryIn in(bytes);
        // The data version is read first, although it is written after the layer and symbol
        // sections.
        const int version = TDataManager::ReadDataVersion(in);
        client->ReadClientSection(in);
        client->ReadPaperSection(in);
        client->ReadSnapSection(in);
        client->ReadLayersSection(in);
        // The second value is what ReadDocument answers: the number of objects it added.
        return {version, manager.ReadDocument(in)};
    }
    wxFrame* frame = nullptr;
    TClient* client = nullptr;
    TDataManager manager;
};

// These settings produce the Papier and Snap lines of kExampleDocument.
void SetExamplePage(TPage& page)
{
    page.SetPaperId(3);
    page.SetOrientation(1);
    page.SetDecimals(0);
    page.SetSizeMode(PAGE_SIZE_CUSTOM);
    page.ShowGrid(1);
    page.SetGridSizeXY(10, 10);
    page.SetSnapSizeXY(5, 5);
    page.SetBackgroundColour(*wxWHITE);
}

// Each section is a blank line, a bracketed header and its numbers. An object is a record line
// followed by tab-indented sub-records for its data, pen, brush and bounds, and "0 8" holds data
// version 8.
const char kExampleDocument[] = "\n[PAGE TClient]\n2 1 4294967295\n"
                                "\n[PAGE Papier]\n-7 800 1000 3 1 1 0 100 1 2\n"
                                "\n[PAGE Snap]\n1 0 0 10 10 5 5\n"
                                "\n[PAGE Layers]\n3 65535 8 0 8\n1\n2\n3\n4\n5\n6\n7\n8\n"
                                "\n[PAGE Symboles]\n0 0\n"
                                "\n[PAGE TData-Version]\n0 8\n"
                                "\n[PAGE TData]\n1\n"
                                "TDataLine 1 100 100 300 200\n"
                                "\tTData 3 0 8 0\n"
                                "\tTPen 3 100 1 1 4278190080 0 0 130 122\n"
                                "\tTBrush 1 106 0 0\n"
                                "\tTRect 1 100 100 300 200 0 0\n";

TDataLine* BlackLine()
{
    // On layer 8, which is the third number of its TData record and the example page's active
    // layer.
    auto* line = new TDataLine(100, 100, 300, 200);
    line->SetPen(TPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
    line->SetLayer(8);
    return line;
}

std::string Texts(const char* a, const char* b)
{
    // Joins two literals so that one long record can be written across two source lines.
    return std::string(a) + b;
}

// Texts that hold section headers, at the start of a line and inside one.
const wxString kHeaderText =
    "[PAGE TData]\n[PAGE TData-Version]\n0 1\n[PAGE Symboles]\n2 9\nend [PAGE Snap]\n";

} // namespace

TEST(DocumentFile, WorkedExampleIsWrittenAsShownAndReadBack)
{
    TDocumentWindow window;
    SetExamplePage(*window.client->GetPage());
    window.manager.AddToList(BlackLine());
    // Saving the example page with one black line must give kExampleDocument byte for byte.
    EXPECT_EQ(window.Save(), kExampleDocument);

    TDocumentWindow back;
    // The zoom is changed first, so the check below shows that the file's client section set it
    // back to 1.
    back.client->SetZoom(3.0);
    // Data version 8 comes from "0 8", and one object is read.
    EXPECT_EQ(back.Open(kExampleDocument), std::make_pair(8, 1));
    EXPECT_EQ(back.client->GetZoom(), 1.0);
    const TPage& page = *back.client->GetPage();
    EXPECT_EQ(page.GetWidth(), 800);
    EXPECT_EQ(page.GetHeight(), 1000);
    EXPECT_EQ(page.GetPaperId(), 3);
    EXPECT_EQ(page.IsGridShown(), 1);
    EXPECT_EQ(page.GetSnapSize(), wxSize(5, 5));
    EXPECT_EQ(page.GetActiveLayer(), 8);
    // Layer names are indexed from 0, so index 7 is the eighth name, "8".
    EXPECT_EQ(page.GetLayerName(7), "8");
    ASSERT_EQ(back.manager.GetCount(), 1);
    auto* line = dynamic_cast<TDataLine*>(back.manager.GetObject(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->x1, 100);
    EXPECT_EQ(line->y1, 100);
    EXPECT_EQ(line->x2, 300);
    EXPECT_EQ(line->y2, 200);
    EXPECT_EQ(line->GetLayer(), 8);
    // What was read saves to the same bytes.
    EXPECT_EQ(back.Save(), kExampleDocument);
}

namespace {

// One object of every kind the program writes, a symbol whose definition holds a group and a
// text with header lines, two instances, texts and layer names that look like headers.
void FillEveryKind(TDocumentWindow& window)
{
    TPage& page = *window.client->GetPage();
    SetExamplePage(page);
    // Layer names that look like section headers must not be taken for headers when the file is
    // read.
    page.SetLayerName(0, "[PAGE TData]");
    page.SetLayerName(1, "[PAGE Symboles]");
    window.client->SetZoom(1.25);
    TDataManager& doc = window.manager;

    // The symbol's name and texts also hold header look-alikes; the two instances at the end name
    // this symbol.
    ASSERT_TRUE(doc.AddSymbol(MakeBoxSymbol("Box [PAGE TData]", kHeaderText)));

    const wxPoint points[] = {{10, 10}, {60, 15}, {40, 70}, {5, 50}};
    doc.AddToList(BlackLine());
    doc.AddToList(new TDataRectangle(20, 30, 100, 50));
    doc.AddToList(new TDataFleche(10, 400, 200, 420));
    doc.AddToList(new TDataDim(40, 700, 340, 700));
    doc.AddToList(new TDataCercle(wxPoint(300, 300), 40));
    auto* polygon = new TDataPolygone(points, 4);
    polygon->SetSpline(true);
    doc.AddToList(polygon);
    doc.AddToList(new TDataPolyLine(points, 4));
    doc.AddToList(new TDataFreehand(points, 3));
    doc.AddToList(new TDataPolygoneReg(wxPoint(500, 500), 60, 6));
    doc.AddToList(new TDataBezier(wxPoint(10, 600), wxPoint(200, 650), wxPoint(90, 520)));
    doc.AddToList(new TDataSin(400, 100, 200, 60));
    auto* text = new TDataTexte(50, 700);
    text->SetText(kHeaderText);
    doc.AddToList(text);
    // The three automatic texts, given a file name that holds a header look-alike.
    AddAutomaticTexts(doc, {{50, 800}, {50, 850}, {50, 900}}, "[PAGE TData].dv1");
    auto* image = new TImage(600, 600, 80, 60);
    // The picture file does not exist; its path, with a header and a line feed inside it, must
    // still be written and read back unchanged.
    image->LoadFile("/nonexistent/[PAGE TData]\npicture.png");
    doc.AddToList(image);
    doc.AddToList(new TDataSymbol(&doc, 300, 800, "Box [PAGE TData]"));
    doc.AddToList(new TDataSymbol(&doc, 400, 850, "Box [PAGE TData]"));
}

} // namespace

TEST(DocumentFile, EveryKindWrittenReadAndWrittenAgainIsIdentical)
{
    TDocumentWindow window;
    FillEveryKind(window);
    const std::string first = window.Save();
    // One record name per kind; the group names come from the symbol's definition.
    for (const char* name :
         {"TDataRectangle ", "TDataFleche ", "TDataCercle ", "TDataPolygone ", "TDataPolyLine ",
          "TDataFreehand ", "TDataPolygoneReg ", "TDataBezier ", "TDataSin ", "TDataTexte ",
          "TDataTexteDate ", "TDataTexteHeure ", "TDataTexteNomFichier ", "TDataImage ", "TDataSymbol ",
          "TDataGroupSymbol ", "TDataGroup "})
        EXPECT_NE(first.find(name), std::string::npos) << name;

    TDocumentWindow back;
    // As many objects are read as were written, here 18.
    EXPECT_EQ(back.Open(first), std::make_pair(8, window.manager.GetCount()));
    EXPECT_EQ(back.manager.GetSymbolCount(), 1);
    EXPECT_EQ(back.client->GetZoom(), 1.25);
    EXPECT_EQ(back.client->GetPage()->GetLayerName(0), "[PAGE TData]");
    // The second save equals the first, so every record reads back without loss.
    EXPECT_EQ(back.Save(), first);
}

TEST(DocumentFile, ObjectsNotSavedAreNeitherCountedNorWritten)
{
    TDocumentWindow window;
    window.manager.AddToList(BlackLine());
    TDataLine* hidden = BlackLine();
    // Marked not saved; neither this line nor the hidden definition below may appear in the file.
    hidden->SetFlag(DATA_NOT_SAVED, true);
    window.manager.AddToList(hidden);
    auto* definition = new TDataGroupSymbol();
    definition->SetName("hidden");
    definition->SetFlag(DATA_NOT_SAVED, true);
    window.manager.AddSymbol(definition);
    const std::string bytes = window.Save();
    // Symbol count 0 and object count 1: hidden objects are not counted either.
    EXPECT_NE(bytes.find("[PAGE Symboles]\n0 0\n"), std::string::npos);
    EXPECT_NE(bytes.find("[PAGE TData]\n1\nTDataLine"), std::string::npos);
    EXPECT_EQ(bytes.find("hidden"), std::string::npos);
}

TEST(DocumentFile, FlagsOnlyTheRunningProgramSetsAreNotTakenFromAFile)
{
    // A line marked "not saved" (32) beside "no delete" (2) and "no cross" (512).
    std::string bytes = kExampleDocument;
    const std::string plain = "\tTData 3 0 8 0\n";
    // Only the flags field of the line's TData record changes.
    bytes.replace(bytes.find(plain), plain.size(), "\tTData 3 546 8 0\n");
    TDocumentWindow window;
    ASSERT_EQ(window.Open(bytes).second, 1);
    const TData* line = window.manager.GetObject(0);
    // 546 minus 32 leaves 2 and 512: the not-saved flag is dropped and the others are kept.
    EXPECT_EQ(line->GetFlags(), DATA_NO_DELETE | DATA_NO_CROSS);
    const std::string saved = window.Save();
    // Because the flag was dropped, saving writes the line again.
    EXPECT_NE(saved.find("[PAGE TData]\n1\nTDataLine"), std::string::npos) << "the line is saved again";

    // A polygon keeps its class flag whatever the file says, and loses "not saved".
    const wxPoint corners[] = {{0, 0}, {10, 5}, {3, 9}};
    TDataPolygone polygon(corners, 3);
    std::string record = RecordOf(polygon);
    // The polygon's flags field, 2048, is replaced by 32, the not-saved flag.
    record.replace(record.find("\tTData 3 2048 "), 15, "\tTData 3 32 ");
    MemoryIn in(record);
    std::unique_ptr<TStreamable> read(ReadObject(in));
    ASSERT_TRUE(read);
    // The read polygon has DATA_POLYGON alone: its class flag came back and 32 did not.
    EXPECT_EQ(static_cast<TData*>(read.get())->GetFlags(), DATA_POLYGON);
}

TEST(DocumentFile, WriteOnAFullDiskAnswersFailure)
{
    TDocumentWindow window;
    // Enough objects that writes reach the device while WriteDocument runs, not only at Close.
    for (int i = 0; i < 5000; ++i)
        window.manager.AddToList(BlackLine()); // more than the stream buffers
    DStreamOut out;
    // On Linux, /dev/full opens, but every write to it fails as it would on a full disk.
    ASSERT_TRUE(out.Open("/dev/full"));
    // A failed write makes WriteDocument answer 0, and Close reports the failure as well.
    EXPECT_EQ(window.manager.WriteDocument(out), 0);
    EXPECT_FALSE(out.Close());
}

TEST(DocumentFile, TheCountOnlySaysWhetherObjectsFollow)
{
    // One complete line record, reused in each case.
    const std::string line =
        Texts("TDataLine 1 1 2 3 4\n\tTData 3 0 8 0\n",
              "\tTPen 3 100 1 1 4278190080 0 0 130 122\n\tTBrush 1 106 0 0\n\tTRect 1 1 2 3 4 0 0\n");
    struct Case
    {
        const char* what;
        std::string objects;
        int read;
    };
    // A count of 0 reads nothing; any other count reads records until one that is not an object, a
    // section header or the end of the text.
    const Case cases[] = {
        {"count 0 with records", "0\n" + line + line, 0},
        {"count 1 with three records", "1\n" + line + line + line, 3},
        {"a report text ends the reading", "5\n" + line + "TDataTexteRpt 0\n" + line, 1},
        {"reading stops at the next section", "2\n" + line + "\n[PAGE Snap]\n1 0 0 10 10 5 5\n" + line, 1},
        {"a definition among objects is not taken", "2\n" + line + "TDataGroupSymbol 1\n" + line, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDocumentWindow window;
        // Only the object section, with no client, paper or symbol sections before it.
        MemoryIn in("\n[PAGE TData]\n" + c.objects);
        EXPECT_EQ(window.manager.ReadDocument(in), c.read);
        EXPECT_EQ(window.manager.GetCount(), c.read);
    }
}

// A file cut anywhere in its object section (a full disk, a copy stopped half way) either reads
// as the whole document or says that it was read in part: a copy that lost objects must never
// pass for whole, or saving it would replace the original with no question.
TEST(DocumentFile, EveryCutOfTheObjectSectionReadsWholeOrIsToldPartial)
{
    TDocumentWindow window;
    FillEveryKind(window);
    // The 18 objects of every kind plus these two make 20; the note's text spans two lines.
    window.manager.AddToList(new TDataRectangle(5, 5, 20, 20));
    auto* note = new TDataTexte(10, 950);
    note->SetText("two\nlines");
    window.manager.AddToList(note);
    ASSERT_EQ(window.manager.GetCount(), 20);
    const std::string bytes = window.Save();
    // Writes only the object records, so that what was read can be compared with what was saved.
    const auto objectsOf = [](const TDataManager& manager) {
        return WrittenBytes([&](DStreamOut& out) { manager.WriteObjects(out); });
    };
    const std::string whole = objectsOf(window.manager);
    // The real header, after the data version: the symbol's texts hold look-alikes.
    const std::string header = "\n[PAGE TData]";
    const size_t section = bytes.find(header + "\n", bytes.find("[PAGE TData-Version]\n0 8\n"));
    ASSERT_NE(section, std::string::npos);

    std::vector<size_t> silent;
    // Cuts run from just after the header to the full length; the last cut is the whole file,
    // which must read as whole.
    for (size_t cut = section + header.size(); cut <= bytes.size(); ++cut) {
        TDataManager read;
        MemoryIn in(bytes.substr(0, cut));
        read.ReadDocument(in);
        // A read that says it is partial passes whatever it holds; only reads that claim to be
        // whole are compared.
        if (!read.WasReadWhole()) continue;
        if (read.GetCount() != 20 || objectsOf(read) != whole) silent.push_back(cut);
    }
    std::string where;
    // Reports the first five such cuts, each with the text of its line up to the cut.
    for (size_t i = 0; i < silent.size() && i < 5; ++i)
        where += "\n  cut at byte " + std::to_string(silent[i]) + " after \"" +
                 bytes.substr(bytes.rfind('\n', silent[i] - 1) + 1,
                              silent[i] - bytes.rfind('\n', silent[i] - 1) - 1) +
                 "\"";
    EXPECT_TRUE(silent.empty()) << silent.size() << " cuts read fewer or other objects as whole:" << where;

    TDataManager all;
    MemoryIn in(bytes);
    // The uncut file reads all 20 objects.
    EXPECT_EQ(all.ReadDocument(in), 20);
    EXPECT_TRUE(all.WasReadWhole()) << "the whole file is whole";
}

TEST(DocumentFile, GroupMembersTakeTheGroupsPlace)
{
    TDocumentWindow source;
    auto* group = new TDataGroup();
    group->Add(BlackLine());
    group->Add(new TDataRectangle(5, 5, 10, 10));
    // The group's record, with both members inside it.
    const std::string groupRecord = WrittenBytes([&](DStreamOut& out) { group->Write(out); });
    group->DeleteAll();
    delete group;

    TDocumentWindow window;
    MemoryIn in("\n[PAGE TData]\n1\n" + groupRecord);
    // The count line says 1, yet the group's two members are read as two objects of their own, in
    // order.
    EXPECT_EQ(window.manager.ReadDocument(in), 2);
    ASSERT_EQ(window.manager.GetCount(), 2);
    EXPECT_NE(dynamic_cast<TDataLine*>(window.manager.GetObject(0)), nullptr);
    EXPECT_NE(dynamic_cast<TDataRectangle*>(window.manager.GetObject(1)), nullptr);
}

TEST(DocumentFile, SymbolTextsDoNotHideTheObjectSection)
{
    TDocumentWindow window;
    FillEveryKind(window);
    const std::string bytes = window.Save();
    // The definition's text holds "[PAGE TData-Version]" and "0 1" before the real section.
    MemoryIn in(bytes);
    // The version is 8, not the "0 1" found in the symbol's text.
    EXPECT_EQ(TDataManager::ReadDataVersion(in), 8);
    // The object section is found past the header look-alikes, and its count equals the number of
    // objects written.
    EXPECT_TRUE(FindDocumentSection(in, kDataSectionName));
    int32_t count = 0;
    in.ReadInt(count);
    EXPECT_EQ(count, window.manager.GetCount());
}

TEST(DocumentFile, FileWithoutSectionsKeepsDefaults)
{
    TDocumentWindow window;
    window.client->GetPage()->SetLayerName(2, "mine");
    // No data version and no objects; nothing from the file is taken.
    EXPECT_EQ(window.Open("just some text\n[not a section]\n"), std::make_pair(0, 0));
    EXPECT_EQ(window.client->GetZoom(), 1.0);
    // The layer name set before opening, the zoom and the hidden grid all stay as they were.
    EXPECT_EQ(window.client->GetPage()->GetLayerName(2), "mine");
    EXPECT_EQ(window.client->GetPage()->IsGridShown(), 0);
}

namespace {

// The pen record and the remaining sub-records of a line object, shared by the old documents
// below.
const std::string kPen = "\tTPen 3 100 1 1 4278190080 0 0 130 122\n";
const std::string kBase = "\tTData 3 0 8 0\n" + kPen + "\tTBrush 1 106 0 0\n\tTRect 1 10 10 60 40 0 0\n";

// Documents of older versions: percent zoom, Windows-1252 layer names, no data version, records
// of older versions.
const std::string kOldDocuments[] = {
    "\n[PAGE TClient]\n1 150 255\n\n[PAGE Papier]\n800 1000 9 1\n"
    "\n[PAGE Layers]\n1 255 255 0 8\nCalque \xe9\n2\n3\n4\n5\n6\n7\n8\n"
    "\n[PAGE Symboles]\n0 0\n\n[PAGE TData]\n3\n"
    "TDataLine 0 10 10 60 40\n" +
        kPen + kBase +
        "TPolyRectangle 4 30\n\tTRect 1 10 10 60 40 0 0\n\tTPen 3 100 1 1 0 0 0 130 122\n\tTBrush 1 106 0 "
        "0\n" +
        kBase +
        "TDataTexte 6 0 1 0 0 100\n\tTFont 1 14 0 0 450 90 90 0 0 0 0 0 0 74 Arial\n\tTString 2 0 5 hello\n"
        "\tTOld 0\n" +
        kBase,
    "\n[PAGE TClient]\n0 200\n\n[PAGE Papier]\n-3 600 900 9 1 1 2 100 30 2\n"
    "\n[PAGE TData-Version]\n0 5\n\n[PAGE TData]\n2\n"
    "TDataPolygoneReg 1 50 50 20 15\n\tTPolygone 0 3 50 30 70 60 30 60 \n" +
        kBase + "TDataPolyLine 2 1\n\tTDataPolygone 1\n\tTPolygone 0 3 1 2 3 4 5 6 \n" + kBase,
};

} // namespace

// Every document here reads back and writes again unchanged. With DREVON_CORPUS_DIR set, the
// documents are also stored there: the seed corpus of the document fuzzer.
TEST(DocumentFile, FuzzSeedDocumentsReadBack)
{
    // Documents written by this program are collected first; each must save again to its own
    // bytes.
    std::vector<std::string> documents;
    {
        TDocumentWindow window;
        SetExamplePage(*window.client->GetPage());
        window.manager.AddToList(BlackLine());
        documents.push_back(window.Save());
    }
    {
        TDocumentWindow window;
        FillEveryKind(window);
        documents.push_back(window.Save());
    }
    for (const std::string& bytes : std::vector<std::string>(documents)) {
        TDocumentWindow back;
        back.Open(bytes);
        EXPECT_EQ(back.Save(), bytes);
    }
    for (const std::string& old : kOldDocuments) {
        TDocumentWindow back;
        const auto read = back.Open(old);
        // Each old document reads at least two of its objects.
        EXPECT_GE(read.second, 2);
        documents.push_back(old);
        // An old document written by this program reads back to the same bytes.
        const std::string rewritten = back.Save();
        TDocumentWindow again;
        again.Open(rewritten);
        EXPECT_EQ(again.Save(), rewritten);
        // Both the old document and its rewritten form join the seeds.
        documents.push_back(rewritten);
    }
    wxString dir;
    // Without the variable the test ends here, having stored nothing.
    if (!wxGetEnv("DREVON_CORPUS_DIR", &dir)) return;
    for (size_t i = 0; i < documents.size(); ++i) {
        // Files are numbered in the order collected, with two digits, starting at document-00.dv1.
        wxFile file(dir + wxString::Format("/document-%02zu.dv1", i), wxFile::write);
        ASSERT_TRUE(file.IsOpened());
        file.Write(documents[i].data(), documents[i].size());
    }
}

// Every coordinate of the geometry records set to the 32-bit limits, alternately or all the same.
std::string AtTheLimits(const std::string& bytes, const char* only)
{
    // Records whose numbers after the version are coordinates; a line whose body, after its tabs,
    // starts with any of these heads is rewritten.
    static const char* const geometry[] = {
        "TDataLine ", "TDataFleche ", "TDataDim ",    "TPolygone ",  "TDataBezier ",      "TDataSymbol ",
        "TRect ",     "TDataSin ",    "TDataCercle ", "TDataImage ", "TDataPolygoneReg ", "TDataRectangle "};
    std::string out;
    int n = 0;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        // A last line without a line feed ends at the end of the text and gets a line feed added.
        if (end == std::string::npos) end = bytes.size();
        const std::string line = bytes.substr(pos, end - pos);
        const size_t indent = line.find_first_not_of('\t');
        const std::string body = indent == std::string::npos ? line : line.substr(indent);
        bool isGeometry = false;
        for (const char* head : geometry)
            isGeometry = isGeometry || body.rfind(head, 0) == 0;
        if (!isGeometry) {
            out += line + "\n";
        } else {
            // Keeps the line's leading tabs.
            out += line.substr(0, line.size() - body.size());
            // The name and version stay, and so does a point list's count.
            const int kept = body.rfind("TPolygone ", 0) == 0 ? 3 : 2;
            size_t p = 0;
            // Words are split on single spaces; p may reach body.size(), so a trailing space gives
            // an empty last word, which is written as it is.
            for (int k = 0; p <= body.size(); ++k) {
                size_t e = body.find(' ', p);
                if (e == std::string::npos) e = body.size();
                std::string word = body.substr(p, e - p);
                // The alternation counts across the whole text and starts low: "TDataLine 1 100
                // 100 300 200" becomes "TDataLine 1 -2147483648 2147483647 -2147483648
                // 2147483647".
                if (k >= kept && !word.empty()) word = only ? only : (n++ % 2 ? "2147483647" : "-2147483648");
                out += word;
                if (e < body.size()) out += ' ';
                p = e + 1;
            }
            out += "\n";
        }
        pos = end + 1;
    }
    return out;
}

TEST(DocumentFile, CoordinatesAtTheLimitsNeverEndTheReading)
{
    TDocumentWindow window;
    FillEveryKind(window);
    const std::string bytes = window.Save();
    // Lines from the first "[PAGE TData]" line onward are rewritten, and the lines before it keep
    // their bytes.
    const size_t objects = bytes.find("[PAGE TData]\n");
    // A null value alternates the two limits; each of the other two values puts one limit
    // everywhere.
    for (const char* only : {static_cast<const char*>(nullptr), "2147483647", "-2147483648"}) {
        const std::string hostile = bytes.substr(0, objects) + AtTheLimits(bytes.substr(objects), only);
        TDocumentWindow back;
        // All 18 objects of FillEveryKind are still read.
        EXPECT_EQ(back.Open(hostile).second, 18) << (only ? only : "alternating");
        TDocumentWindow again;
        // What was read saves to a file that again reads 18 objects.
        EXPECT_EQ(again.Open(back.Save()).second, 18) << "what was read is saved and read again";
    }
}
