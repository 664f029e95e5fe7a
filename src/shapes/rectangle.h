// The rectangle of the Rectangle and Rounded Rectangle tools: all its geometry (bounds, corner
// radius, angle about the top-left corner) is that of the rectangle base. Also reads the legacy
// "TPolyRectangle" record, and always writes itself as a "TDataRectangle".
#pragma once

#include <wx/string.h>

#include "model/data.h"

class TDataRectangle : public TData
{
public:
    static constexpr int32_t kVersion = 5;

    // Bounds (0, 0, 1, 1), angle 0.
    TDataRectangle();
    TDataRectangle(int x, int y, int width, int height);
    // The other object's top-left corner, width and height; everything else as a new object.
    explicit TDataRectangle(const TData& source);
    ~TDataRectangle() override;

    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;

    bool Draw(wxGCDC* dc, int mode, int code, TPage* page) override;
    uint64_t GetCommandMask() const override;
    int DoCommand(TClient* view, int command) override;
    int ApplyCommand(int command, TData* edited) override;
    // The information box: position, size and angle in whole pixels and degrees.
    int ShowInformation(TClient* view) override;
    TData* Clone(TData* target, int flag) const override;
    // Position and size, and the angle whatever the edit.
    bool ShowStatus(TClient* view, TData* reference, int command) override;

    // A corner radius the rectangle can take: not negative, and at most half the width and height.
    // False leaves the corner unchanged.
    bool SetCornerChecked(int radius);
    // The three lines of the information box.
    wxString GetInformationText() const;

private:
    // The radius dialog until a radius fits or the user cancels.
    int RunCornersSize(TClient* view);
    DStreamIn& ReadPolyRectangle(DStreamIn& in, int32_t version);
};

// One factory for both registry rows of the rectangle (kinds 15 and 28). With a view the user
// places the top-left corner and drags the size; an option containing "Rounded" starts at
// 20 x 20 with corner radius 10. Null when cancelled or left without width or height.
TStreamable* CreateTDataRectangle(TClient* view, const wchar_t* option);
