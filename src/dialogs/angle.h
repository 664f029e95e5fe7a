// The "Get Angle" dialog: a whole angle from -359 to 359 degrees, the range of an object's turn.
#pragma once

#include "dialogs/angle_layout.h"

class TDialogAngle : public BDialogAngle
{
public:
    static constexpr int kMinAngle = -359;
    static constexpr int kMaxAngle = 359;

    explicit TDialogAngle(wxWindow* parent);
    ~TDialogAngle() override;

    // Shown again after a message until the angle is in range or the user cancels; the angle is
    // written only when accepted.
    bool Run(int& angle);
};
