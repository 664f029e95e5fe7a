// Pages of pictures made by the benchmarks: picture files made here, a document of image objects
// showing them at given places, the same page as an SVG picture of the same files, and the SVG
// converter's render of it (rsvg-convert, when installed).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/image.h>

#include "bench_util.h"
#include "canvas/document_window.h"
#include "mixed_shapes.h"
#include "model/data_manager.h"
#include "model/layer.h"
#include "shapes/image.h"

struct TPlaced
{
    wxString file;
    int x, y, width, height;
};

// How many image objects of the window's document hold their picture.
inline int LoadedPictures(MyClient* window)
{
    int loaded = 0;
    for (int i = 0; i < window->GetDocument()->GetCount(); ++i)
        if (auto* image = dynamic_cast<TImage*>(window->GetDocument()->GetObject(i)))
            loaded += image->HasPicture() ? 1 : 0;
    return loaded;
}

// A photograph-like picture: soft gradients and rings, different for each i.
inline bool MakePicture(const wxString& file, int width, int height, int i, wxBitmapType type)
{
    wxImage picture(width, height);
    unsigned char* rgb = picture.GetData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, rgb += 3) {
            const int ring =
                ((x - width / 3) * (x - width / 3) + (y - height / 2) * (y - height / 2)) / (width / 8 + 1);
            rgb[0] = (unsigned char)(x * 255 / width + i * 20);
            rgb[1] = (unsigned char)(y * 255 / height + ring);
            rgb[2] = (unsigned char)(ring * 3 + i * 40);
        }
    return picture.SaveFile(file, type);
}

// A document of images showing the files at their places, at the size given whatever the pictures'
// proportions.
inline bool WritePageDocument(const std::vector<TPlaced>& placed, const wxString& path)
{
    TDataManager document;
    for (const TPlaced& p : placed) {
        auto* image = new TImage(p.x, p.y, p.width, p.height);
        image->SetSizingMode(IMAGE_SIZE_VARIABLE);
        image->LoadFile(p.file);
        image->SetLayer(LAYER_1);
        document.AddToList(image);
    }
    return WriteDocumentFile(document, path);
}

inline bool WritePageSvg(const std::vector<TPlaced>& placed, const wxString& path)
{
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"" +
        std::to_string(kPageWidth) + "\" height=\"" + std::to_string(kPageHeight) + "\">\n";
    for (const TPlaced& p : placed)
        svg += "<image x=\"" + std::to_string(p.x) + "\" y=\"" + std::to_string(p.y) + "\" width=\"" +
               std::to_string(p.width) + "\" height=\"" + std::to_string(p.height) +
               "\" preserveAspectRatio=\"none\" xlink:href=\"file://" + std::string(p.file.utf8_str()) +
               "\"/>\n";
    svg += "</svg>\n";
    FILE* out = std::fopen(path.utf8_str(), "w");
    if (!out) return false;
    const bool written = std::fwrite(svg.data(), 1, svg.size(), out) == svg.size();
    return std::fclose(out) == 0 && written;
}

// The converter's render of the SVG page, to PNG or PDF; -1 when it is missing or failed.
inline double ConverterSeconds(const wxString& svg, const wxString& out, const char* format)
{
    const std::string command = std::string("rsvg-convert -f ") + format + " -o '" +
                                std::string(out.utf8_str()) + "' '" + std::string(svg.utf8_str()) +
                                "' 2>/dev/null";
    BenchTimer timer;
    if (std::system(command.c_str()) != 0) return -1;
    return timer.Seconds();
}

// The load of the machine: the run queue averaged over 1, 5 and 15 minutes, as uptime gives it.
inline std::string MachineLoad()
{
    char text[128] = {};
    FILE* in = std::fopen("/proc/loadavg", "r");
    if (!in) return "unknown";
    const bool read = std::fgets(text, sizeof text, in) != nullptr;
    std::fclose(in);
    std::string load = read ? text : "unknown";
    // The first three figures.
    size_t end = 0;
    for (int figure = 0; figure < 3 && end != std::string::npos; ++figure)
        end = load.find(' ', end + (figure ? 1 : 0));
    return end == std::string::npos ? load : load.substr(0, end);
}
