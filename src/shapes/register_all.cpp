/*
 * Registers the model's factories and both symbol classes, then the line, curve and text shapes.
 */
#include "shapes/register_all.h"

#include "model/model_factories.h"
#include "model/symbol.h"
#include "shapes/register_curves.h"
#include "shapes/register_lines.h"
#include "shapes/register_texts.h"

void RegisterAllFactories()
{
    RegisterModelFactories();
    TDataGroupSymbol::Register();
    TDataSymbol::Register();
    RegisterLineShapes();
    RegisterCurveShapes();
    RegisterTextShapes();
}
