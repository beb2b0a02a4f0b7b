#include "platform/foundation/NSNotificationCenter.h"

#include <vector>

namespace platform {

NSNotificationCenter& NSNotificationCenter::defaultCenter() {
    static NSNotificationCenter center;
    return center;
}

NSNotificationCenter::ObserverToken NSNotificationCenter::addObserver(const std::string& name,
                                                                      Observer observer) {
    const ObserverToken token = nextToken_++;
    observers_.emplace(token,
                       Registration{name, std::make_shared<const Observer>(std::move(observer))});
    return token;
}

void NSNotificationCenter::removeObserver(ObserverToken token) {
    observers_.erase(token);
}

void NSNotificationCenter::postNotification(const std::string& name, nlohmann::json userInfo) {
    const NSNotification notification{name, std::move(userInfo)};
    // The observers of this moment, looked up again before each call: any of them may
    // add or remove observers, itself included.
    std::vector<ObserverToken> tokens;
    for (const auto& [token, registration] : observers_) {
        if (registration.name == name)
            tokens.push_back(token);
    }
    for (const ObserverToken token : tokens) {
        const auto it = observers_.find(token);
        if (it == observers_.end())
            continue;
        // Held here so that an observer that removes itself runs to its end.
        const auto observer = it->second.observer;
        if (*observer)
            (*observer)(notification);
    }
}

} // namespace platform
