// The property commands every drawing object shares, and its status-bar text.
#include <cwchar>

#include <wx/intl.h>

#include "base/command_ids.h"
#include "base/dialog_runners.h"
#include "model/data.h"
#include "model/data_view.h"
#include "model/drawing_resources.h"

namespace {

// A copy of the pen with the colour of another.
TPen PenWithColour(const TPen& shape, const wxColour& colour)
{
    TPen result(shape);
    result.SetColour(colour);
    return result;
}

} // namespace

int TData::ChooseCommand(TClient* view)
{
    return ViewChooseCommand(view, this);
}

int TData::DoCommand(TClient* view, int command)
{
    // 0 means the menu chooses, and choosing nothing changes nothing.
    if (command == 0) {
        command = ChooseCommand(view);
        if (command == 0) return 0;
    }
    TData* clone = nullptr;
    switch (command) {
    case ID_COPY_PASTE:
    case ID_DELETE:
    case ID_RAISE:
    case ID_LOWER:
    case ID_BRING_TO_TOP:
    case ID_BRING_TO_BOTTOM:
        // The canvas runs them after the menu and this code have returned: they may delete us.
        ViewPostCommand(view, command, 0, 0, this);
        // 0, since this call itself leaves the object as it was.
        return 0;
    case ID_LINE_PROPERTIES:
        // A cancelled dialog is no change.
        if (!pen.RunDialog(ViewWindow(view))) return 0;
        break;
    case ID_POSITION:
    case ID_SIZE:
    case ID_ANGLE:
    case ID_ANGLE_START:
    case ID_ANGLE_END:
    case ID_RESIZE_DIRECT:
        // The edit loop works on a clone. Only an accepted edit reaches ApplyCommand below, which
        // takes over the clone's result before the clone is deleted.
        clone = Clone(nullptr, 1);
        if (!clone) return 0;
        // 0 from the loop means the edit was cancelled: the clone is deleted and the object stays
        // as it was.
        if (ViewEditLoop(view, clone, command, this) == 0) {
            delete clone;
            return 0;
        }
        break;
    case ID_COLOR:
    case ID_BACKGROUND_COLOR: {
        const int which = command == ID_COLOR ? DATA_COLOUR_LINE : DATA_COLOUR_BACKGROUND;
        wxColour colour = GetColour(which);
        // An unfilled object keeps the colour of its fill: the dialog shows it with no opacity, as drawn.
        if (which == DATA_COLOUR_BACKGROUND && brush.IsTransparent())
            colour = wxColour(colour.Red(), colour.Green(), colour.Blue(), wxALPHA_TRANSPARENT);
        const wxColour shown = colour;
        // Without a view there is no dialog and so no change.
        if (!view || !RunColorDialog(ViewWindow(view), colour, command == ID_BACKGROUND_COLOR)) return 0;
        // The same colour again changes nothing, so it is no undo step.
        if (colour == shown) return 0;
        SetColour(which, colour);
        break;
    }
    case ID_CENTER: {
        TRect centre;
        // BOUNDS_CENTRE gives the centre in x1, y1. The object moves by the picked point's
        // distance from it: centre (50, 50) and point (80, 40) move it by (30, -10).
        GetBounds(&centre, BOUNDS_CENTRE);
        wxPoint point;
        if (ViewWaitPoint(view, &point, _("Position center of object..."), PlaceCursor, 1, 0) == 0) return 0;
        // Picking the centre itself is no change.
        if (point.x == centre.x1 && point.y == centre.y1) return 0;
        MoveBy(point.x - centre.x1, point.y - centre.y1);
        break;
    }
    case ID_LAYER: {
        uint16_t mask = GetLayer();
        if (!view || !RunLayerDialog(ViewWindow(view), &mask)) return 0;
        // Choosing the same layer again is no undo step.
        if (mask == GetLayer()) return 0;
        SetLayer(mask);
        break;
    }
    case ID_COPY_TO_DEFAULT_LINE_TYPE:
        // Copies only the line type: the default pen keeps its own colour. These three commands
        // change only the defaults, so they answer 0.
        if (DefaultPen) DefaultPen->Assign(PenWithColour(pen, DefaultPen->GetColour()));
        return 0;
    case ID_COPY_TO_DEFAULT_COLOR:
        if (DefaultPen) DefaultPen->SetColour(pen.GetColour());
        return 0;
    case ID_COPY_TO_DEFAULT_BACKGROUND:
        if (DefaultBrush) DefaultBrush->Assign(brush);
        return 0;
    case ID_PASTE_DEFAULT_LINE_TYPE:
        // Takes the default's line type but keeps this object's colour.
        if (DefaultPen) pen.Assign(PenWithColour(*DefaultPen, pen.GetColour()));
        break;
    case ID_PASTE_DEFAULT_COLOR:
        if (DefaultPen) pen.SetColour(DefaultPen->GetColour());
        break;
    case ID_PASTE_DEFAULT_BACKGROUND:
        if (DefaultBrush) brush.Assign(*DefaultBrush);
        break;
    case ID_INFORMATIONS:
        ShowInformation(view);
        return 0;
    default:
        break;
    }
    // Every command that gets here calls ApplyCommand: with the clone for the edit commands, and
    // with null for the others, where the base changes nothing. The command is answered as a
    // change.
    ApplyCommand(command, clone);
    delete clone;
    return command;
}

bool TData::ShowStatus(TClient* view, TData* reference, int /*command*/)
{
    wchar_t text[150] = {};
    // 149 leaves room in the 150-character buffer for the terminator that FormatStatus adds after
    // at most maxLen characters.
    if (!FormatStatus(text, 149, view, reference, BOUNDS_ORIGIN_SIZE)) return false;
    SetViewStatusText(view, wxString(text), 0);
    return true;
}

bool TData::FormatStatus(wchar_t* out, int maxLen, TClient* view, TData* reference, int mode) const
{
    if (!view || !out || maxLen <= 0) return false;
    // BOUNDS_ENDPOINTS shows two corners. Any other mode shows position and size, so x2 and y2 are
    // formatted as lengths.
    const bool ends = mode == BOUNDS_ENDPOINTS;
    TRect b;
    GetBounds(&b, mode);
    constexpr int kValueLength = 15;
    wchar_t values[4][kValueLength + 1] = {};
    FormatViewValue(view, values[0], kValueLength, b.x1, VIEW_VALUE_X, false);
    FormatViewValue(view, values[1], kValueLength, b.y1, VIEW_VALUE_Y, false);
    FormatViewValue(view, values[2], kValueLength, b.x2, ends ? VIEW_VALUE_X : VIEW_VALUE_LENGTH, false);
    FormatViewValue(view, values[3], kValueLength, b.y2, ends ? VIEW_VALUE_Y : VIEW_VALUE_LENGTH, false);
    wxString text;
    if (reference) {
        TRect r;
        reference->GetBounds(&r, mode);
        // Each value is followed by its difference from the reference object's bounds, taken in
        // the same mode.
        const int deltas[4] = {b.x1 - r.x1, b.y1 - r.y1, b.x2 - r.x2, b.y2 - r.y2};
        wchar_t diff[4][kValueLength + 1] = {};
        for (int i = 0; i < 4; ++i)
            FormatViewValue(view, diff[i], kValueLength, deltas[i], VIEW_VALUE_LENGTH, true);
        const wxString format = ends ? _("X1= %s (%s)  Y1= %s (%s)  X2= %s (%s)  Y2= %s (%s)")
                                     : _("X= %s (%s)  Y= %s (%s)  L= %s (%s)  H= %s (%s)");
        // An empty translated format gives no text.
        if (format.empty()) return false;
        text = wxString::Format(format, values[0], diff[0], values[1], diff[1], values[2], diff[2], values[3],
                                diff[3]);
    } else {
        const wxString format = ends ? _("X1= %s  Y1= %s  X2= %s  Y2= %s") : _("X= %s  Y= %s  L= %s  H= %s");
        if (format.empty()) return false;
        text = wxString::Format(format, values[0], values[1], values[2], values[3]);
    }
    text.Truncate(499);
    // Cut to maxLen characters, so out needs room for maxLen + 1.
    const size_t length = std::min<size_t>(text.length(), static_cast<size_t>(maxLen));
    std::wmemcpy(out, text.wc_str(), length);
    out[length] = L'\0';
    return true;
}
