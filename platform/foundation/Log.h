#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The platform log: one line per call on standard error, with a time stamp.
void NSLog(std::string_view line);

// Tests: every line also goes to `sink` (which returns the previous sink).
using LogSink = std::function<void(std::string_view)>;
LogSink setLogSink(LogSink sink);

} // namespace platform
