#include "dialogs/opening_keys.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <gtk/gtk.h>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/statbox.h>
#include <wx/textentry.h>

namespace {

// What runs once GTK shows a dialog's window.
struct TShownStep
{
    std::function<void()> run;
    gulong handler = 0;
};

void RunShownStep(GtkWidget* window, gpointer data)
{
    auto* step = static_cast<TShownStep*>(data);
    std::function<void()> run = std::move(step->run);
    g_signal_handler_disconnect(window, step->handler); // frees the step
    run();
}

void FreeShownStep(gpointer data, GClosure*)
{
    delete static_cast<TShownStep*>(data);
}

bool ShownByGtk(wxDialog* dialog)
{
    auto* window = static_cast<GtkWidget*>(dialog->GetHandle());
    return !window || gtk_widget_get_visible(window);
}

// Runs on the GUI thread once GTK has shown the dialog's window and given the keys to a control of its
// own choice: at once when it has. The toolkit may show the window only after the dialog's opening has
// run (the first time a window of its kind opens under a window manager, once the window manager has
// told it the size of its frame); until then no control of it can take the keys.
void WhenShownByGtk(wxDialog* dialog, std::function<void()> run)
{
    if (ShownByGtk(dialog)) {
        run();
        return;
    }
    auto* step = new TShownStep{std::move(run)};
    step->handler = g_signal_connect_data(dialog->GetHandle(), "show", G_CALLBACK(RunShownStep), step,
                                          FreeShownStep, G_CONNECT_AFTER);
}

bool Searched(const wxWindow* child)
{
    return !child->IsTopLevel() && child->IsShown() && child->IsEnabled();
}

// Framed groups and panels hold their controls as their children.
bool HoldsControls(wxWindow* child)
{
    return dynamic_cast<wxStaticBox*>(child) || dynamic_cast<wxPanel*>(child);
}

bool TakesKeys(wxWindow* control)
{
    // A list of choices with none to offer (no printer installed) has nothing to take a key for.
    if (auto* choice = dynamic_cast<wxChoice*>(control); choice && choice->IsEmpty()) return false;
    return control->AcceptsFocusFromKeyboard();
}

// A field whose text GTK selects when it gives the field the keys: one with a text that can be edited.
bool SelectsItsText(wxWindow* control)
{
    auto* entry = dynamic_cast<wxTextEntry*>(control);
    return entry && entry->IsEditable() && !entry->IsEmpty();
}

// The field (inside framed groups too) that shows a selected text, ready to be replaced by what is typed;
// null for none.
wxWindow* FieldShowingSelection(wxWindow* parent)
{
    for (wxWindow* child : parent->GetChildren()) {
        if (!Searched(child)) continue;
        if (auto* entry = dynamic_cast<wxTextEntry*>(child)) {
            long from = 0, to = 0;
            entry->GetSelection(&from, &to);
            if (entry->IsEditable() && from != to) return child;
            continue;
        }
        if (wxWindow* inner = FieldShowingSelection(child)) return inner;
    }
    return nullptr;
}

// The control GTK gives the keys to as it shows a dialog, selecting the text of a field: the one whose
// middle is highest, the leftmost of those at one height, framed groups and panels searched the same way
// inside (a field beside a taller control made before it comes first). GTK works it out from where its
// own layout of the window put the controls, which it may not have made yet when it shows the window;
// this takes where the dialog's layout put them, known before.
wxWindow* FoundFirstFromTop(wxWindow* parent)
{
    std::vector<wxWindow*> children;
    for (wxWindow* child : parent->GetChildren())
        if (Searched(child)) children.push_back(child);
    std::stable_sort(children.begin(), children.end(), [](const wxWindow* a, const wxWindow* b) {
        const wxRect first = a->GetRect(), second = b->GetRect();
        const int firstMiddle = first.y + first.height / 2, secondMiddle = second.y + second.height / 2;
        if (firstMiddle != secondMiddle) return firstMiddle < secondMiddle;
        return first.x + first.width / 2 < second.x + second.width / 2;
    });
    for (wxWindow* child : children) {
        if (HoldsControls(child)) {
            if (wxWindow* inner = FoundFirstFromTop(child)) return inner;
            continue;
        }
        if (TakesKeys(child)) return child;
    }
    return nullptr;
}

// The control the dialog gives the keys to as it opens, when its opening chose none: the field that
// shows its text selected, or that GTK selects as it shows the dialog, else the first control.
wxWindow* OpeningControl(wxWindow* dialog)
{
    // What the user types goes where the dialog shows a text ready to be replaced.
    if (wxWindow* field = FieldShowingSelection(dialog)) return field;
    wxWindow* first = FoundFirstFromTop(dialog);
    if (SelectsItsText(first)) return first;
    // Otherwise the first control in the dialog's own order, not GTK's (a button beside a list of
    // choices, when it stands higher than the first choice).
    return FirstControl(dialog);
}

} // namespace

void ReturnToField(wxWindow* field)
{
    if (!field) return;
    field->SetFocus();
    if (auto* entry = dynamic_cast<wxTextEntry*>(field)) entry->SelectAll();
}

void GiveKeysOnOpening(wxWindow* field)
{
    auto* dialog = field ? dynamic_cast<wxDialog*>(wxGetTopLevelParent(field)) : nullptr;
    if (!dialog) return;
    // A dialog shown again does not give the keys back to the field they were in (the window manager
    // gives them to its first control, or nothing has them); and the opening puts the entries back into
    // the fields, which would undo the selection: the field takes the keys after that.
    auto pending = std::make_shared<bool>(true);
    dialog->Bind(wxEVT_INIT_DIALOG, [dialog, field, pending](wxInitDialogEvent& event) {
        event.Skip();
        if (!*pending) return;
        *pending = false;
        dialog->CallAfter([dialog, field] {
            if (dialog->IsShown()) WhenShownByGtk(dialog, [field] { ReturnToField(field); });
        });
    });
}

wxWindow* FirstControl(wxWindow* dialog)
{
    for (wxWindow* child : dialog->GetChildren()) {
        if (!Searched(child)) continue;
        if (HoldsControls(child)) {
            if (wxWindow* inner = FirstControl(child)) return inner;
            continue;
        }
        if (TakesKeys(child)) return child;
    }
    return nullptr;
}

void GiveOpeningKeys(wxDialog* dialog)
{
    // A dialog whose opening gave the keys to a control of its choice keeps that choice.
    wxWindow* focus = wxWindow::FindFocus();
    const bool chosen = focus && focus != dialog && wxGetTopLevelParent(focus) == dialog;
    if (ShownByGtk(dialog)) {
        // The entries the opening put in the fields left the caret before the text.
        if (!chosen) ReturnToField(OpeningControl(dialog));
        return;
    }
    // Shown later, GTK gives the keys to the control it finds then, the dialog not laid out yet: the
    // control is found now, and the opening's choice given again then.
    wxWindow* control = chosen ? focus : OpeningControl(dialog);
    WhenShownByGtk(dialog, [control] { ReturnToField(control); });
}
