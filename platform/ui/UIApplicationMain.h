#pragma once

#include <string>

namespace platform {

// The app's entry: makes the delegate of the class registered under `delegateClassName`
// (NSClassRegistry<UIApplicationDelegate>), opens the application's backend, tells the
// delegate that launching finished and that the app became active, then runs the backend
// and returns its status. An unknown class name is logged and gives 1, as does a backend
// that cannot open.
int UIApplicationMain(int argc, char* argv[], const std::string& delegateClassName);

} // namespace platform
