/*
 * Answers requests from a fixed table by deciding the whole outcome at the start and holding it
 * back until its time. begin() looks the address up, builds the finished result with a due time
 * and queues it; poll() hands over the queued results whose time has come, and cancel() drops one
 * before that. Tables read from JSON by parse() and tables built in code pass the same range
 * check, so begin() can use an answer without checking it again.
 */
#include "platform/net/scenario_transport.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace gw {

namespace {

// The run's clock adds one frame step at a time, so a due time may be a rounding error away
// from the frame that should meet it.
constexpr double kTolerance = 1e-9;

void check(const std::string& address, const ScenarioTransport::Answer& a) {
    // With an error set the status is never sent, so its range does not matter.
    if (!a.error && (a.status < 100 || a.status > 599))
        throw std::invalid_argument("http[\"" + address + "\"].status: " +
                                    std::to_string(a.status) + " is not an HTTP status (100..599)");
    if (!std::isfinite(a.delay) || a.delay < 0)
        throw std::invalid_argument("http[\"" + address +
                                    "\"].delay: must be a number of seconds, 0 or more");
}

}  // namespace

ScenarioTransport::ScenarioTransport(Table table) : table_(std::move(table)) {
    for (const auto& [address, answer] : table_)
        check(address, answer);
}

ScenarioTransport::Table ScenarioTransport::parse(const Json& table) {
    if (!table.is_object())
        throw std::invalid_argument("http: must be an object of address -> answer");
    Table out;
    for (const auto& [address, a] : table.items()) {
        std::string where = "http[\"" + address + "\"]";
        auto bad = [&](const std::string& what) { throw std::invalid_argument(where + what); };
        if (!a.is_object()) bad(": an answer is an object with status and body, or error");
        Answer answer;
        for (const auto& [key, v] : a.items()) {
            if (key == "status") {
                if (!v.is_number_integer()) bad(".status: must be an integer");
                long long status = v.get<long long>();
                // Out-of-range numbers become -1 before the narrowing, which could otherwise wrap
                // 4294967496 to a valid 200. check() then rejects the -1, unless the answer is an
                // error.
                answer.status = status < 0 || status > 999 ? -1 : static_cast<int>(status);
            } else if (key == "body") {
                if (!v.is_string()) bad(".body: must be a string");
                answer.body = v.get<std::string>();
            } else if (key == "delay") {
                if (!v.is_number()) bad(".delay: must be a number of seconds");
                answer.delay = v.get<double>();
            } else if (key == "error") {
                if (!v.is_string()) bad(".error: must be a string");
                answer.error = v.get<std::string>();
            } else {
                bad(": unknown member \"" + key + "\" (status, body, delay, error)");
            }
        }
        // Answer's status defaults to 200, so a forgotten status would otherwise pass as a
        // success.
        if (!answer.error && !a.contains("status")) bad(": needs a status or an error");
        check(address, answer);
        out.emplace(address, std::move(answer));
    }
    return out;
}

void ScenarioTransport::begin(TransferId id, const Transfer& transfer, double now) {
    asked_.push_back(transfer.url);
    Pending p{.id = id, .due = now, .result = TransferResult{.id = id}};
    TransferResult& r = p.result;
    auto it = table_.find(transfer.url);
    // An unknown address keeps due = now, yet is still reported by poll(), not from here.
    if (it == table_.end()) {
        r.network_error = true;
        r.error = "no route in scenario";
    } else if (const Answer& a = it->second; a.delay > transfer.timeout) {
        // Tested before the error case, so a slow error also times out: delay 12 with timeout 10
        // ends at now + 10, reading "after 10000 milliseconds". A delay of exactly 10 still gets
        // its answer.
        p.due = now + transfer.timeout;
        r.network_error = true;
        r.error = "Operation timed out after " +
                  std::to_string(static_cast<long>(std::llround(transfer.timeout * 1000))) +
                  " milliseconds with 0 bytes received";
    } else if (a.error) {
        p.due = now + a.delay;
        r.network_error = true;
        r.error = *a.error;
    } else {
        p.due = now + a.delay;
        r.status = a.status;
        r.body = a.body;
    }
    pending_.push_back(std::move(p));
}

void ScenarioTransport::cancel(TransferId id) {
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [&](const Pending& p) { return p.id == id; }),
                   pending_.end());
}

void ScenarioTransport::poll(double now, std::vector<TransferResult>& finished) {
    // Ten steps of 0.1 add up to just under 1.0; the tolerance lets that frame meet a due time of
    // 1.0.
    auto due = [&](const Pending& p) { return p.due <= now + kTolerance; };
    if (std::none_of(pending_.begin(), pending_.end(), due)) return;
    // Stable: equal due times keep the order they began in.
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [&](const Pending& p) { return !due(p); });
    // Sorts only the due tail; entries still waiting stay in front, in begin order.
    std::stable_sort(split, pending_.end(),
                     [](const Pending& a, const Pending& b) { return a.due < b.due; });
    for (auto it = split; it != pending_.end(); ++it)
        finished.push_back(std::move(it->result));
    // Must follow the loop, which moves the results out of these entries.
    pending_.erase(split, pending_.end());
}

}  // namespace gw
