#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "devservice/Fields.h"

namespace devservice {

// What a handler decided to send back; the server turns it into an HTTP response.
struct Answer {
    int status = 200;
    std::string contentType;
    std::string body;
    Fields headers;
    std::string refusal;
};

inline std::string dumpJson(const nlohmann::json& value) {
    // Texts sent by a client are echoed in some answers; invalid UTF-8 must not throw.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

inline Answer jsonAnswer(const nlohmann::json& body, int status = 200) {
    return Answer{status, "application/json;charset=UTF-8", dumpJson(body), {}, {}};
}

// A refusal in the form both services use: an "errorcode" text and a message.
inline Answer refusal(int status, const std::string& errorcode, const std::string& message) {
    Answer answer = jsonAnswer({{"errorcode", errorcode}, {"msg", message}}, status);
    answer.refusal = message;
    return answer;
}

} // namespace devservice
