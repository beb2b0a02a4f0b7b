#pragma once

#include <string>

// The shared toast.
class HHAlertLable {
public:
    static void alertLable(const std::string& text);
};
