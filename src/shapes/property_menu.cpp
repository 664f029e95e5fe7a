/*
 * Builds the right-click menu of one object from its command mask and flags. Each set bit adds its
 * entry, in the table's order rather than bit order. Unless the object is a group, the ordering,
 * copy and delete entries follow, then two submenus for copying and pasting default parameters.
 * The chosen id comes back from the menu unexecuted.
 */
#include "shapes/property_menu.h"

#include <wx/intl.h>

#include "base/command_ids.h"
#include "base/popup_menu.h"
#include "model/data.h"
#include "model/streamable.h"

namespace {

// One menu entry: the command bit it needs, a label marked for translation and looked up at run
// time, and the command id it answers.
struct TMaskEntry
{
    int bit;
    const char* label;
    int id;
};

// In menu order; bits no class sets yet still get their entry.
const TMaskEntry kMaskEntries[] = {
    {0, wxTRANSLATE("Position"), ID_POSITION},
    {1, wxTRANSLATE("Size"), ID_SIZE},
    {30, wxTRANSLATE("Center"), ID_CENTER},
    {2, wxTRANSLATE("Color"), ID_COLOR},
    {23, wxTRANSLATE("Background Color"), ID_BACKGROUND_COLOR},
    {10, wxTRANSLATE("Line Properties..."), ID_LINE_PROPERTIES},
    {7, wxTRANSLATE("Line Width"), ID_LINE_WIDTH},
    {19, wxTRANSLATE("Title Color"), ID_TITLE_COLOR},
    {20, wxTRANSLATE("Border Color"), ID_BORDER_COLOR},
    {24, wxTRANSLATE("Selection Foreground Color"), ID_SELECTION_FOREGROUND_COLOR},
    {15, wxTRANSLATE("Selection Background Color"), ID_SELECTION_BACKGROUND_COLOR},
    {3, wxTRANSLATE("Show Title"), ID_SHOW_TITLE},
    {4, wxTRANSLATE("Hide Title"), ID_HIDE_TITLE},
    {5, wxTRANSLATE("Edit Title"), ID_EDIT_TITLE},
    {6, wxTRANSLATE("Edit Text"), ID_EDIT_TEXT},
    {22, wxTRANSLATE("Background Type"), ID_BACKGROUND_TYPE},
    {8, wxTRANSLATE("Edit Items"), ID_EDIT_ITEMS},
    {9, wxTRANSLATE("Decimals"), ID_DECIMALS},
    {11, wxTRANSLATE("Font"), ID_FONT},
    {18, wxTRANSLATE("Title Font"), ID_TITLE_FONT},
    {12, wxTRANSLATE("Length Shown"), ID_LENGTH_SHOWN},
    {13, wxTRANSLATE("Format"), ID_FORMAT},
    {14, wxTRANSLATE("Mode"), ID_MODE},
    {16, wxTRANSLATE("Column Width"), ID_COLUMN_WIDTH},
    {17, wxTRANSLATE("Column Position"), ID_COLUMN_POSITION},
    {21, wxTRANSLATE("Angle"), ID_ANGLE},
    {56, wxTRANSLATE("Angle Start"), ID_ANGLE_START},
    {57, wxTRANSLATE("Angle End"), ID_ANGLE_END},
    {26, wxTRANSLATE("Sizing Mode"), ID_SIZING_MODE},
    {27, wxTRANSLATE("Frame Text"), ID_FRAME_TEXT},
    {28, wxTRANSLATE("Informations..."), ID_INFORMATIONS},
    {29, wxTRANSLATE("File..."), ID_FILE},
    {25, wxTRANSLATE("Other..."), ID_OTHER},
    {31, wxTRANSLATE("Border..."), ID_BORDER},
    {32, wxTRANSLATE("Group Number..."), ID_GROUP_NUMBER},
    {33, wxTRANSLATE("Text Align..."), ID_TEXT_ALIGN},
    {34, wxTRANSLATE("Hide Image"), ID_HIDE_IMAGE},
    {35, wxTRANSLATE("Show Image"), ID_SHOW_IMAGE},
    {36, wxTRANSLATE("Layer"), ID_LAYER},
    {37, wxTRANSLATE("Curve Shape"), ID_CURVE_SHAPE},
    {38, wxTRANSLATE("Hide if Zero"), ID_HIDE_IF_ZERO},
    {39, wxTRANSLATE("Show if Zero"), ID_SHOW_IF_ZERO},
    {40, wxTRANSLATE("Explode"), ID_EXPLODE},
    {41, wxTRANSLATE("Corners Size"), ID_CORNERS_SIZE},
    {42, wxTRANSLATE("Reference Point"), ID_REFERENCE_POINT},
    {43, wxTRANSLATE("Position in Image"), ID_POSITION_IN_IMAGE},
    {44, wxTRANSLATE("Size in Image"), ID_SIZE_IN_IMAGE},
    {45, wxTRANSLATE("Number of Cycles"), ID_NUMBER_OF_CYCLES},
    {46, wxTRANSLATE("Start Position"), ID_START_POSITION},
    {47, wxTRANSLATE("Iso On"), ID_ISO_ON},
    {48, wxTRANSLATE("Iso Off"), ID_ISO_OFF},
    {49, wxTRANSLATE("Transparent"), ID_TRANSPARENT},
    {50, wxTRANSLATE("Opaque"), ID_OPAQUE},
    {51, wxTRANSLATE("Add/Delete Points"), ID_ADD_DELETE_POINTS},
    {52, wxTRANSLATE("Change File"), ID_CHANGE_FILE},
    {53, wxTRANSLATE("Text Color"), ID_TEXT_COLOR},
    {54, wxTRANSLATE("Swap Ends"), ID_SWAP_ENDS},
    {55, wxTRANSLATE("Reduce Colors"), ID_REDUCE_COLORS},
    {58, wxTRANSLATE("Line Spacing"), ID_LINE_SPACING},
    {59, wxTRANSLATE("Scale"), ID_SCALE},
    {60, wxTRANSLATE("Number of sides"), ID_NUMBER_OF_SIDES},
    {61, wxTRANSLATE("Smoothness"), ID_SMOOTHNESS},
    {63, wxTRANSLATE("Rounding off"), ID_ROUNDING_OFF},
    {62, wxTRANSLATE("Rounding on"), ID_ROUNDING_ON},
};

// The same four bits each carry two commands, one for each submenu.
struct TParameterEntry
{
    int bit;
    const char* label;
    int copyId;
    int pasteId;
};

const TParameterEntry kParameterEntries[] = {
    {COMMAND_BIT_COLOR, wxTRANSLATE("Default Color"), ID_COPY_TO_DEFAULT_COLOR, ID_PASTE_DEFAULT_COLOR},
    {COMMAND_BIT_BACKGROUND_COLOR, wxTRANSLATE("Default Background Color"), ID_COPY_TO_DEFAULT_BACKGROUND,
     ID_PASTE_DEFAULT_BACKGROUND},
    {COMMAND_BIT_LINE_PROPERTIES, wxTRANSLATE("Default Line Type"), ID_COPY_TO_DEFAULT_LINE_TYPE,
     ID_PASTE_DEFAULT_LINE_TYPE},
    {COMMAND_BIT_FONT, wxTRANSLATE("Default Font"), ID_COPY_TO_DEFAULT_FONT, ID_PASTE_DEFAULT_FONT},
};

} // namespace

int ShowObjectContextMenu(TData* object, TClient* view, const wxPoint& position)
{
    // Either case shows no menu and answers 0.
    if (!object) return 0;
    const uint64_t mask = object->GetCommandMask();
    if (mask == 0) return 0;
    // Each flag switches its part of the menu off.
    const bool zOrder = !object->TestFlag(DATA_NO_ZORDER);
    const bool copy = !object->TestFlag(DATA_NO_COPY);
    const bool remove = !object->TestFlag(DATA_NO_DELETE);
    // A selection stands for several objects: the document commands are the Objects menu's.
    const bool selection = object->GetKind() == KIND_DATA_GROUP;

    TPopupMenu menu;
    // An empty type name leaves the menu untitled.
    const wxString title = object->GetTypeName();
    if (!title.empty()) menu.SetTitle(title);
    // The table order decides the menu order: a mask with bits 1 and 30 lists Size, then Center,
    // and bit 63 comes before bit 62.
    for (const TMaskEntry& entry : kMaskEntries)
        if (mask & CommandBit(entry.bit)) menu.Append(wxGetTranslation(entry.label), entry.id);

    // The separator is added only when at least one of these entries will follow it.
    if (!selection && (zOrder || copy || remove)) {
        menu.AppendSeparator();
        if (zOrder) {
            menu.Append(_("Bring to Top"), ID_BRING_TO_TOP);
            menu.Append(_("Raise"), ID_RAISE);
            menu.Append(_("Lower"), ID_LOWER);
            menu.Append(_("Bring to Bottom"), ID_BRING_TO_BOTTOM);
            // This separator sets the ordering entries apart from Copy/Paste and Delete.
            menu.AppendSeparator();
        }
        if (copy) menu.Append(_("Copy/Paste"), ID_COPY_PASTE);
        if (remove) menu.Append(_("Delete"), ID_DELETE);
    }
    const uint64_t parameterBits = CommandBit(COMMAND_BIT_LINE_PROPERTIES) | CommandBit(COMMAND_BIT_FONT) |
                                   CommandBit(COMMAND_BIT_COLOR) | CommandBit(COMMAND_BIT_BACKGROUND_COLOR);
    // Both submenus list the same entries. For the rectangle's mask (colour, background colour,
    // line properties, no font) each shows three entries; for the multiline, whose mask drops the
    // background colour, each shows two.
    if (!selection && (mask & parameterBits)) {
        menu.AppendSeparator();
        TMenu* copyTo = menu.AppendSubMenu(_("Copy a Parameter to..."));
        for (const TParameterEntry& entry : kParameterEntries)
            if (mask & CommandBit(entry.bit))
                menu.AppendToSubMenu(copyTo, wxGetTranslation(entry.label), entry.copyId);
        TMenu* pasteFrom = menu.AppendSubMenu(_("Paste a Parameter from..."));
        for (const TParameterEntry& entry : kParameterEntries)
            if (mask & CommandBit(entry.bit))
                menu.AppendToSubMenu(pasteFrom, wxGetTranslation(entry.label), entry.pasteId);
    }
    // Returns the id that the menu's Show answers.
    return menu.Show(view, position);
}
