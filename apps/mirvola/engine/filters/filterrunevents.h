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
    // Told before each pause between polling rounds: the GUI thread then waits that many
    // milliseconds for the run to end, going on at once when it does.
    virtual void Pausing(int milliseconds) { (void)milliseconds; }
};
