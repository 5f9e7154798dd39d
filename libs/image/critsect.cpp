/*
 * Wraps a mutex: whoever calls Enter holds it until Leave.
 */
#include "image/critsect.h"

void CriticalSection::Enter() {
    mutex_.lock();
}

void CriticalSection::Leave() {
    mutex_.unlock();
}
