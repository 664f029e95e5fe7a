/*
 * Sets up one drawing on its copy of the page and can restrict it to a single area.
 */
#include "canvas/draw_pass.h"

TDrawPass::TDrawPass(const TPage& page, int code, TWorkProgress* progress)
    : m_page(page), m_code(code), m_progress(progress)
{
    m_page.ClearDrawArea();
    m_page.SetDrawingProgress(progress);
}

void TDrawPass::CullTo(const TRect& area)
{
    m_culled = true;
    m_cullArea = area;
    m_page.SetDrawArea(area);
}
