#pragma once

namespace platform {

// The main thread is the process's initial thread: the one that runs main() and, on it,
// the main run loop. Taking it from the process rather than from whoever touches the run
// loop first means a worker that posts early cannot pass for it, and a test program that
// drives everything from main() needs no set-up.
bool isMainThread();

// For the entry points that belong to the main thread (run-loop scheduling, layout,
// animation). Debug builds stop the process at once, naming `entryPoint` (such as
// "UIView::setNeedsLayout"), when it is called from another thread; release builds do
// nothing.
#ifdef NDEBUG
inline void assertMainThread(const char*) {}
#else
void assertMainThread(const char* entryPoint);
#endif

} // namespace platform
