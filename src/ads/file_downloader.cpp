/*
 * Fetches the ad frequency settings from the configured address and answers how often ads are due.
 * GetText downloads into a file, reads it back and passes the text to Processjson, which checks it
 * and stores it whole or not at all. Frequency gives 0 until a text has been accepted, then picks
 * the normal or the review value by the app's version.
 */
#include "ads/file_downloader.hpp"

#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>

#include "ads/ad_settings.hpp"
#include "platform/device/app_services.hpp"
#include "platform/net/http_service.hpp"
#include "platform/persist/storage.hpp"

namespace gw {

void parseJSON::reflect(TypeBuilder<parseJSON>& t) {
    t.field("frequency", &parseJSON::frequency, "ad frequency in normal operation")
        .field("reviewAdfrequency", &parseJSON::reviewAdfrequency,
               "ad frequency while the running version is in review")
        .field("isInReview", &parseJSON::isInReview, "1: a version is in review")
        .field("reviewVersion", &parseJSON::reviewVersion, "the version in review, as a number");
}

// The whole text must be one number in fixed notation. 1.25 gives 1.25; 1.2.3 is refused because
// parsing stops at the second dot, before the end, and 1e5 because the exponent is left over.
// Leading spaces are refused too.
bool parse_version_number(const std::string& text, float& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, ec] = std::from_chars(first, last, out, std::chars_format::fixed);
    return ec == std::errc() && end == last && !text.empty();
}

void FileDownloader::start() {
    // A query before the first frame may have started it already.
    if (!downloading_) start_routine("GetText", GetText());
}

// After a failed download the next query starts another, so polling this also serves as the retry.
int32_t FileDownloader::Frequency() {
    if (!checkFreq) {
        // One download at a time: a query while one is in flight waits for that one.
        if (!downloading_) start_routine("GetText", GetText());
        return 0;
    }
    if (JsonData.isInReview == 1) {
        const std::string& version = host().service<AppServices>().version();
        float v = 0;
        if (parse_version_number(version, v)) {
            // Both sides are floats, so the version text 1.2 or 1.20 matches a JSON 1.2 and yields
            // reviewAdfrequency; 1.3 falls through to freq.
            if (v == JsonData.reviewVersion) return JsonData.reviewAdfrequency;
        } else if (!version_reported_) {
            // Frequency may be queried often, so the error is logged once per component.
            version_reported_ = true;
            host().log().error("FileDownloader: the app version '" + version +
                               "' is not a decimal number; the review frequency does not apply");
        }
    }
    return freq;
}

Routine FileDownloader::GetText() {
    // Raised before the wait so that start and Frequency do not begin a second download, and
    // lowered on failure as well, or no retry could follow.
    downloading_ = true;
    const std::filesystem::path path = host().service<persist::Storage>().file("Data.Olives");
    std::shared_ptr<HttpRequest> req = host().service<HttpService>().get(
        {.url = host().service<AdSettings>().settings_address, .file = path});
    co_await req->wait();
    downloading_ = false;
    if (req->network_error() || req->http_error()) {
        host().log().info(req->error());
        co_return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        host().log().error("FileDownloader: cannot open " + path.string());
        co_return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    Processjson(text.str());
}

namespace {

// A member that must be a 32-bit integer; false (with `why`) when it is not.
bool read_int32(const Json& j, const char* name, int32_t& out, std::string& why) {
    auto it = j.find(name);
    // An absent member is accepted and out keeps the default it came with.
    if (it == j.end()) return true;
    // Unsigned values are capped at the signed 64-bit maximum before the range test; a plain cast
    // would turn 18446744073709551615 into -1, which would pass. A value written 3.0 is not an
    // integer and is refused.
    if (it->is_number_integer()) {
        const auto wide =
            it->is_number_unsigned()
                ? static_cast<long long>(std::min<unsigned long long>(
                      it->get<unsigned long long>(),
                      static_cast<unsigned long long>(std::numeric_limits<long long>::max())))
                : it->get<long long>();
        if (wide >= std::numeric_limits<int32_t>::min() &&
            wide <= std::numeric_limits<int32_t>::max()) {
            out = static_cast<int32_t>(wide);
            return true;
        }
        why = std::string("'") + name + "' is outside the 32-bit range: " + it->dump();
        return false;
    }
    why = std::string("'") + name + "' must be an integer, found " + it->dump();
    return false;
}

}  // namespace

void FileDownloader::Processjson(std::string jsonString) {
    // With exceptions turned off, bad text comes back as a discarded value, tested below.
    Json j = Json::parse(jsonString, nullptr, false);
    std::string why;
    // Filled apart from JsonData, so a bad member cannot leave half-updated settings. Members
    // missing from the text take the defaults of parseJSON, not the values of the previous
    // download.
    parseJSON parsed;
    if (j.is_discarded()) {
        why = "the text is not JSON";
    } else if (!j.is_object()) {
        why = "the text is not one JSON object";
    } else if (read_int32(j, "frequency", parsed.frequency, why) &&
               read_int32(j, "reviewAdfrequency", parsed.reviewAdfrequency, why) &&
               read_int32(j, "isInReview", parsed.isInReview, why)) {
        if (auto it = j.find("reviewVersion"); it != j.end()) {
            if (it->is_number())
                parsed.reviewVersion = it->get<float>();
            else
                why = "'reviewVersion' must be a number, found " + it->dump();
        }
    }
    if (!why.empty()) {
        host().log().error("Data.Olives: " + why + "; the ad settings stay as they were");
        return;
    }
    JsonData = parsed;
    // From here on Frequency stops returning 0 and starts no more downloads.
    checkFreq = true;
    freq = JsonData.frequency;
}

void FileDownloader::reflect(TypeBuilder<FileDownloader>& t) {
    t.state("JsonData", &FileDownloader::JsonData, "the last parsed settings")
        .state("checkFreq", &FileDownloader::checkFreq, "a download has been parsed")
        .state("freq", &FileDownloader::freq, "frequency copied at parse time")
        .property("Frequency", &FileDownloader::Frequency,
                  "the ad frequency (0 before a download was parsed, and starts one)")
        .op("GetText", &FileDownloader::GetText)
        .op("Processjson", &FileDownloader::Processjson);
}

}  // namespace gw
