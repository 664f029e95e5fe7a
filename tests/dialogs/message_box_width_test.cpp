// A message box with a long title over a short text opens wide enough for the title bar to show the
// whole title, as the program's own dialogs do. The boxes are the toolkit's native ones, shown by
// wxMessageBox through their own modal loop; their width is read from the screen once they are shown,
// and their button pressed as a user would.
#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/settings.h>

#include "dialogs/message_box_width.h"
#include "keyboard.h"
#include "modal_script.h"

// Last: the X11 headers define names such as None and Status.
#include <gtk/gtk.h>

namespace {

struct BoxCase
{
    const char* title;
    const char* text;
    long style;
    wxWindowID button; // pressed
    int answer;        // what wxMessageBox returns then
};

// The program's boxes whose titles are longer than their texts, in English and in French.
const BoxCase kBoxes[] = {
    {"Import Symbols", "1 symbol imported.", wxOK | wxICON_INFORMATION, wxID_OK, wxOK},
    {"Importer des symboles", "1 symbole importé.", wxOK | wxICON_INFORMATION, wxID_OK, wxOK},
    {"Delete Symbol", "Delete Symbol A ?", wxYES_NO | wxICON_QUESTION, wxID_NO, wxNO},
    {"Supprimer le symbole", "Supprimer le symbole A ?", wxYES_NO | wxICON_QUESTION, wxID_NO, wxNO},
    {"Validation conflict", "Please enter a number.", wxOK | wxICON_EXCLAMATION, wxID_OK, wxOK},
    {"Conflit de validation", "Veuillez saisir un nombre.", wxOK | wxICON_EXCLAMATION, wxID_OK, wxOK},
};

// The width of the box's window as the X server has it, once the box is on the screen and its size
// settled; 0 if it never is.
int WidthOnScreen(wxDialog* box)
{
    auto* widget = static_cast<GtkWidget*>(box->GetHandle());
    int width = 0;
    const bool settled = bool(WaitUntil([&] {
        if (!MessageBoxIsShown(box) || !gtk_widget_get_mapped(widget)) return false;
        int x = 0, y = 0, height = 0;
        gdk_window_get_geometry(gtk_widget_get_window(widget), &x, &y, &width, &height);
        return width == gtk_widget_get_allocated_width(widget);
    }));
    return settled ? width : 0;
}

} // namespace

// A window manager writes the title in bold, often in a font larger than the box's own text, centred
// between a close button on each side, each about as wide as the bar is high, twice the text's height:
// measured in a bold font a fifth larger than the box's, the whole title fits.
TEST(MessageBoxWidth, AMessageBoxIsAtLeastAsWideAsItsTitle)
{
    // As the program does when it starts.
    WidenMessageBoxesToTheirTitles();
    const wxFont titleFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold().Scaled(1.2f);
    for (const BoxCase& c : kBoxes) {
        SCOPED_TRACE(c.title);
        int width = 0, titleWidth = 0, titleHeight = 0;
        bool pressed = false;
        ModalScript script;
        script.Script(
            [&](wxDialog* box) {
                width = WidthOnScreen(box);
                box->GetTextExtent(box->GetTitle(), &titleWidth, &titleHeight, nullptr, nullptr, &titleFont);
                pressed = PressMessageBoxButton(box, c.button);
                // Never left waiting for a click.
                if (!pressed) gtk_dialog_response(GTK_DIALOG(box->GetHandle()), GTK_RESPONSE_DELETE_EVENT);
            },
            ModalScript::TitleIs(wxString::FromUTF8(c.title)), 1);
        const int answer = wxMessageBox(wxString::FromUTF8(c.text), wxString::FromUTF8(c.title), c.style);
        EXPECT_EQ(script.Count(), 2) << "the box was shown";
        EXPECT_TRUE(pressed);
        EXPECT_EQ(answer, c.answer);
        ASSERT_GT(width, 0) << "the box is on the screen";
        EXPECT_GE(width, titleWidth + 4 * titleHeight)
            << "\"" << c.title << "\" needs " << titleWidth << " pixels";
    }
}
