/*
 * Sets the TZ variable and calls tzset for the life of the object, then restores the earlier value
 * or removes TZ if there was none. Copying is deleted, so only one object restores it.
 */
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

// Sets the device's time zone for the life of the object.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            saved_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> saved_;
};
