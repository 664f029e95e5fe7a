// The "Layer" dialog for one object or group: on which of the page's eight layers it lies. The
// boxes carry the page's layer names; protected layers cannot be changed.
#pragma once

#include <cstdint>

#include "dialogs/layer_layout.h"

class TDialog1Layer : public BDialog1Layer
{
public:
    // parent: the canvas whose page names the layers, or null.
    explicit TDialog1Layer(wxWindow* parent);
    ~TDialog1Layer() override;

    // Bit i of the mask is layer index i; bits 8 to 15 do not survive an accepted dialog.
    bool Run(uint16_t& layerMask);

private:
    bool m_usable = false;
};
