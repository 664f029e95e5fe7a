// The text that shows the time of the last repaint, with or without seconds.
#pragma once

#include "shapes/field_text.h"

class TDataTexteHeure : public TDataTexteField
{
public:
    static constexpr uint16_t kDefaultStyle = 20; // VS_TIME_HM

    TDataTexteHeure(TClient* view = nullptr, int x = 0, int y = 0);
    ~TDataTexteHeure() override;

    static void Register();
    static TStreamable* Create(TClient* view, const wchar_t* option);

    uint64_t GetCommandMask() const override;
    TData* Clone(TData* target, int flag) const override;

    int UpdateText() override;
    bool ChooseFormat(TClient* view) override;
};
