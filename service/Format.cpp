/*
 * Builds printf-style text in two passes: it measures the length first, then writes into a string
 * of exactly that size.
 */
#include "service/Format.h"

#include <cstdarg>
#include <cstdio>

std::string format(const char* pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    va_list measured;
    va_copy(measured, arguments);
    const int length = std::vsnprintf(nullptr, 0, pattern, measured);
    va_end(measured);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length));
        // The extra byte is room for the terminator that vsnprintf writes at the string's end.
        std::vsnprintf(text.data(), text.size() + 1, pattern, arguments);
    }
    va_end(arguments);
    return text;
}
