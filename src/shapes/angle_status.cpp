/*
 * Builds an object's status line from its own common text followed by its angle, and shows it in
 * the view's first pane; the angle's number is written with a point or with the user's decimal
 * separator.
 */
#include "shapes/angle_status.h"

#include <wx/intl.h>

#include "base/preferences.h"
#include "model/data.h"
#include "model/data_view.h"

void UseDecimalSeparator(wxString& text)
{
    if (PrefDecimalSeparator == L'.') return;
    // Only the first point changes: "12.5" becomes "12,5".
    const size_t dot = text.find('.');
    if (dot != wxString::npos) text[dot] = PrefDecimalSeparator;
}

bool ShowStatusWithAngle(const TData& object, TClient* view, TData* reference, int boundsMode, double degrees,
                         TAngleMark mark)
{
    if (!view) return false;
    wchar_t common[150] = {};
    if (!object.FormatStatus(common, 149, view, reference, boundsMode)) return false;
    wxString status(common);
    // A common text longer than 124 characters is shown without the angle.
    if (status.length() <= 124) {
        // Read as UTF-8 whatever the C library's locale: the degree sign is no ASCII.
        wxString part =
            wxString::Format(wxGetTranslation(wxString::FromUTF8(wxTRANSLATE(" Angle = %3.1lfº"))), degrees);
        if (mark == TAngleMark::DecimalSeparator) UseDecimalSeparator(part);
        status += part;
        status.Truncate(499);
    }
    SetViewStatusText(view, status, 0);
    return true;
}
