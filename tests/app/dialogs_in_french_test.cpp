// A dialog built after the display language changed shows its texts in that language.
#include <vector>

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>

#include "dialogs/choice_dialogs.h"
#include "dialogs/color.h"
#include "dialogs/layer.h"
#include "dialogs/units.h"
#include "language_guard.h"
#include "modal_script.h"

namespace {

// The inner block ends the LanguageGuard before the last TDialogColor is built. That shows each
// dialog takes its texts from the language in force when it is constructed. The English checks
// after the block rely on the guard's end putting the earlier language back.
TEST(DialogsInFrench, ShowEveryLabelInTheLanguageOfTheirOpening)
{
    {
        LanguageGuard language(DISPLAY_LANGUAGE_FRENCH);
        TDialogColor color(nullptr);
        EXPECT_EQ(color.GetTitle(), "Couleur");
        EXPECT_NE(color.FindWindowByLabel("Aucune couleur"), nullptr);
        // The accented text is converted from UTF-8 explicitly, so the comparison does not depend
        // on how the process locale would decode a plain char string.
        EXPECT_NE(color.FindWindowByLabel(wxString::FromUTF8("Teinte, saturation, luminosité")), nullptr);
        TDialogFormatCercle circle(nullptr);
        // Only the first wxRadioBox found in the circle dialog is checked; its second choice is
        // the one expected to read "Secteur".
        auto* format = FindChild<wxRadioBox>(&circle);
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->GetString(1), "Secteur");
        TDialog1Layer layer(nullptr);
        EXPECT_EQ(layer.GetTitle(), "Calque");
        EXPECT_NE(layer.FindWindowByLabel("Annuler"), nullptr);
    }
    TDialogColor color(nullptr);
    EXPECT_EQ(color.GetTitle(), "Color");
    EXPECT_NE(color.FindWindowByLabel("No Color"), nullptr);
}

// The texts a GTK widget shows, in order (a button shows its label without the mnemonic mark).
void ShownTexts(GtkWidget* widget, wxString& texts)
{
    // Labels add their shown text, with GTK already stripping the mnemonic underscore. Containers
    // are walked depth-first, so a button's label nested in its image-and-label box is reached.
    // Any other widget adds nothing.
    if (GTK_IS_LABEL(widget)) {
        texts += wxString::FromUTF8(gtk_label_get_text(GTK_LABEL(widget)));
    } else if (GTK_IS_CONTAINER(widget)) {
        // gtk_container_get_children hands back a new list that the caller frees, while the
        // widgets in it stay owned by their parent; so only the list is freed.
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child; child = child->next)
            ShownTexts(GTK_WIDGET(child->data), texts);
        g_list_free(children);
    }
}

TEST(DialogsInFrench, ToolkitButtonsSpeakTheDisplayLanguage)
{
    // Each row holds the Yes, No and Cancel texts in the order the response loop reads them, plus
    // the OK text of the program's own dialog.
    const struct
    {
        long language;
        std::vector<wxString> buttons;
        wxString ok;
    } cases[] = {
        {DISPLAY_LANGUAGE_FRENCH, {"Oui", "Non", "Annuler"}, "Valider"},
        {DISPLAY_LANGUAGE_ENGLISH, {"Yes", "No", "Cancel"}, "OK"},
    };
    for (const auto& c : cases) {
        LanguageGuard language(c.language);
        std::vector<wxString> shown;
        ModalScript script;
        script.Script(
            [&shown](wxDialog* box) {
                // On GTK the message box's handle is the GtkDialog, which is why the response
                // buttons can be looked up on it.
                GtkWidget* widget = box->GetHandle();
                ASSERT_NE(widget, nullptr);
                for (int response : {GTK_RESPONSE_YES, GTK_RESPONSE_NO, GTK_RESPONSE_CANCEL}) {
                    GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(widget), response);
                    wxString texts;
                    // A missing button still pushes an empty text, so the comparison with
                    // c.buttons stays aligned by position and fails visibly.
                    if (button) ShownTexts(button, texts);
                    shown.push_back(texts);
                }
                GtkWidget* no = gtk_dialog_get_widget_for_response(GTK_DIALOG(widget), GTK_RESPONSE_NO);
                // Clicking No closes the box from inside its modal loop, so ShowModal returns
                // wxID_NO.
                if (no) gtk_button_clicked(GTK_BUTTON(no));
            },
            ModalScript::Is<wxMessageDialog>(), 1);
        wxMessageDialog box(nullptr, "?", "Drevon2", wxYES_NO | wxCANCEL);
        EXPECT_EQ(box.ShowModal(), wxID_NO) << "the No button answers";
        EXPECT_EQ(shown, c.buttons);

        // The toolkit's own OK and Cancel of the program's dialogs.
        TDialogColor color(nullptr);
        wxString cancel, ok;
        ASSERT_NE(color.FindWindow(wxID_CANCEL), nullptr);
        ASSERT_NE(color.FindWindow(wxID_OK), nullptr);
        ShownTexts(color.FindWindow(wxID_CANCEL)->GetHandle(), cancel);
        ShownTexts(color.FindWindow(wxID_OK)->GetHandle(), ok);
        // The color dialog's Cancel is expected to read exactly like the message box's Cancel,
        // c.buttons[2].
        EXPECT_EQ(cancel, c.buttons[2]);
        EXPECT_EQ(ok, c.ok);
    }
}

TEST(DialogsInFrench, UnitsDialogNamesItsSystemsAndUnitsInFrench)
{
    LanguageGuard language(DISPLAY_LANGUAGE_FRENCH);
    TDialogUnites dialog(nullptr);
    std::vector<wxString> presets;
    // Only direct children are scanned, in child order; the expected list has 18 presets, in that
    // same order.
    for (const wxWindow* child : dialog.GetChildren())
        if (const auto* radio = dynamic_cast<const wxRadioButton*>(child))
            presets.push_back(radio->GetLabel());
    std::vector<wxString> expected;
    for (const char* label : {"Pixels à 100 PPP", "Pixels à 200 PPP", "Pixels à 300 PPP", "Centimètres",
                              "Millimètres", "Pouces (1/64\")", "Pouces (1/100\")", "Pouces (5/1000\")",
                              "1 cm = 1 m", "2 cm = 1 m", "5 cm = 1 m", "10 cm = 1 m", "1/8\" = 1'",
                              "1/4\" = 1'", "3/8\" = 1'", "1/2\" = 1'", "1\" = 1'", "Personnalisé"})
        expected.push_back(wxString::FromUTF8(label));
    EXPECT_EQ(presets, expected);
    auto* units = dynamic_cast<wxChoice*>(dialog.FindWindow("units"));
    ASSERT_NE(units, nullptr);
    // The count is asserted first, so the reads at indices 0 through 11 stay in range.
    ASSERT_EQ(units->GetCount(), 15u);
    EXPECT_EQ(units->GetString(0), "aucune");
    EXPECT_EQ(units->GetString(5), wxString::FromUTF8("centimètres"));
    EXPECT_EQ(units->GetString(9), wxString::FromUTF8("pouces décimaux"));
    EXPECT_EQ(units->GetString(10), "pouces fractionnaires");
    EXPECT_EQ(units->GetString(11), "pieds / pouces");
}

} // namespace
