// The remote ad settings: fetched once when its scene starts, kept as "Data.Olives" in the data
// folder, parsed into a parseJSON record, and offered as one number, Frequency, that a second
// value replaces while the running version is in store review. Nothing in the game reads it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/data/registry.hpp"
#include "progress/singlton.hpp"

namespace gw {

struct parseJSON {
    int32_t frequency = 0;
    int32_t reviewAdfrequency = 0;
    int32_t isInReview = 0;
    float reviewVersion = 0;
    static void reflect(TypeBuilder<parseJSON>& t);
};

class FileDownloader : public Singlton<FileDownloader> {
  public:
    void start() override;
    void on_disable() override { downloading_ = false; }

    // Before a download was parsed: starts one (or joins the one in flight) and reads 0.
    int32_t Frequency();
    Routine GetText();
    void Processjson(std::string jsonString);

    static void reflect(TypeBuilder<FileDownloader>& t);

  private:
    parseJSON JsonData;
    bool checkFreq = false;
    int32_t freq = 0;
    bool downloading_ = false;
    bool version_reported_ = false;
};

// The whole of `text` as a decimal number with '.' as separator, whatever the locale; false
// for anything else ("1.2.3", "", "1,2", " 1.2").
bool parse_version_number(const std::string& text, float& out);

}  // namespace gw
