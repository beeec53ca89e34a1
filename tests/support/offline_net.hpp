// Keeps a test's HTTP off the network: a table transport that answers only what it is given
// (by default nothing: every address gets the network error "no route in scenario").
#pragma once

#include <memory>

#include "platform/host/host.hpp"
#include "platform/net/http_service.hpp"
#include "platform/net/scenario_transport.hpp"

namespace gw::test {

inline ScenarioTransport& offline_net(Host& host, ScenarioTransport::Table table = {}) {
    auto t = std::make_unique<ScenarioTransport>(std::move(table));
    ScenarioTransport& ref = *t;
    host.service<HttpService>().set_transport(std::move(t));
    return ref;
}

}  // namespace gw::test
