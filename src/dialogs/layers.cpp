/*
 * Edits a page's layer settings. The constructor loads each layer's name and its active, visible
 * and protected state from the canvas's page into the rows. Run shows the dialog until the user
 * cancels or accepts settings that CheckActiveLayer allows. It then writes the names, protection,
 * visibility and active layer back to the page.
 */
#include "dialogs/layers.h"

#include <wx/msgdlg.h>

#include "base/dialog_runners.h"
#include "canvas/client.h"
#include "dialogs/dialog_layout.h"
#include "dialogs/input_refusal.h"
#include "model/page.h"

TDialogLayers::TDialogLayers(wxWindow* canvas)
    : BDialogLayers(canvas, wxID_ANY, _("Layers"), wxDefaultPosition, wxSize(394, 275))
{
    FitToContent(this);
    for (int i = 0; i < LAYER_COUNT; ++i)
        if (!m_textName[i] || !m_radioActive[i] || !m_checkVisible[i] || !m_checkProtected[i]) return;
    m_usable = 1;
    if (auto* client = dynamic_cast<TClient*>(canvas)) m_page = client->GetPage();
    if (!m_page) return;
    const uint16_t protect = m_page->GetProtectedLayers();
    const uint16_t visible = m_page->GetVisibleLayers();
    const uint16_t active = m_page->GetActiveLayer();
    for (int i = 0; i < LAYER_COUNT; ++i) {
        const uint16_t bit = static_cast<uint16_t>(1u << i);
        m_textName[i]->ChangeValue(m_page->GetLayerName(i));
        // One group: checking a later button unchecks the earlier ones, so the highest active bit wins.
        if (active & bit) m_radioActive[i]->SetValue(true);
        m_checkVisible[i]->SetValue((visible & bit) != 0);
        m_checkProtected[i]->SetValue((protect & bit) != 0);
    }
}

bool TDialogLayers::Run()
{
    if (!m_usable || !m_page) return false;
    uint16_t active = 0, visible = 0, protect = 0;
    // Each pass rereads every row from scratch, so a refused choice leads only to another showing;
    // Cancel leaves the page untouched.
    for (;;) {
        if (ShowModal() != wxID_OK) return false;
        active = visible = protect = 0;
        wxWindow* activeButton = nullptr;
        for (int i = 0; i < LAYER_COUNT; ++i) {
            const uint16_t bit = static_cast<uint16_t>(1u << i);
            if (m_radioActive[i]->GetValue()) {
                active |= bit;
                // With no button checked, active stays 0, which the check lets through, so the
                // null button is never handed the keys.
                if (!activeButton) activeButton = m_radioActive[i];
            }
            if (m_checkVisible[i]->GetValue()) visible |= bit;
            if (m_checkProtected[i]->GetValue()) protect |= bit;
        }
        if (CheckActiveLayer(active, visible, protect)) break;
        // Shown again, the dialog has the keys on the active layer it refused.
        GiveKeysOnOpening(activeButton);
    }
    for (int i = 0; i < LAYER_COUNT; ++i)
        m_page->SetLayerName(i, m_textName[i]->GetValue());
    m_page->SetProtectedLayers(protect);
    m_page->SetVisibleLayers(visible);
    m_page->SetActiveLayer(active);
    return true;
}

bool TDialogLayers::CheckActiveLayer(uint16_t active, uint16_t visible, uint16_t protect) const
{
    if (!m_usable) return true;
    wxString message;
    // The combined case is tested first so its message names both faults. Example: active 0x04,
    // visible 0x03 and protect 0x04 give 0x04 & ~0x03 & 0x04 = 0x04, which selects the first
    // message.
    if (active & ~visible & protect)
        message = _("The active layer is protected and not visible !\n\nRemove protection and set it "
                    "visible\nor change the active layer");
    else if (active & protect)
        message = _("The active layer is protected !\n\nRemove protection or change the active layer");
    else if (active & ~visible)
        message = _("The active layer is not visible !\n\nSet it visible or change the active layer");
    else
        return true;
    wxMessageBox(message, _("Error"), wxOK | wxICON_EXCLAMATION, nullptr);
    return false;
}

bool RunLayersDialog(wxWindow* canvas)
{
    TDialogLayers dialog(canvas);
    return dialog.Run();
}
