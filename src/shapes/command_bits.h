// Property-menu bits of the line-like objects that the drawing-object base does not name.
#pragma once

enum : int
{
    COMMAND_BIT_FORMAT = 13,
    COMMAND_BIT_ANGLE = 21,
    COMMAND_BIT_INFORMATIONS = 28,
    COMMAND_BIT_CORNERS_SIZE = 41,
    COMMAND_BIT_TEXT_COLOR = 53,
    COMMAND_BIT_SWAP_ENDS = 54,
    COMMAND_BIT_ANGLE_START = 56,
    COMMAND_BIT_ANGLE_END = 57,
};
