// The event processing of the canvas's waiting loops (point entry, the edit loop, the selections):
// a nested toolkit event loop that blocks until the next event, so a waiting loop costs no
// processor time, and that refuses to start inside another waiting loop.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class wxEventLoopActivator;
class wxEventLoopBase;

class TInputLoop
{
public:
    // inputCode is the canvas's record of the last input; NextInput clears it and waits for it.
    explicit TInputLoop(int& inputCode);
    ~TInputLoop();
    TInputLoop(const TInputLoop&) = delete;
    TInputLoop& operator=(const TInputLoop&) = delete;

    // False when another waiting loop runs (this one would nest in its event processing) or when
    // there is no application to take events from: the caller answers "cancelled" at once.
    bool IsStarted() const { return m_started; }
    // Clears the input code and processes events until one is recorded. False when event
    // processing ended: the application is quitting or the canvas went away.
    bool NextInput();
    // Called by a canvas destroyed during the loop: the loop ends and touches the canvas no more.
    void Abandon() { m_abandoned = true; }
    bool IsAbandoned() const { return m_abandoned; }
    // Whether EndRunning asked this loop to end.
    bool IsEndRequested() const { return m_endRequested; }

    // Whether any canvas runs a waiting loop now; commands that change or close a document are
    // refused meanwhile.
    static bool IsAnyRunning();
    // Ends the waiting loop that runs, as ESC would: once the event being handled is done, its wait
    // answers "cancelled" and the command that waited goes back the way a cancel takes it.
    // whenOver, when given, is called once that loop is gone (at once when none runs).
    static void EndRunning(std::function<void()> whenOver);

private:
    int& m_inputCode;
    bool m_started = false;
    bool m_abandoned = false;
    bool m_endRequested = false;
    std::vector<std::function<void()>> m_whenOver;
    std::unique_ptr<wxEventLoopBase> m_loop;
    std::unique_ptr<wxEventLoopActivator> m_activator;
};
