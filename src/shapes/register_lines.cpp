/*
 * Enters the line, rectangle, arrow and circle factories in the class registry. The rectangle
 * factory is entered under two kinds, so a record or tool of either kind makes the same object.
 */
#include "shapes/register_lines.h"

#include "model/registry.h"
#include "shapes/arrow.h"
#include "shapes/circle.h"
#include "shapes/line.h"
#include "shapes/rectangle.h"

void RegisterLineShapes()
{
    RegisterFactory(KIND_DATA_LINE, CreateTDataLine);
    // The Rectangle tool reaches the rectangle through the legacy row.
    RegisterFactory(KIND_DATA_RECTANGLE, CreateTDataRectangle);
    RegisterFactory(KIND_POLY_RECTANGLE, CreateTDataRectangle);
    RegisterFactory(KIND_DATA_FLECHE, CreateTDataFleche);
    RegisterFactory(KIND_DATA_CERCLE, CreateTDataCercle);
}
