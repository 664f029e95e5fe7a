// The "Layers" dialog: names the eight layers of a canvas's page and chooses the active, visible and
// protected ones; an active layer that is hidden or protected is refused and the dialog comes back.
#pragma once

#include <cstdint>

#include "dialogs/layers_layout.h"

class TPage;

class TDialogLayers : public BDialogLayers
{
public:
    // The canvas (a TClient) is the parent and gives the page.
    explicit TDialogLayers(wxWindow* canvas);

    // True when the user accepted and the page was changed.
    bool Run();
    // False, with a message telling why, when the active layer is hidden or protected.
    bool CheckActiveLayer(uint16_t active, uint16_t visible, uint16_t protect) const;

private:
    int m_usable = 0;
    TPage* m_page = nullptr;
};
