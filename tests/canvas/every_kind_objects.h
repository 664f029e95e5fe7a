// Pieces of the documents that hold one object of every kind: the symbol definition with a group
// and a text, and the three automatic texts.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "model/data_group.h"
#include "model/data_manager.h"
#include "model/symbol.h"
#include "shapes/line.h"
#include "shapes/rectangle.h"
#include "shapes/text.h"
#include "shapes/text_date.h"
#include "shapes/text_file_name.h"
#include "shapes/text_time.h"

// A 40 x 30 definition named name: a group of a rectangle and its diagonal, and a text at (2, 2).
inline TDataGroupSymbol* MakeBoxSymbol(const wxString& name, const wxString& label)
{
    auto* definition = new TDataGroupSymbol();
    definition->SetName(name);
    definition->x2 = 40;
    definition->y2 = 30;
    auto* inner = new TDataGroup();
    inner->Add(new TDataRectangle(0, 0, 40, 30));
    inner->Add(new TDataLine(0, 0, 40, 30));
    definition->Add(inner);
    auto* text = new TDataTexte(2, 2);
    text->SetText(label);
    definition->Add(text);
    return definition;
}

struct TAutomaticTextPlaces
{
    wxPoint date, time, fileName;
};

// A date (style 2, 12/05/2024), a time (10:30) and a file name showing fileName.
inline void AddAutomaticTexts(TDataManager& doc, const TAutomaticTextPlaces& at, const wxString& fileName)
{
    auto* date = new TDataTexteDate(nullptr, at.date.x, at.date.y);
    date->SetStyle(2);
    date->SetText("12/05/2024");
    doc.AddToList(date);
    auto* time = new TDataTexteHeure(nullptr, at.time.x, at.time.y);
    time->SetText("10:30");
    doc.AddToList(time);
    auto* name = new TDataTexteNomFichier(nullptr, at.fileName.x, at.fileName.y);
    name->SetText(fileName);
    doc.AddToList(name);
}
