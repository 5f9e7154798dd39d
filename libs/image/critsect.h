// The lock of the filter framework and the engine. It is recursive: operations that hold it call
// each other and take it again.
#pragma once

#include <mutex>

class CriticalSection {
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    // Waits without a time limit.
    void Enter();
    void Leave();

private:
    std::recursive_mutex mutex_;
};

// Holds a CriticalSection for the lifetime of a scope.
class CriticalSectionLocker {
public:
    explicit CriticalSectionLocker(CriticalSection& cs) : cs_(cs) { cs_.Enter(); }
    ~CriticalSectionLocker() { cs_.Leave(); }
    CriticalSectionLocker(const CriticalSectionLocker&) = delete;
    CriticalSectionLocker& operator=(const CriticalSectionLocker&) = delete;

private:
    CriticalSection& cs_;
};
