// A transport that answers from a table instead of the network: a scenario's "http" key.
// Each address (matched exactly, as written) gets its status and body, or a network error with
// its text, after its delay in unscaled time; any other address gets the network error
// "no route in scenario". Nothing leaves the machine.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/registry.hpp"
#include "platform/net/transport.hpp"

namespace gw {

class ScenarioTransport : public Transport {
  public:
    struct Answer {
        int status = 200;  // [Limits: 100 <= status <= 599]
        std::string body = {};
        double delay = 0;  // seconds of unscaled time; [Limits: 0 <= delay, finite]
        std::optional<std::string> error = {};  // set: a network error with this text
    };
    using Table = std::map<std::string, Answer, std::less<>>;

    // Throws std::invalid_argument when an answer is out of its limits.
    explicit ScenarioTransport(Table table);

    // The "http" key: {address: {"status": int, "body": string, "delay": seconds} or
    // {"error": string, "delay": seconds}}; with "error", status and body are ignored. Throws
    // std::invalid_argument naming the address and the member at fault.
    static Table parse(const Json& table);

    // A delay longer than the transfer's timeout ends it at the timeout, as a network error.
    void begin(TransferId id, const Transfer& transfer, double now) override;
    void cancel(TransferId id) override;
    // Reports in order of due time, then of begin.
    void poll(double now, std::vector<TransferResult>& finished) override;
    std::size_t active() const override { return pending_.size(); }

    // Every address asked for, in order.
    const std::vector<std::string>& asked() const { return asked_; }

  private:
    struct Pending {
        TransferId id;
        double due;
        TransferResult result;
    };
    Table table_;
    std::vector<Pending> pending_;
    std::vector<std::string> asked_;
};

}  // namespace gw
