// Opens a document of 200 small pictures (64 x 64 PNG) and one of 10 large ones (4000 x 3000 JPEG),
// made here, through a document window as File > Open does, the pictures decoded by the document's
// confined children of the picture decoder program, side by side. Beside it the same open as it was with
// the pictures decoded in the program: the document read with its links, plus the header check and
// the toolkit's load of each picture one after the other. Prints the best of a few runs of each.
// Run under a display (xvfb-run). Options: --runs 3.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

#include "bench_document_frame.h"
#include "bench_temp_folder.h"
#include "bench_toolkit.h"
#include "bench_util.h"
#include "canvas/document_window.h"
#include "mixed_shapes.h"
#include "picture_page.h"
#include "model/data_manager.h"
#include "model/drawing_resources.h"
#include "pictures/image_header.h"
#include "shapes/image.h"
#include "shapes/register_all.h"

namespace {

// A document of images linking those files (read when it is opened, not now).
bool WriteImagesDocument(const std::vector<wxString>& files, const wxString& path)
{
    TDataManager document;
    int y = 0;
    for (const wxString& file : files) {
        auto* image = new TImage(0, y++ % 1000, 64, 64);
        image->LoadFile(file);
        document.AddToList(image);
    }
    return WriteDocumentFile(document, path);
}

// Pictures of their own colours, so that none is shared with another.
std::vector<wxString> MakePictures(const wxString& folder, int count, int width, int height,
                                   wxBitmapType type, const char* extension)
{
    std::vector<wxString> files;
    for (int i = 0; i < count; ++i) {
        wxImage picture(width, height);
        unsigned char* rgb = picture.GetData();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, rgb += 3) {
                rgb[0] = (unsigned char)(x * 7 + i);
                rgb[1] = (unsigned char)(y * 5 + i * 3);
                rgb[2] = (unsigned char)((x ^ y) + i);
            }
        const wxString file = folder + wxString::Format("/picture-%03d.%s", i, extension);
        if (!picture.SaveFile(file, type)) return {};
        files.push_back(file);
    }
    return files;
}

// The open through a document window; -1 when not every picture loaded.
double OpenSeconds(BenchDocumentFrame* frame, const wxString& path, int pictures, bool expectLoaded)
{
    auto* window = new MyClient(frame, kPageWidth, kPageHeight, frame);
    BenchTimer timer;
    const int read = window->Read(path, false, true);
    const double seconds = timer.Seconds();
    const int loaded = LoadedPictures(window);
    window->Destroy();
    if (!read || loaded != (expectLoaded ? pictures : 0)) {
        std::fprintf(stderr, "%d of %d pictures loaded\n", loaded, pictures);
        return -1;
    }
    return seconds;
}

// The decoding of the pictures as the program did it in its own process: the header check, then
// the toolkit's load, one after the other.
double InProcessSeconds(const std::vector<wxString>& files)
{
    wxLogNull quiet;
    BenchTimer timer;
    for (const wxString& file : files) {
        int64_t width = 0, height = 0;
        if (CheckImageHeader(file, GetImageFileType(file), width, height) != IMAGE_HEADER_OK) return -1;
        wxBitmap bitmap;
        if (!bitmap.LoadFile(file, GetImageFileType(file)) || !bitmap.IsOk()) return -1;
    }
    return timer.Seconds();
}

void Compare(BenchDocumentFrame* frame, const char* name, const std::vector<wxString>& files, int runs)
{
    const wxString folder = wxFileName(files.front()).GetPath();
    const wxString document = folder + "/pictures.dv1";
    std::vector<wxString> missing;
    for (const wxString& file : files)
        missing.push_back(folder + "/missing/" + wxFileName(file).GetFullName());
    // Beside the pictures it would find them: the document of missing links lives elsewhere.
    wxFileName::Mkdir(folder + "/elsewhere", 0700);
    const wxString links = folder + "/elsewhere/links.dv1";
    if (!WriteImagesDocument(files, document) || !WriteImagesDocument(missing, links)) {
        std::fprintf(stderr, "could not write the documents\n");
        return;
    }
    const int count = int(files.size());
    const std::vector<double> best =
        BestOfRuns(runs, {[&] { return OpenSeconds(frame, document, count, true); },
                          [&] {
                              const double read = OpenSeconds(frame, links, count, false);
                              const double decoded = InProcessSeconds(files);
                              return read < 0 || decoded < 0 ? -1 : read + decoded;
                          }});
    std::printf("%-32s confined %8.3f s   in the program %8.3f s   ratio %.2f\n", name, best[0], best[1],
                best[1] > 0 ? best[0] / best[1] : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = RunsOption(argc, argv, 3);
    if (!StartToolkit(1, argv)) return 1;
    CreateDrawingResources();
    RegisterAllFactories();
    auto* frame = new BenchDocumentFrame;
    const wxString base = MakeTempFolder("drevon2-pictures");
    for (const char* sub : {"/small", "/large"})
        wxFileName::Mkdir(base + sub, 0700);
    const std::vector<wxString> small = MakePictures(base + "/small", 200, 64, 64, wxBITMAP_TYPE_PNG, "png");
    const std::vector<wxString> large =
        MakePictures(base + "/large", 10, 4000, 3000, wxBITMAP_TYPE_JPEG, "jpg");
    if (small.empty() || large.empty()) {
        std::fprintf(stderr, "could not write the pictures\n");
        return 1;
    }
    Compare(frame, "200 pictures of 64 x 64 PNG", small, runs);
    Compare(frame, "10 pictures of 4000 x 3000 JPEG", large, runs);
    wxFileName::Rmdir(base, wxPATH_RMDIR_RECURSIVE);
    frame->Destroy();
    DeleteDrawingResources();
    StopToolkit();
    return 0;
}
