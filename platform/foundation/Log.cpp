/*
 * Writes each log line to standard error with the local date and time, milliseconds and process
 * id. One mutex covers both the write and the optional test sink, so lines from different threads
 * do not interleave and the sink cannot be swapped mid-call.
 */
#include "platform/foundation/Log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace platform {

namespace {
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
LogSink& sinkSlot() {
    static LogSink sink;
    return sink;
}

// Asked of the kernel once, and again in a forked child: a system call per line costs
// more than the rest of writing it.
std::atomic<pid_t> knownPid{0};

pid_t processId() {
    // The fork handler is registered on the first call only; in a child it clears the cached id,
    // so the next call asks getpid again.
    static const int watched =
        pthread_atfork(nullptr, nullptr, [] { knownPid.store(0, std::memory_order_relaxed); });
    static_cast<void>(watched);
    pid_t pid = knownPid.load(std::memory_order_relaxed);
    if (pid == 0) {
        pid = getpid();
        knownPid.store(pid, std::memory_order_relaxed);
    }
    return pid;
}
} // namespace

void NSLog(std::string_view line) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    // 1234567 ms since the epoch gives 567.
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&secs, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);

    std::lock_guard lock(logMutex());
    std::fprintf(stderr, "%s.%03d tovira[%d] %.*s\n", stamp, static_cast<int>(millis),
                 static_cast<int>(processId()), static_cast<int>(line.size()), line.data());
    if (sinkSlot())
        sinkSlot()(line);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(logMutex());
    auto previous = std::move(sinkSlot());
    sinkSlot() = std::move(sink);
    return previous;
}

} // namespace platform
