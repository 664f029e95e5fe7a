// The reference cross a two-point object shows while edited: at its start while moved, at its end
// while sized.
#pragma once

#include <wx/gdicmn.h>

#include "base/command_ids.h"
#include "model/data.h"

inline void DrawEndCross(const TData& shape, wxGCDC* dc, int code, const wxPoint& start, const wxPoint& end)
{
    if (code == ID_POSITION)
        shape.DrawReferenceCross(dc, start.x, start.y, 8);
    else if (code == ID_SIZE)
        shape.DrawReferenceCross(dc, end.x, end.y, 8);
}
