#pragma once
// Binding of URL argument segments and the JSON request body to a method's input parameters.
#include <string>
#include <vector>

#include "common/message_error.h"

#include "rest/service_registry.h"

namespace varonte::rest {

// An error of the call itself (bad request form, unknown method, bad arguments); answered
// like any error the method raises.
struct CallError : MessageError {
  using MessageError::MessageError;
};

// Binds the parameters of `method` in declaration order: first the URL argument segments
// (already percent-decoded; "null" gives null), then, once they are used up, the body (only
// given for PUT and POST): an object whose only member is the array "_parameters" binds the
// remaining parameters element by element, any other JSON value binds the next parameter.
// called_name ("Class.Method") names the method in the error messages.
Arguments bind_arguments(const ServiceMethod& method, const std::string& called_name,
                         const std::vector<std::string>& segments, const std::string* body);

}  // namespace varonte::rest
