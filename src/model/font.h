// A toolkit font that reads and writes itself as a "TFont" record, plus the escapement that
// old text records kept in their font.
#pragma once

#include <wx/font.h>
#include <wx/gdicmn.h>

#include "model/streamable.h"

class wxWindow;

class TFont : public TStreamable, public wxFont
{
public:
    static constexpr int kVersion = 1;
    static constexpr int kDefaultPixelHeight = 14;

    // Arial, 14 pixels high, swiss, normal style and weight, not underlined.
    TFont();
    // Shares the source's font data; the escapement starts at 0.
    TFont(const TFont& other);
    TFont& operator=(const TFont& other);
    ~TFont() override;

    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;

    // Shares the other's font data and copies its kind; the escapement stays.
    void Assign(const TFont& other);
    // Shares that font's data.
    void SetFont(const wxFont& font);
    // The toolkit's font dialog started with this font; true and SetFont on OK.
    bool RunDialog(wxWindow* parent);

    // Tenths of a degree, as the last record read held it; 0 otherwise.
    int GetEscapement() const { return m_escapement; }

    // The size in pixels and the family this font was made with. GTK fonts keep neither (they
    // hold a point size and a face name), so they are kept here for the record.
    wxSize GetRecordPixelSize() const { return m_pixelSize; }
    wxFontFamily GetRecordFamily() const { return m_family; }
    // Makes the font again at that pixel size (a scaled text); the width is kept for the record.
    void SetRecordPixelSize(const wxSize& size);

private:
    wxSize m_pixelSize{0, kDefaultPixelHeight};
    wxFontFamily m_family = wxFONTFAMILY_SWISS;
    int m_escapement = 0;
};
