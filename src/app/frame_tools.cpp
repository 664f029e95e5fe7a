/*
 * Builds the frame's tool bar from a fixed table and enables its tools by whether a document is
 * open. CreateTools clears and refills the bar, translating labels and help texts at that moment,
 * so a second call after a language change gives the bar in the new language; it ends with
 * UpdateTools.
 */
#include <wx/intl.h>

#include "app/frame.h"
#include "app/tool_panel.h"
#include "app/tool_strip.h"
#include "base/command_ids.h"

namespace {

// One button of the tool bar, or a separator; rows are added in table order, so the table's order
// is the bar's order.
struct ToolRow
{
    int cell; // -1: a separator
    int id;
    // Label and help stay untranslated here: wxTRANSLATE only marks them for extraction, and
    // CreateTools looks up their translation.
    const char* label;
    const char* help;
};

// Cells follow the image strips, not the table order: Print Preview takes cell 30 before Print at
// 29, and Rounded Polygon takes cell 32 beside Polygon at 20.
const ToolRow kTools[] = {
    {0, ID_NEW_DOCUMENT, wxTRANSLATE("New"), wxTRANSLATE("New Document ...")},
    {1, ID_OPEN, wxTRANSLATE("Open"), wxTRANSLATE("Open ...")},
    {2, ID_CLOSE, wxTRANSLATE("Close"), wxTRANSLATE("Close")},
    {3, ID_SAVE, wxTRANSLATE("Save"), wxTRANSLATE("Save")},
    {4, ID_SAVE_AS, wxTRANSLATE("Save as..."), wxTRANSLATE("Save as ...")},
    {5, ID_SAVE_ALL, wxTRANSLATE("Save All"), wxTRANSLATE("Save all")},
    {-1, 0, nullptr, nullptr},
    {30, ID_PRINT_PREVIEW, wxTRANSLATE("Print Preview"), wxTRANSLATE("Preview")},
    {29, ID_PRINT, wxTRANSLATE("Print"), wxTRANSLATE("Print ...")},
    {-1, 0, nullptr, nullptr},
    {6, ID_MOVE, wxTRANSLATE("Move"), wxTRANSLATE("Move")},
    {7, ID_COPY_PASTE, wxTRANSLATE("Copy/Paste"), wxTRANSLATE("Copy/Paste")},
    {8, ID_DELETE, wxTRANSLATE("Delete"), wxTRANSLATE("Delete")},
    {-1, 0, nullptr, nullptr},
    {9, ID_UNDO, wxTRANSLATE("Undo"), wxTRANSLATE("Undo")},
    {10, ID_REDO, wxTRANSLATE("Redo"), wxTRANSLATE("Redo")},
    {-1, 0, nullptr, nullptr},
    {11, ID_TOOL_TEXT, wxTRANSLATE("Text"),
     wxTRANSLATE("Text\n1. Click top-left corner\n2. Enter text in dialog box")},
    {12, ID_TOOL_LINE, wxTRANSLATE("Line"), wxTRANSLATE("Line")},
    {13, ID_TOOL_MULTILINE, wxTRANSLATE("Multiline"), wxTRANSLATE("Multiline")},
    {14, ID_TOOL_ROUNDED_MULTILINE, wxTRANSLATE("Rounded Multiline"), wxTRANSLATE("Rounded Multiline")},
    {15, ID_TOOL_RECTANGLE, wxTRANSLATE("Rectangle"), wxTRANSLATE("Rectangle")},
    {16, ID_TOOL_ROUNDED_RECTANGLE, wxTRANSLATE("Rounded Rectangle"), wxTRANSLATE("Rounded Rectangle")},
    {17, ID_TOOL_CIRCLE, wxTRANSLATE("Circle"), wxTRANSLATE("Circle")},
    {18, ID_TOOL_IMAGE, wxTRANSLATE("Image"), wxTRANSLATE("Image")},
    {19, ID_TOOL_BEZIER, wxTRANSLATE("Bezier"), wxTRANSLATE("Bezier")},
    {20, ID_TOOL_POLYGON, wxTRANSLATE("Polygon"), wxTRANSLATE("Polygon")},
    {32, ID_TOOL_ROUNDED_POLYGON, wxTRANSLATE("Rounded Polygon"), wxTRANSLATE("Rounded Polygon")},
    {21, ID_TOOL_REGULAR_POLYGON, wxTRANSLATE("Regular Polygon"), wxTRANSLATE("Regular Polygon")},
    {22, ID_TOOL_SINE, wxTRANSLATE("Sine"), wxTRANSLATE("Sine")},
    {23, ID_TOOL_SYMBOL, wxTRANSLATE("Symbol"), wxTRANSLATE("Symbol")},
    {24, ID_TOOL_DIMENSION, wxTRANSLATE("Dimension"), wxTRANSLATE("Dimension")},
    {25, ID_TOOL_ARROW, wxTRANSLATE("Arrow"), wxTRANSLATE("Arrow")},
    {31, ID_TOOL_FREEHAND, wxTRANSLATE("Freehand Line"), wxTRANSLATE("Freehand Line")},
    {26, ID_TOOL_CURRENT_TIME, wxTRANSLATE("Current Time"), wxTRANSLATE("Current Time")},
    {27, ID_TOOL_CURRENT_DATE, wxTRANSLATE("Current Date"), wxTRANSLATE("Current Date")},
    {28, ID_TOOL_DOCUMENT_NAME, wxTRANSLATE("Document Name"), wxTRANSLATE("Document Name")},
};

} // namespace

bool MyFrame::CreateTools()
{
    // Without the bar or either image strip no button can be built; false tells the caller nothing
    // was built.
    if (!m_toolStrip || !m_disabledToolStrip || !m_tools) return false;
    m_tools->Freeze();
    // Clearing first lets a later call replace every button rather than add a second set.
    m_tools->ClearTools();
    for (const ToolRow& row : kTools) {
        if (row.cell < 0) {
            m_tools->AddSeparator();
            continue;
        }
        // The same cell number is cut from the enabled and the disabled strip, so both strips need
        // a cell for every number in the table.
        m_tools->AddTool(row.id, wxGetTranslation(row.label), ToolCell(*m_toolStrip, row.cell),
                         ToolCell(*m_disabledToolStrip, row.cell), wxGetTranslation(row.help));
    }
    m_tools->Thaw();
    m_tools->Realize();
    UpdateTools();
    return true;
}

void MyFrame::UpdateTools()
{
    if (!m_tools) return;
    const bool document = HasDocument();
    for (int position = 0; position < m_tools->GetToolsCount(); ++position) {
        const int id = m_tools->GetToolId(position);
        // New and Open are never disabled here; every other tool, Save or Undo for example, is
        // enabled only while HasDocument is true.
        if (id != ID_NEW_DOCUMENT && id != ID_OPEN) m_tools->EnableTool(id, document);
    }
}
