#pragma once

#include <string>

#include "devservice/Fields.h"

namespace devservice {

// One request as the stand-in service received it, kept so that tests can check what a
// client really sent.
struct RecordedRequest {
    std::string method;
    std::string path;   // decoded path, without the query
    std::string target; // the request target exactly as it arrived, escapes included
    Fields query;       // decoded query fields, in order
    Fields form;        // decoded fields of a form body, in order
    Fields cookies;
    Fields headers;
    std::string body;
    int status = 0;      // 0 when the connection was closed without an answer
    std::string refusal; // why the request was refused or failed on purpose; empty otherwise
};

} // namespace devservice
