#pragma once

#include <wx/string.h>

class TClient;
class TData;

// A status text's number in the user's decimal separator: the first '.' of the text.
void UseDecimalSeparator(wxString& text);

// How the angle's number is written.
enum class TAngleMark
{
    Point,            // always with a point (rectangles, texts)
    DecimalSeparator, // with the user's decimal separator (lines)
};

// The object's common status (bounds in `boundsMode`) followed by " Angle = 12.5º" when there is room,
// shown in the view's first pane.
bool ShowStatusWithAngle(const TData& object, TClient* view, TData* reference, int boundsMode, double degrees,
                         TAngleMark mark);
