// Commands that take a document's objects away (a file read into its tab) while a command waits on
// a canvas for a point or a drag: the wait ends first, as ESC would end it, and they run once the
// command that waited has returned, so that nothing it still holds is gone under it. While work runs
// under a progress (an export), they run once it is over.
#pragma once

#include <deque>
#include <functional>
#include <memory>

#include <wx/modalhook.h>

class wxEvtHandler;

class TCommandsAfterWaits : public wxModalDialogHook
{
public:
    // owner: the window whose queue the held commands go through; they go with it.
    explicit TCommandsAfterWaits(wxEvtHandler* owner);
    ~TCommandsAfterWaits() override;
    TCommandsAfterWaits(const TCommandsAfterWaits&) = delete;
    TCommandsAfterWaits& operator=(const TCommandsAfterWaits&) = delete;

    // At once while no wait or work runs and no command is held back; otherwise the running wait
    // ends and the command runs after it (or after the work), in the order given.
    void Run(std::function<void()> command);

protected:
    // A dialog opened by the command on its way back: the held commands wait until it has closed.
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    void EndWait();
    void AfterWork();
    void Schedule();
    void RunHeld();

    wxEvtHandler* m_owner;
    std::deque<std::function<void()>> m_held;
    int m_dialogs = 0;
    bool m_scheduled = false;
    // Tells a wait that ends after this object went that there is nothing left to run.
    std::shared_ptr<TCommandsAfterWaits*> m_self;
};
