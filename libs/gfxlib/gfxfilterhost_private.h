// The process-wide state behind every host: the host count and the built-in store live from the first
// host to the last, under one lock.
#pragma once

// Counts a new host; the first opens the built-in store.
void AttachHostResources();
// Counts a host gone; the last frees the images loaded by name and closes the store.
void DetachHostResources();
