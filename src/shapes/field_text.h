// What the single-line field texts (date, time, document file name) share: a style on the record's
// head line and a content computed anew on every field update.
#pragma once

#include <cstdint>

#include "shapes/text_report.h"

class TDataTexteField : public TDataTexteRpt
{
public:
    // kind is the record the field text reads and writes.
    TDataTexteField(int kind, uint16_t defaultStyle, TClient* view, int x, int y);
    ~TDataTexteField() override;

    DStreamIn& Read(DStreamIn& in) override;
    DStreamOut& Write(DStreamOut& out) const override;
    // ID_UPDATE_FIELDS computes the content anew.
    int HandleMessage(int code, int a, int b, void* data) override;
    // "Format" chooses a style and shows the content in it at once.
    int DoCommand(TClient* view, int command) override;

    // Computes the content anew; 1 when the text changed.
    virtual int UpdateText() = 0;
    // The style menu; true when a style was chosen. A text without styles has none.
    virtual bool ChooseFormat(TClient* /*view*/) { return false; }
    uint16_t GetStyle() const { return style; }
    void SetStyle(uint16_t newStyle) { style = newStyle; }

protected:
    uint16_t style;
};
