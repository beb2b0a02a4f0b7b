/*
 * Tests the line format of NSLog by capturing standard error. Each line starts with "tovira[pid] "
 * followed by the text. A forked child must show its own process id, and the parent must go back
 * to showing its own afterwards.
 */
#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

// What the process writes to standard error while `write` runs, read through a pipe.
template <typename Write> std::string capturedStderr(Write write) {
    // Flushes, points descriptor 2 at the pipe, runs `write`, flushes again and restores the saved
    // descriptor. Restoring closes the last write end of the pipe, so read reaches end of file
    // instead of blocking.
    int ends[2];
    if (pipe(ends) != 0)
        return {};
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(ends[1], STDERR_FILENO);
    close(ends[1]);
    write();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string out;
    char buffer[512];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(ends[0]);
    return out;
}

std::string tag(pid_t pid) {
    return "tovira[" + std::to_string(pid) + "] ";
}

TEST(LogTest, LineCarriesTheProcessIdAndTheText) {
    const std::string out = capturedStderr([] { NSLog("first line"); });
    EXPECT_NE(out.find(tag(getpid()) + "first line\n"), std::string::npos) << out;
}

// The id is kept after the first line; a forked child must still show its own.
TEST(LogTest, ForkedChildLogsItsOwnProcessId) {
    // Logging once before the fork makes the parent keep its id first; a child reusing that kept
    // id would show the parent's pid.
    capturedStderr([] { NSLog("parent before the fork"); });
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ends[0]);
        dup2(ends[1], STDERR_FILENO);
        NSLog("from the child");
        // _exit ends the child at once, without running the parent's exit handlers or test
        // teardown.
        _exit(0);
    }
    // The parent closes its write end so that the read below ends when the child exits.
    close(ends[1]);
    std::string out;
    char buffer[512];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_NE(out.find(tag(child) + "from the child\n"), std::string::npos) << out;

    const std::string after = capturedStderr([] { NSLog("parent after the fork"); });
    EXPECT_NE(after.find(tag(getpid()) + "parent after the fork\n"), std::string::npos) << after;
}

} // namespace
} // namespace platform
