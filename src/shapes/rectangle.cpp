/*
 * Implements the rectangle shape. Read accepts its own record at older versions, where the head
 * line carried the corner and the angle, and also the legacy poly-rectangle record. Write emits
 * only the current rectangle record. Drawing places the device at the top-left corner and turns it
 * by the angle before drawing a rounded rectangle in local coordinates. The corner radius is
 * changed through a dialog that repeats until the radius fits, and the factory drops any rectangle
 * left without width or height.
 */
#include "shapes/rectangle.h"

#include <cwchar>

#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "base/command_ids.h"
#include "model/draw_scope.h"
#include "model/brush.h"
#include "model/data_view.h"
#include "model/geometry.h"
#include "model/pen.h"
#include "model/record.h"
#include "model/registry.h"
#include "model/stream.h"
#include "shapes/angle_status.h"

namespace {
// What the legacy reader passes over of each of the two lines after the embedded rectangle.
constexpr size_t kLegacyLineSkipBytes = 200;
} // namespace

TDataRectangle::TDataRectangle()
{
    m_kind = KIND_DATA_RECTANGLE;
    SetRect(TRect(0, 0, 1, 1));
}

TDataRectangle::TDataRectangle(int x, int y, int width, int height)
{
    m_kind = KIND_DATA_RECTANGLE;
    SetRect(TRect(x, y, width, height));
}

TDataRectangle::TDataRectangle(const TData& source)
{
    m_kind = KIND_DATA_RECTANGLE;
    // Only the top-left corner, width and height are taken from the source.
    SetRect(TRect(source.x1, source.y1, source.GetWidth(), source.GetHeight()));
}

TDataRectangle::~TDataRectangle() = default;

DStreamIn& TDataRectangle::Read(DStreamIn& in)
{
    int kindRead = KIND_STREAMABLE;
    int32_t version = 0;
    // Either kind is accepted, and kindRead tells which one was found; on failure nothing is read.
    if (!ReadRecordHead(in, {KIND_DATA_RECTANGLE, KIND_POLY_RECTANGLE}, kindRead, version)) return in;
    if (kindRead == KIND_POLY_RECTANGLE) return ReadPolyRectangle(in, version);

    int32_t radius = 0;
    int32_t oldAngle = 0;
    // The head layout depends on the version: 1 to 4 carry a radius, 1 to 3 an extra unused int,
    // and 3 to 4 an angle. Version 3 therefore reads radius, unused, angle; version 4 reads
    // radius, angle.
    if (version >= 1 && version <= 4) in.ReadInt(radius);
    if (version >= 1 && version <= 3) {
        int32_t unused = 0;
        in.ReadInt(unused);
    }
    if (version == 3 || version == 4) in.ReadInt(oldAngle);
    EndRecordHead(in, version, kVersion);
    // Versions 0 and 1 store pen and brush before the base record.
    if (version <= 1) {
        pen.Read(in);
        brush.Read(in);
    }
    TData::Read(in);
    // Before version 5 the head line, not the rectangle part, carried corner and angle.
    if (version == 3 || version == 4) angle = oldAngle % 360;
    // Assigned after TData::Read so the head's values win. The angle keeps its sign under %: 450
    // becomes 90, and -30 stays -30.
    if (version >= 1 && version <= 4) corner = radius;
    return in;
}

DStreamIn& TDataRectangle::ReadPolyRectangle(DStreamIn& in, int32_t version)
{
    // The legacy record has no corner.
    corner = 0;
    int32_t oldAngle = 0;
    if (version <= 4) in.ReadInt(oldAngle);
    EndRecordHead(in, version, kVersion);
    TRect bounds;
    // The embedded rectangle comes first. Of each of the next two lines, one word is read and
    // dropped, then the rest is passed over within the 200-byte limit.
    bounds.Read(in);
    for (int line = 0; line < 2; ++line) {
        in.SkipWhitespace();
        std::string word;
        in.ReadRawWord(word, kRecordNameChars);
        in.Skip(kLegacyLineSkipBytes, '\n');
    }
    TData::Read(in);
    // Applied after TData::Read so that the embedded rectangle sets the bounds.
    SetRect(bounds);
    if (version <= 4) angle = oldAngle % 360;
    return in;
}

DStreamOut& TDataRectangle::Write(DStreamOut& out) const
{
    // The own kind and current version are always written, so a legacy record is saved back as a
    // rectangle.
    WriteRecordHead(out, KIND_DATA_RECTANGLE, kVersion).PutChar('\n');
    out.PutChar('\t');
    return TData::Write(out);
}

bool TDataRectangle::Draw(wxGCDC* dc, int mode, int /*code*/, TPage* page)
{
    // Nothing is drawn without a graphics context, or when a page is given and the rectangle lies
    // outside its draw area.
    if (!dc || !dc->GetGraphicsContext()) return false;
    if (page && !IsInDrawArea(page)) return false;
    TDrawScope scope(*dc, mode, pen, brush);
    // Once placed, (0, 0) is the top-left corner, and the rotation turns about it.
    scope.Place(x1, y1, angle);
    dc->DrawRoundedRectangle(0, 0, GetWidth(), GetHeight(), corner);
    return true;
}

uint64_t TDataRectangle::GetCommandMask() const
{
    return CommandBit(COMMAND_BIT_POSITION) | CommandBit(COMMAND_BIT_SIZE) | CommandBit(COMMAND_BIT_CENTER) |
           CommandBit(COMMAND_BIT_BACKGROUND_COLOR) | CommandBit(COMMAND_BIT_COLOR) |
           CommandBit(COMMAND_BIT_LINE_PROPERTIES) | CommandBit(COMMAND_BIT_LAYER) |
           CommandBit(COMMAND_BIT_CORNERS_SIZE) | CommandBit(COMMAND_BIT_INFORMATIONS) |
           CommandBit(COMMAND_BIT_ANGLE);
}

int TDataRectangle::DoCommand(TClient* view, int command)
{
    // Command 0 lets the user choose the command first.
    if (command == 0) {
        command = ChooseCommand(view);
        if (command == 0) return 0;
    }
    if (command == ID_CORNERS_SIZE) return RunCornersSize(view);
    return TData::DoCommand(view, command);
}

int TDataRectangle::RunCornersSize(TClient* view)
{
    int radius = corner;
    // After a too-large value, the dialog opens again on that value; an unchanged radius answers
    // 0.
    while (ViewRunValueDialog(view, radius, _("Corners Size"), _("Radius :"))) {
        if (radius == corner) return 0;
        if (SetCornerChecked(radius)) {
            // With a null edited object this falls through to TData::ApplyCommand, since only
            // ID_ANGLE is handled here.
            ApplyCommand(ID_CORNERS_SIZE, nullptr);
            return ID_CORNERS_SIZE;
        }
        wxMessageBox(_("This value is too large."), _("Error"), wxOK | wxICON_EXCLAMATION, ViewWindow(view));
    }
    return 0;
}

int TDataRectangle::ShowInformation(TClient* view)
{
    wxMessageBox(GetInformationText(), GetKindDisplayName(KIND_DATA_RECTANGLE), wxOK | wxICON_INFORMATION,
                 ViewWindow(view));
    return 1;
}

bool TDataRectangle::ShowStatus(TClient* view, TData* reference, int /*command*/)
{
    return ShowStatusWithAngle(*this, view, reference, BOUNDS_ORIGIN_SIZE, static_cast<double>(angle),
                               TAngleMark::Point);
}

int TDataRectangle::ApplyCommand(int command, TData* edited)
{
    if (command == ID_ANGLE) {
        // The angle is copied only from a rectangle; any other object still answers 1.
        if (auto* rectangle = dynamic_cast<TDataRectangle*>(edited))
            SetAngle(rectangle->GetAngle(ID_ANGLE), ID_ANGLE);
        return 1;
    }
    return TData::ApplyCommand(command, edited);
}

TData* TDataRectangle::Clone(TData* target, int flag) const
{
    auto* rectangle = dynamic_cast<TDataRectangle*>(target);
    // A null or non-rectangle target is replaced by a new rectangle.
    if (!rectangle) rectangle = new TDataRectangle;
    TData::Clone(rectangle, flag);
    rectangle->angle = angle;
    rectangle->corner = corner;
    return rectangle;
}

bool TDataRectangle::SetCornerChecked(int radius)
{
    // This is checked with a null limit.
    if (!CanSetCorner(nullptr, radius)) return false;
    SetCorner(radius);
    return true;
}

wxString TDataRectangle::GetInformationText() const
{
    wxString text;
    text << _("Position: ") << x1 << ", " << y1 << '\n';
    text << _("Size: ") << GetWidth() << " x " << GetHeight() << '\n';
    text << _("Angle: ") << angle << wxString(L"\u00BA") << '\n';
    return text;
}

TStreamable* CreateTDataRectangle(TClient* view, const wchar_t* option)
{
    if (!view) return new TDataRectangle;
    // "Rounded" may appear anywhere in the option.
    const bool rounded = option && std::wcsstr(option, L"Rounded");
    TData* rectangle = CreateAtClickedPoint(view, ID_SIZE, [rounded](const wxPoint& corner) {
        auto* made = new TDataRectangle(corner.x, corner.y, 0, 0);
        if (rounded) {
            // A radius of 10 is half of each 20-pixel side, the largest SetCornerChecked allows.
            made->SetRect(TRect(corner.x, corner.y, 20, 20));
            made->SetCorner(10);
        }
        return made;
    });
    // A rectangle dragged to zero width or height is discarded.
    if (rectangle && (rectangle->GetWidth() <= 0 || rectangle->GetHeight() <= 0)) {
        delete rectangle;
        return nullptr;
    }
    return rectangle;
}
