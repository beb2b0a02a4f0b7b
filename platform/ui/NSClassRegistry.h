#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {

// Classes found by name, as the platform's runtime finds them: the application delegate
// named at start-up, the cell kinds a screen names, the root class of a layout file. One
// registry per base class and construction arguments; the app registers its classes
// before they are asked for (a registration in a static library's unreferenced file
// may be dropped by the linker, so the app registers from code that runs).
template <typename Base, typename... Args> class NSClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<Base>(Args...)>;

    static void registerClass(const std::string& name, Factory factory) {
        classes()[name] = std::move(factory);
    }
    template <typename T> static void registerClass(const std::string& name) {
        registerClass(name, [](Args... args) { return std::make_shared<T>(args...); });
    }
    // Empty when no class has that name.
    static Factory classNamed(const std::string& name) {
        const auto it = classes().find(name);
        return it != classes().end() ? it->second : Factory{};
    }
    // Null when no class has that name.
    static std::shared_ptr<Base> make(const std::string& name, Args... args) {
        const Factory factory = classNamed(name);
        return factory ? factory(args...) : nullptr;
    }

private:
    static std::map<std::string, Factory>& classes() {
        static std::map<std::string, Factory> registered;
        return registered;
    }
};

} // namespace platform
