// Texts looked up in the catalogs without being marked, as the translation check must find them:
// its own test runs the check on this folder.
#pragma once

#include <wx/arrstr.h>
#include <wx/intl.h>

inline const char* const kLabels[] = {"Unmarked in a list", wxTRANSLATE("Marked in a list")};

struct LabelRow
{
    int id;
    const char* label;
};
inline const LabelRow kRows[] = {{1, "Unmarked in a table"}, {2, wxTRANSLATE("Marked in a table")}};

inline void FillLabels(wxArrayString& labels)
{
    for (const char* label : kLabels)
        labels.Add(wxGetTranslation(label));
    for (const LabelRow& row : kRows)
        labels.Add(wxGetTranslation(row.label));
    for (const char* name : {"Unmarked in a loop"})
        labels.Add(wxGetTranslation(name));
    labels.Add(wxGetTranslation("Unmarked looked up at once"));
}
