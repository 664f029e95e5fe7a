// Photographs made for the benchmarks, written with the toolkit's JPEG writer.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include <wx/filename.h>

#include <wx/image.h>
#include <wx/string.h>

#include "bench_temp_folder.h"
#include "bench_util.h"
#include "model/data_manager.h"
#include "model/layer.h"
#include "shapes/image.h"

// The size of the benchmarks' photographs: a camera's of twelve megapixels.
constexpr int kPhotographWidth = 4000, kPhotographHeight = 3000;

// A picture of a photograph's kind: smooth light and shade with fine grain, its own for each seed.
inline bool MakePhotograph(const wxString& path, int seed, int width, int height)
{
    wxImage picture(width, height, false);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> grain(-6, 6);
    unsigned char* rgb = picture.GetData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, rgb += 3) {
            const int wave = int(40 * std::sin((x + seed * 300) / 350.0) * std::cos(y / 420.0));
            const auto clamp = [](int v) { return (unsigned char)std::min(255, std::max(0, v)); };
            rgb[0] = clamp(90 + x * 100 / width + wave + grain(random));
            rgb[1] = clamp(70 + y * 120 / height - wave + grain(random));
            rgb[2] = clamp(60 + seed * 12 + wave / 2 + grain(random));
        }
    picture.SetOption(wxIMAGE_OPTION_QUALITY, 90);
    return picture.SaveFile(path, wxBITMAP_TYPE_JPEG);
}

inline double MiB(double bytes)
{
    return bytes / 1048576.0;
}

// count photographs of width x height in folder, their paths added to files; their bytes, or -1
// when one could not be written.
inline double MakePhotographs(const wxString& folder, int count, int width, int height,
                              std::vector<wxString>& files)
{
    double bytes = 0;
    for (int i = 0; i < count; ++i) {
        files.push_back(folder + wxString::Format("/photograph-%02d.jpg", i));
        if (!MakePhotograph(files.back(), i, width, height)) return -1;
        bytes += wxFileName::GetSize(files.back()).ToDouble();
    }
    return bytes;
}

// A fresh temporary folder named after prefix, set in folder, holding count photographs of
// kPhotographWidth x kPhotographHeight, their paths added to files; their bytes, or -1 with a message
// when one could not be written.
inline double MakePhotographFolder(const char* prefix, int count, wxString& folder,
                                   std::vector<wxString>& files)
{
    folder = MakeTempFolder(prefix);
    const double bytes = MakePhotographs(folder, count, kPhotographWidth, kPhotographHeight, files);
    if (bytes < 0) std::fprintf(stderr, "could not write the pictures\n");
    return bytes;
}

// Where photographs stand on a page: in rows of columns, each shown width x height, a step apart
// from the margin.
struct TPhotographGrid
{
    int columns;
    int width, height;
    int xStep, yStep;
    int margin;
};

// Adds the photographs to the document as images of variable size,
// decoded now and laid out on the grid, and prints their count and bytes with the time their
// decoding took. False, with the picture's message, when one did not load.
inline bool PlacePhotographs(TDataManager& document, const std::vector<wxString>& files,
                             const TPhotographGrid& grid, double bytes)
{
    BenchTimer opening;
    for (size_t i = 0; i < files.size(); ++i) {
        const int column = int(i) % grid.columns, row = int(i) / grid.columns;
        auto* image = new TImage(column * grid.xStep + grid.margin, row * grid.yStep + grid.margin,
                                 grid.width, grid.height);
        image->SetSizingMode(IMAGE_SIZE_VARIABLE);
        if (!image->LoadFile(files[i])) {
            std::fprintf(stderr, "%s\n", image->GetLoadError().utf8_string().c_str());
            return false;
        }
        image->SetLayer(LAYER_1);
        document.AddObject(image, NOTIFY_ADDED, true, false);
    }
    std::printf("%d JPEGs of %d x %d: %.1f MiB, decoded in %.2f s\n", int(files.size()), kPhotographWidth,
                kPhotographHeight, MiB(bytes), opening.Seconds());
    return true;
}
