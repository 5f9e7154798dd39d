// What a filter run asks of the engine while the GUI thread waits for the worker: pass progress on
// to the front end, ask it whether to stop, and let the toolkit handle pending events. Every call
// comes from the GUI thread.
#pragma once

class FilterRunEvents {
public:
    virtual ~FilterRunEvents() = default;
    // A fraction from 0 to 1.
    virtual void Progress(double fraction) = 0;
    virtual bool MustCancel() = 0;
    // Handles pending GUI events so the window stays responsive; nothing without a toolkit.
    virtual void Yield() {}
    // Sleeps between polling rounds.
    virtual void Sleep(int milliseconds);
};
