// Opens damaged and hostile documents as the document window does and paints them as the first
// paint does (automatic texts updated, every object's drawn bounds, a draw into a 400 x 300
// picture), printing the time and peak memory of each and the worst of them. The files are made
// here (deep symbol chains, self-containing symbols, wide sine curves, a huge word, many
// definitions, also opened in a document window) and read from the folders given on the command line (the
// fuzz corpus by default). Run under a display (xvfb-run).
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include "base/command_ids.h"
#include "canvas/document_window.h"
#include "bench_document_frame.h"
#include "bench_toolkit.h"
#include "bench_util.h"
#include "model/data_manager.h"
#include "model/document_sections.h"
#include "model/drawing_resources.h"
#include "model/stream.h"
#include "model/symbol.h"
#include "shapes/rectangle.h"
#include "shapes/register_all.h"
#include "shapes/sine.h"
#include "shapes/text.h"

namespace {

// One temporary file shared by Written and OpenInWindow. It is made in main and removed at the
// end.
wxString scratchPath;

// Writes through DStreamOut into the scratch file, then reads the whole file back as bytes. If the
// file cannot be opened, an empty string comes back.
std::string Written(const std::function<void(DStreamOut&)>& write)
{
    DStreamOut out;
    if (!out.Open(scratchPath)) return std::string();
    write(out);
    out.Close();
    wxFFile file(scratchPath, "rb");
    std::string bytes(static_cast<size_t>(file.Length()), '\0');
    file.Read(bytes.data(), bytes.size());
    return bytes;
}

// A document file of these definitions and objects, which are deleted afterwards.
std::string Document(const std::vector<TDataGroupSymbol*>& definitions, const std::vector<TData*>& objects)
{
    // Sections are written in this order: symbols, with 0 and the definition count; the data
    // version; then the data, with the object count and each object.
    const std::string bytes = Written([&](DStreamOut& out) {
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
    // Document owns what it is given and deletes it once the bytes are taken.
    for (TDataGroupSymbol* definition : definitions)
        delete definition;
    for (TData* object : objects)
        delete object;
    return bytes;
}

// A 40 x 40 rectangle plus copies instances of used, the i-th placed at (3i, 2i). An empty used
// adds no instance.
TDataGroupSymbol* Definition(TDataManager* manager, const wxString& name, const wxString& used, int copies)
{
    auto* definition = new TDataGroupSymbol();
    definition->SetName(name);
    // Sets the definition's x2 and y2 to the rectangle's 40 x 40 extent.
    definition->x2 = definition->y2 = 40;
    definition->Add(new TDataRectangle(0, 0, 40, 40));
    for (int i = 0; !used.empty() && i < copies; ++i)
        definition->Add(new TDataSymbol(manager, i * 3, i * 2, used));
    return definition;
}

// Levels S0 to S11 each hold eight instances of the next; S12 is one rectangle.
std::string Chain(TDataManager& maker, const std::vector<wxString>& placed)
{
    std::vector<TDataGroupSymbol*> definitions;
    // Each level holds eight instances of the next, so what one instance reaches grows eightfold
    // per level. For example, an S10 instance reaches 8 S11s and 64 rectangles.
    for (int level = 0; level <= 12; ++level)
        definitions.push_back(Definition(&maker, wxString::Format("S%d", level),
                                         level == 12 ? wxString() : wxString::Format("S%d", level + 1), 8));
    std::vector<TData*> objects;
    for (const wxString& name : placed)
        objects.push_back(new TDataSymbol(&maker, 10, 10, name));
    return Document(definitions, objects);
}

std::string SelfContaining(TDataManager& maker)
{
    // A holds Nested, and Nested holds two instances of A, so expanding A leads back to A.
    auto* outer = Definition(&maker, "A", wxString(), 0);
    auto* nested = new TDataGroupSymbol();
    nested->SetName("Nested");
    nested->Add(new TDataSymbol(&maker, 0, 0, "A"));
    nested->Add(new TDataSymbol(&maker, 5, 5, "A"));
    outer->Add(nested);
    return Document({outer}, {new TDataSymbol(&maker, 0, 0, "A"), new TDataSymbol(&maker, 50, 50, "A")});
}

std::string WideSines()
{
    std::vector<TData*> objects;
    for (int i = 0; i < 1000; ++i) {
        // Each curve is 2,000,000,000 pixels wide. Its quarter cycles are set to INT_MAX.
        auto* sine = new TDataSin(i, i, 2000000000, 40);
        sine->SetQuarterCycles(2147483647);
        objects.push_back(sine);
    }
    return Document({}, objects);
}

std::string HugeWord()
{
    wxString word;
    // Reserving first keeps the 10-million-letter append loop from reallocating.
    word.reserve(10000000);
    for (int i = 0; i < 10000000; ++i)
        word += wxUniChar(L'a' + (i * 7 + i / 13) % 26);
    auto* text = new TDataTexte(10, 10);
    text->SetText(word);
    return Document({}, {text});
}

std::string ManyDefinitions(TDataManager& maker)
{
    std::vector<TDataGroupSymbol*> definitions;
    // D0 holds only its rectangle, and each Di holds one instance of Di-1. Placing D19999
    // therefore starts a chain 20,000 definitions deep.
    for (int i = 0; i < 20000; ++i)
        definitions.push_back(Definition(&maker, wxString::Format("D%d", i),
                                         i == 0 ? wxString() : wxString::Format("D%d", i - 1), 1));
    return Document(definitions, {new TDataSymbol(&maker, 0, 0, "D19999")});
}

struct TResult
{
    std::string name;
    double seconds = 0;
};

// Reads and paints one file; prints and answers its time.
TResult OpenAndPaint(const std::string& name, const std::string& bytes)
{
    BenchTimer timer;
    TDataManager document;
    DStreamIn in;
    in.OpenMemory(bytes.data(), bytes.size());
    // The version is read from the stream before the document itself.
    TDataManager::ReadDataVersion(in);
    const int read = document.ReadDocument(in);
    // The read time is taken before the field update and the paint. The total taken later includes
    // both.
    const double readSeconds = timer.Seconds();
    // Updates the automatic text fields, as the first paint does.
    document.BroadcastMessage(DATA_FIELD_TEXT, ID_UPDATE_FIELDS, 0, 0, nullptr);
    {
        // The picture and its DCs are scoped so that they are torn down before the total time is
        // read.
        wxBitmap picture(400, 300, 24);
        wxMemoryDC memory(picture);
        wxGCDC dc(memory);
        for (int i = 0; i < document.GetCount(); ++i) {
            TData* object = document.GetObject(i);
            TRect bounds;
            // Every object's drawn bounds are computed, as the first paint does, even though the
            // result is not used here.
            object->GetBounds(&bounds, BOUNDS_ROTATED_WIDE);
            object->Draw(&dc, DRAW_NORMAL, 0, nullptr);
        }
    }
    const double seconds = timer.Seconds();
    printf(
        "%-58s %8.1f KiB  read %7.3f s  read and painted %7.3f s  %6d objects  %zu refused  peak %.0f MiB\n",
        name.c_str(), bytes.size() / 1024.0, readSeconds, seconds, read, document.GetReadMessages().size(),
        PeakMemoryMiB());
    // Objects are deleted before symbols, leaving the manager empty before it is destroyed.
    document.DeleteAll();
    document.DeleteAllSymbols();
    return {name, seconds};
}

// Opens one file in a document window, as File > Open does; prints and answers its time.
TResult OpenInWindow(const std::string& name, const std::string& bytes)
{
    {
        // Scoped so that the file is closed before Open reads it.
        wxFFile file(scratchPath, "wb");
        file.Write(bytes.data(), bytes.size());
    }
    auto* tabs = new BenchDocumentFrame;
    auto* client = new MyClient(tabs, 800, 1000, tabs);
    BenchTimer timer;
    const int opened = client->Open(scratchPath);
    const double seconds = timer.Seconds();
    printf("%-58s %8.1f KiB  opened %7.3f s  %6d objects  %6d symbols  peak %.0f MiB\n", name.c_str(),
           bytes.size() / 1024.0, seconds, opened ? client->GetDocument()->GetCount() : 0,
           client->GetDocument()->GetSymbolCount(), PeakMemoryMiB());
    tabs->Destroy();
    // Idle processing carries out the frame's scheduled deletion before the next case.
    wxTheApp->ProcessIdle();
    return {name, seconds};
}

} // namespace

int main(int argc, char** argv)
{
    if (!StartToolkit(argc, argv)) return 1;
    CreateDrawingResources();
    RegisterAllFactories();
    scratchPath = wxFileName::CreateTempFileName("hostile_files_bench");

    std::vector<TResult> results;
    {
        // The maker stays alive through the symbol cases, because Definition and each TDataSymbol
        // take its pointer.
        TDataManager maker;
        results.push_back(
            OpenAndPaint("12 levels of 8 instances, one instance of the top", Chain(maker, {"S0"})));
        results.push_back(
            OpenAndPaint("the same, instances of S4 and S6 (300,000 drawn)", Chain(maker, {"S4", "S6"})));
        results.push_back(
            OpenAndPaint("a symbol holding itself through a nested one", SelfContaining(maker)));
        results.push_back(OpenAndPaint("20,000 definitions in a chain", ManyDefinitions(maker)));
        results.push_back(OpenInWindow("the same in a document window", ManyDefinitions(maker)));
    }
    results.push_back(OpenAndPaint("1,000 sine curves 2,000,000,000 pixels wide", WideSines()));
    results.push_back(OpenAndPaint("a text of one 10-million-letter word", HugeWord()));

    std::vector<wxString> folders;
    for (int i = 1; i < argc; ++i)
        folders.push_back(wxString(argv[i]));
    // With no folders given, the fuzz corpus folder is used.
    if (folders.empty()) folders.push_back("fuzz/corpus/document");
    for (const wxString& folder : folders) {
        wxArrayString files;
        // A folder that does not exist adds no files and is skipped.
        if (wxDir::Exists(folder)) wxDir::GetAllFiles(folder, &files);
        for (const wxString& path : files) {
            wxFFile file(path, "rb");
            std::string bytes(static_cast<size_t>(file.Length()), '\0');
            file.Read(bytes.data(), bytes.size());
            results.push_back(OpenAndPaint(std::string(wxFileName(path).GetFullName().utf8_str()), bytes));
        }
    }

    // results already holds seven entries from the made files, so front() is valid even when no
    // folder has files.
    const TResult* worst = &results.front();
    for (const TResult& result : results)
        if (result.seconds > worst->seconds) worst = &result;
    printf("worst: %s, %.3f s; peak memory %.1f MiB\n", worst->name.c_str(), worst->seconds, PeakMemoryMiB());
    wxRemoveFile(scratchPath);
    DeleteDrawingResources();
    wxEntryCleanup();
    return 0;
}
