// The text that shows the time of the last repaint, with or without seconds.
#pragma once

#include "shapes/text_report.h"

class TDataTexteHeure : public TDataTexteRpt
{
public:
    static constexpr uint16_t kDefaultStyle = 20; // VS_TIME_HM

    TDataTexteHeure(TClient* view = nullptr, int x = 0, int y = 0);
    ~TDataTexteHeure() override;

    static void Register();
    static TStreamable* Create(TClient* view, const wchar_t* option);

    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;
    int HandleMessage(int code, int a, int b, void* data) override;
    uint64_t GetCommandMask() const override;
    TData* Clone(TData* target, int flag) const override;

    // Computes the content anew; 1 when the text changed.
    int UpdateText();
    uint16_t GetStyle() const { return style; }
    void SetStyle(uint16_t newStyle) { style = newStyle; }

protected:
    uint16_t style = kDefaultStyle;
};
