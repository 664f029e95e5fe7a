/*
 * Runs the one-object Layer dialog. The constructor names the eight boxes after the canvas page's
 * layers and disables protected ones. Run copies a layer mask into the boxes and, on OK, back out
 * of them.
 */
#include "dialogs/layer.h"

#include "base/dialog_runners.h"
#include "canvas/client.h"
#include "dialogs/dialog_layout.h"

TDialog1Layer::TDialog1Layer(wxWindow* parent)
    : BDialog1Layer(parent, wxID_ANY, _("Layer"), wxDefaultPosition, wxSize(326, 242), wxDEFAULT_DIALOG_STYLE)
{
    FitToContent(this);
    // A missing box leaves m_usable false, so Run returns false without showing the dialog.
    for (wxCheckBox* box : m_checkLayer)
        if (!box) return;
    m_usable = true;
    auto* canvas = dynamic_cast<TClient*>(parent);
    if (!canvas) return;
    const TPage* page = canvas->GetPage();
    for (int i = 0; i < kLayerCount; ++i) {
        m_checkLayer[i]->SetLabel(page->GetLayerName(i));
        if (page->GetProtectedLayers() & (1u << i)) m_checkLayer[i]->Disable();
    }
    // Wide enough for the names.
    FitToContent(this);
}

TDialog1Layer::~TDialog1Layer() = default;

bool TDialog1Layer::Run(uint16_t& layerMask)
{
    if (!m_usable) return false;
    for (int i = 0; i < kLayerCount; ++i)
        m_checkLayer[i]->SetValue((layerMask & (1u << i)) != 0);
    if (ShowModal() != wxID_OK) return false;
    // Disabled boxes are read too, so a protected layer's bit keeps the value it came in with.
    uint16_t chosen = 0;
    for (int i = 0; i < kLayerCount; ++i)
        if (m_checkLayer[i]->GetValue()) chosen |= static_cast<uint16_t>(1u << i);
    layerMask = chosen;
    return true;
}

bool RunLayerDialog(wxWindow* parent, uint16_t* layerMask)
{
    if (!layerMask) return false;
    TDialog1Layer dialog(parent);
    return dialog.Run(*layerMask);
}
