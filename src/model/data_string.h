// A drawing object that only carries a text: the two names of a rename on the undo stack.
#pragma once

#include "model/data.h"
#include "model/tstring.h"

class TDataString : public TData
{
public:
    explicit TDataString(const wxString& text = wxString());
    ~TDataString() override;

    bool IsKindOf(int kind) const override;
    TData* Clone(TData* target, int flag) const override;

    const TString& GetText() const { return text; }
    void SetText(const wxString& newText) { text = TString(newText); }

private:
    TString text;
};
