// The small choice dialogs: the "Sizing Mode" of an image, the "Circle / Ellipse Format" of a
// circle and the "Text Alignment" of a text. A value the dialog has no item for opens on item 0.
#pragma once

#include <cstdint>

#include "dialogs/choice_dialogs_layout.h"

class TDialogModeDim : public BDialogModeDim
{
public:
    explicit TDialogModeDim(wxWindow* parent);
    ~TDialogModeDim() override;

    // 0 normal size, 1 variable, 2 proportional; the caller runs ShowModal itself.
    void SetMode(uint16_t mode);
    // Meaningful after ShowModal returned wxID_OK.
    int GetMode() const { return m_mode; }
};

class TDialogFormatCercle : public BDialogFormatCercle
{
public:
    explicit TDialogFormatCercle(wxWindow* parent);
    ~TDialogFormatCercle() override;

    // format 0 full, 1 pie, 2 chord, 3 arc; type 0 circle, 1 ellipse. Written only when accepted.
    bool Run(int& format, int& type);
};

class TDialogTextAlign : public BDialogTextAlign
{
public:
    explicit TDialogTextAlign(wxWindow* parent);
    ~TDialogTextAlign() override;

    // 0 left, 1 centre, 2 right; written only when accepted.
    bool Run(uint16_t& alignment);
};
