// A dialog built after the display language changed shows its texts in that language.
#include <gtest/gtest.h>

#include <wx/radiobox.h>

#include "dialogs/choice_dialogs.h"
#include "dialogs/color.h"
#include "dialogs/layer.h"
#include "language_guard.h"
#include "modal_script.h"

namespace {

TEST(DialogsInFrench, ShowEveryLabelInTheLanguageOfTheirOpening)
{
    {
        LanguageGuard language(DISPLAY_LANGUAGE_FRENCH);
        TDialogColor color(nullptr);
        EXPECT_EQ(color.GetTitle(), "Couleur");
        EXPECT_NE(color.FindWindowByLabel("Aucune couleur"), nullptr);
        EXPECT_NE(color.FindWindowByLabel(wxString::FromUTF8("Teinte, saturation, luminosité")), nullptr);
        TDialogFormatCercle circle(nullptr);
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

} // namespace
