// The text that shows the full path of the document that shows it.
#pragma once

#include "shapes/field_text.h"

class TDataTexteNomFichier : public TDataTexteField
{
public:
    static constexpr uint16_t kDefaultStyle = 0; // no styles: kept as read

    TDataTexteNomFichier(TClient* view = nullptr, int x = 0, int y = 0);
    ~TDataTexteNomFichier() override;

    static void Register();
    static TStreamable* Create(TClient* view, const wchar_t* option);

    uint64_t GetCommandMask() const override;
    TData* Clone(TData* target, int flag) const override;

    int UpdateText() override;
};
