/*
 * Turns the text a request carries (percent escapes, form bodies, query strings and Cookie
 * headers) into ordered name and value lists, and finds values in those lists by name. decodeForm
 * splits on '&' and then on the first '=', and runs percentDecode with '+' as a blank on both
 * halves. parseCookies splits on ';' and trims blanks and tabs, but decodes nothing. Both lookups
 * scan from the front and return the first match, so when a name repeats, its earliest value wins.
 */
#include "devservice/Fields.h"

#include <algorithm>
#include <cctype>

namespace devservice {

namespace {

// Gives 0 to 15, or -1 for any other byte; percentDecode reads -1 as "leave this escape as
// written".
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Trims only spaces and tabs, the blanks found around cookie pairs; the result is a view into the
// same text, not a copy.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

// The match is exact and case-sensitive, so "a=1&a=2" gives "1" and a field named "A" is not
// found.
std::optional<std::string> fieldValue(const Fields& fields, std::string_view name) {
    for (const auto& [key, value] : fields) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // ASCII only, as header names are; std::tolower would ask the locale for every byte.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    // The size test comes first, so std::equal never walks past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

std::optional<std::string> headerValue(const Fields& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

std::string percentDecode(std::string_view text, bool plusIsBlank) {
    // Written in place into a string of the longest length, then cut: a signed address is
    // dense with escapes, and one pass over it is most of what reading a query costs.
    std::string out(text.size(), '\0');
    char* to = out.data();
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        // The escape is only decoded when it has its two digits, so a trailing "%4" is copied as
        // is. Decoding comes before the '+' test, so "a%2Bb" gives "a+b" even when plusIsBlank is
        // set.
        if (c == '%' && i + 2 < size) {
            const int high = hexDigit(text[i + 1]);
            const int low = hexDigit(text[i + 2]);
            // For "%zz" only the '%' is copied here; the loop then goes on at the first 'z'.
            if (high >= 0 && low >= 0) {
                *to++ = static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        *to++ = plusIsBlank && c == '+' ? ' ' : c;
    }
    // Each escape turns three bytes into one, so the output is never longer than the buffer sized
    // to the input.
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

Fields decodeForm(std::string_view text) {
    Fields fields;
    // One slot for each '&' plus one; the empty pairs skipped below only make this reserve too
    // large.
    fields.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '&')) + 1);
    while (!text.empty()) {
        const std::size_t amp = text.find('&');
        const std::string_view pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view{} : text.substr(amp + 1);
        // Empty pairs, as in "a=1&&b=2" or after a trailing '&', add no field.
        if (pair.empty()) {
            continue;
        }
        const std::size_t eq = pair.find('=');
        const std::string_view name = pair.substr(0, eq);
        // A pair without '=' becomes a name with an empty value: "flag" gives ("flag", ""). Since
        // the split is at the first '=', "a=b=c" gives the value "b=c".
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
        fields.emplace_back(percentDecode(name, true), percentDecode(value, true));
    }
    return fields;
}

Fields parseCookies(std::string_view header) {
    Fields cookies;
    while (!header.empty()) {
        const std::size_t semi = header.find(';');
        const std::string_view pair = trim(header.substr(0, semi));
        header = semi == std::string_view::npos ? std::string_view{} : header.substr(semi + 1);
        const std::size_t eq = pair.find('=');
        // Pairs without '=' are dropped here, unlike in decodeForm. The values stay as sent, with
        // no percent decoding.
        if (pair.empty() || eq == std::string_view::npos) {
            continue;
        }
        cookies.emplace_back(std::string(trim(pair.substr(0, eq))),
                             std::string(trim(pair.substr(eq + 1))));
    }
    return cookies;
}

} // namespace devservice
