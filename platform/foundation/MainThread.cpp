#include "platform/foundation/MainThread.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace platform {

bool isMainThread() {
    // The initial thread's id is the process id. Asked afresh rather than cached: after
    // fork() the thread that forked becomes the child's initial thread.
    return gettid() == getpid();
}

#ifndef NDEBUG
void assertMainThread(const char* entryPoint) {
    if (isMainThread())
        return;
    // Straight to standard error: the log may itself wait on the main thread.
    std::fprintf(stderr, "%s called off the main thread; it is main thread only\n", entryPoint);
    std::fflush(stderr);
    std::abort();
}
#endif

} // namespace platform
