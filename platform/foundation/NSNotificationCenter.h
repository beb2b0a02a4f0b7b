#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {

// What a notification carries: its name and a JSON object of details (a keyboard's end
// frame, a reachability status).
struct NSNotification {
    std::string name;
    nlohmann::json userInfo = nlohmann::json::object();
};

// Hands each posted notification to the observers of its name, at once, on the posting
// thread (the main thread), in the order they were added.
class NSNotificationCenter {
public:
    using Observer = std::function<void(const NSNotification&)>;
    // 0 is never handed out, so it can stand for "not registered".
    using ObserverToken = std::uint64_t;

    static NSNotificationCenter& defaultCenter();

    ObserverToken addObserver(const std::string& name, Observer observer);
    // Unknown or already removed tokens are ignored. An observer removed while a
    // notification is being delivered is not called for it any more.
    void removeObserver(ObserverToken token);
    // Observers added while this notification is delivered do not get it.
    void postNotification(const std::string& name,
                          nlohmann::json userInfo = nlohmann::json::object());

private:
    struct Registration {
        std::string name;
        std::shared_ptr<const Observer> observer;
    };

    std::map<ObserverToken, Registration> observers_; // ordered by token: registration order
    ObserverToken nextToken_ = 1;
};

} // namespace platform
