// Photographs made for the benchmarks, written with the toolkit's JPEG writer.
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <wx/filename.h>

#include <wx/image.h>
#include <wx/string.h>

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
