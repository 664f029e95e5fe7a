// Property-menu bits and a bounds mode that only the point-list and curve objects use, next to
// the common ones of model/data.h and model/rect.h.
#pragma once

enum : int
{
    COMMAND_BIT_ANGLE = 21,
    COMMAND_BIT_INFORMATIONS = 28,
    COMMAND_BIT_CURVE_SHAPE = 37,
    COMMAND_BIT_NUMBER_OF_CYCLES = 45,
    COMMAND_BIT_START_POSITION = 46,
    COMMAND_BIT_ADD_DELETE_POINTS = 51,
    COMMAND_BIT_SWAP_ENDS = 54,
    COMMAND_BIT_NUMBER_OF_SIDES = 60,
    COMMAND_BIT_ROUNDING_ON = 62,
    COMMAND_BIT_ROUNDING_OFF = 63,
};

// GetBounds: x1, y1 the second-to-last point, x2, y2 the last point minus it.
enum : int
{
    BOUNDS_END_VECTOR = 8,
};
