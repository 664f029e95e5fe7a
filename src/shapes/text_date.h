// The text that shows today's date in one of the date styles.
#pragma once

#include "shapes/field_text.h"

class TDataTexteDate : public TDataTexteField
{
public:
    static constexpr uint16_t kDefaultStyle = 2;

    TDataTexteDate(TClient* view = nullptr, int x = 0, int y = 0);
    ~TDataTexteDate() override;

    static void Register();
    static TStreamable* Create(TClient* view, const wchar_t* option);

    uint64_t GetCommandMask() const override;
    TData* Clone(TData* target, int flag) const override;

    int UpdateText() override;
    bool ChooseFormat(TClient* view) override;
};
