// The frame's object tools and Objects menu commands, and the default objects dialog.
#include "app/frame.h"
#include "base/command_ids.h"
#include "base/preferences.h"
#include "canvas/document_window.h"
#include "dialogs/default_data.h"

void MyFrame::OnObjectCommand(wxCommandEvent& event)
{
    MyClient* current = GetCurrentDocument();
    if (!current) return;
    // No object is given: each command lets the user select first.
    switch (event.GetId()) {
    case ID_MODIFY:
        current->ModifyObjects(nullptr);
        break;
    case ID_MOVE:
        current->MoveObjects(nullptr);
        break;
    case ID_COPY:
        current->CopyObjects(nullptr);
        break;
    case ID_PASTE:
        current->PasteObject();
        break;
    case ID_COPY_PASTE:
        current->CopyPasteObjects(nullptr);
        break;
    case ID_DELETE:
        current->DeleteObjects(nullptr);
        break;
    case ID_RAISE:
        current->RaiseObjects(nullptr);
        break;
    case ID_LOWER:
        current->LowerObjects(nullptr);
        break;
    case ID_BRING_TO_TOP:
        current->BringToTop(nullptr);
        break;
    case ID_BRING_TO_BOTTOM:
        current->BringToBottom(nullptr);
        break;
    default:
        break;
    }
}

void MyFrame::OnNewObject(wxCommandEvent& event)
{
    MyClient* current = GetCurrentDocument();
    if (!current) return;
    // The rounded tools are variants of the plain object.
    int tool = event.GetId();
    const wxChar* variant = nullptr;
    switch (tool) {
    case ID_TOOL_ROUNDED_RECTANGLE:
        tool = ID_TOOL_RECTANGLE;
        variant = wxT("Rounded");
        break;
    case ID_TOOL_ROUNDED_POLYGON:
        tool = ID_TOOL_POLYGON;
        variant = wxT("Spline");
        break;
    case ID_TOOL_ROUNDED_MULTILINE:
        tool = ID_TOOL_MULTILINE;
        variant = wxT("Spline");
        break;
    default:
        break;
    }
    if (PrefRepeatAddObject)
        current->AddObjectsRepeatedly(tool, variant);
    else
        current->AddObject(tool, variant);
}

void MyFrame::OnImportSymbols(wxCommandEvent&)
{
    // A definition it replaces may be drawn by the instance a waiting command moves.
    if (RefuseWhileWaiting()) return;
    if (MyClient* current = GetCurrentDocument()) current->ImportSymbols(false);
}

void MyFrame::OnDefaultObjects(wxCommandEvent&)
{
    // The dialog changes the shared defaults itself when the user confirms.
    TDialogDefaultData dialog(this);
    dialog.Run();
}
