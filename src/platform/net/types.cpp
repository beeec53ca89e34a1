/*
 * Gives the type registry the request outcomes under their text names; an outcome added to
 * HttpResult must be listed here too before the registry knows its name.
 */
#include "platform/net/types.hpp"

#include "platform/net/http_request.hpp"

namespace gw {

void register_net_types(TypeRegistry& r) {
    r.enumeration<HttpResult>("HttpResult", {{"InProgress", HttpResult::InProgress},
                                             {"Success", HttpResult::Success},
                                             {"NetworkError", HttpResult::NetworkError},
                                             {"HttpError", HttpResult::HttpError},
                                             {"Aborted", HttpResult::Aborted}});
}

}  // namespace gw
