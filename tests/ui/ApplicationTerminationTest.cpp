#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/NSClassRegistry.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationMain.h"
#include "platform/ui/UIResponder.h"
#include "tests/support/HeadlessTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

constexpr int kLast = 200;

// A text large enough that writing it takes a while: the program ends before that.
const std::string& note() {
    static const std::string text(1 << 20, 'n');
    return text;
}

// Changes its settings in a burst as it becomes active; the program ends right after.
class SettingDelegate : public UIResponder, public UIApplicationDelegate {
public:
    void applicationDidBecomeActive(UIApplication&) override {
        auto& defaults = NSUserDefaults::standardUserDefaults();
        for (int i = 0; i <= kLast; ++i)
            defaults.setObject(i, "count");
        defaults.setObject(note(), "note");
    }
};

class EndingBackend : public UIApplicationBackend {
public:
    int run() override { return 0; }
};

using ApplicationTerminationTest = HeadlessTest;

TEST_F(ApplicationTerminationTest, SettingsChangedJustBeforeTheEndAreOnDiskAtTheNextStart) {
    // A forked child has none of this process's writer threads: its settings file is one
    // this process never saved, and nothing may be half-saved when the process is copied.
    AtomicFileWriter::waitForAll();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        NSClassRegistry<UIApplicationDelegate>::registerClass<SettingDelegate>("SettingDelegate");
        UIApplication::sharedApplication().setBackend(std::make_shared<EndingBackend>());
        char name[] = "tovira";
        char* argv[] = {name, nullptr};
        const int status = UIApplicationMain(1, argv, "SettingDelegate");
        // Without exit handlers: the application's own way out has to have saved them.
        std::_Exit(status);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    const auto folder = paths::configDir();
    std::ifstream in(folder / "defaults.json");
    const auto onDisk = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(onDisk.is_object());
    EXPECT_EQ(onDisk.value("count", -1), kLast);
    EXPECT_TRUE(onDisk.value("note", std::string()) == note()) << "the last value written";
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename(), "defaults.json");
}

} // namespace
