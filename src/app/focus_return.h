// Gives the keyboard back to the current document when a dialog of the main window closes, so
// that its keys work again without a click on the page first.
#pragma once

#include <wx/modalhook.h>

class MyFrame;

class TFocusReturn : public wxModalDialogHook
{
public:
    // Watches the modal dialogs of the frame (those over it and those without a parent while it is
    // the main window), for as long as it lives.
    explicit TFocusReturn(MyFrame* frame);
    ~TFocusReturn() override;
    TFocusReturn(const TFocusReturn&) = delete;
    TFocusReturn& operator=(const TFocusReturn&) = delete;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    bool BelongsToFrame(wxDialog* dialog) const;
    MyFrame* m_frame;
};
