// Makes the desktop backend the one that UIApplicationMain runs in this program.

#include "platform/desktop/DesktopBackend.h"
#include "platform/ui/UIApplication.h"

#include <memory>

namespace {
const bool installed = [] {
    platform::UIApplication::sharedApplication().setBackend(
        std::make_shared<platform::DesktopBackend>());
    return true;
}();
} // namespace
