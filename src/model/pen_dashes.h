// The dash lengths cairo is given for a toolkit pen, in user units, as the toolkit's cairo
// renderer sets them.
#pragma once

#include <vector>

#include <wx/graphics.h>

// Empty for a solid pen.
std::vector<double> CairoPenDashes(const wxGraphicsPenInfo& info);
