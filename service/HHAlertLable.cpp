#include "service/HHAlertLable.h"

#include "platform/foundation/Log.h"

void HHAlertLable::alertLable(const std::string& text) {
    platform::NSLog(text);
}
