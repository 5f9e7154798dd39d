// Waiting for slow work without freezing the windows: the work runs on a worker thread while the
// calling (GUI) thread goes on handling paint and timer events. The caller shuts input off first
// (a disabler of the toolkit), so that no command starts a second time underneath the waiting one.
#pragma once

#include <functional>

// Returns when work has returned. work must not touch the toolkit. Without an application object
// (a test without display) the caller simply waits.
void RunKeepingWindowsAlive(const std::function<void()>& work);
