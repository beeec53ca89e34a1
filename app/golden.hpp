// The golden record of a seeded run: every 60 frames, what a player could observe (each object's
// path, active flag and position to the millimetre; the progress store; the save file; the
// engine log's texts) summed up as hashes. A change meant to change nothing proves it by an
// equal record; one that changed something is shown the first frame and object that differ.
// Nothing unobservable goes in: no pointer values, no wall clock, no unordered iteration.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace gw {

class Host;

// One checkpoint of the record.
struct GoldenCheckpoint {
    std::string run;  // the part of the run ("levels", "endless", "N=300")
    long frame = 0;   // frames of that part so far
    // Each object: its path ("#2" on for the second of the same path) and the hash of its
    // active flag and position; in scene order as recorded, in path order as read back, and
    // none when the pinned record keeps only their sum (crowds too big to pin).
    std::vector<std::pair<std::string, uint32_t>> objects;
    bool has_objects = true;
    uint32_t objects_sum = 0;               // over `objects` in path order
    uint32_t order = 0;                     // the paths in scene order
    uint32_t prefs = 0, save = 0, log = 0;  // the store's entries, the save file, new log texts
    std::string text;                       // what was hashed, when the recorder keeps it

    uint64_t hash() const;
};

class GoldenRecorder {
  public:
    // `keep_text` keeps each checkpoint's text (a trace).
    explicit GoldenRecorder(bool keep_text = false) : keep_text_(keep_text) {}

    // Later checkpoints belong to part `run`, a new launch of the game whose data folder is
    // `data_dir` (its save file is read; its name, fresh each run, reads as "<data>" in log
    // texts). The log is read from its start again.
    void begin(std::string run, std::filesystem::path data_dir);
    // A checkpoint when `frame` (frames of this part so far) is a multiple of 60.
    void after_frame(Host& host, long frame);
    // The part's game has closed: what it left in the data folder, as a last checkpoint.
    void after_close(long frame);

    const std::vector<GoldenCheckpoint>& checkpoints() const { return checkpoints_; }

    static constexpr long kEvery = 60;

  private:
    void record(Host* host, long frame);

    std::filesystem::path data_dir_;
    std::string data_name_;
    bool keep_text_;
    std::string run_;
    std::size_t log_seen_ = 0;
    std::vector<GoldenCheckpoint> checkpoints_;
};

// The one hash of a whole record.
uint64_t golden_hash(const std::vector<GoldenCheckpoint>& record);

// The record as pinned (one header line per checkpoint, then the objects whose hash changed
// since the previous checkpoint of its part; a part with more than `kMaxPinnedObjects` objects
// keeps only their sums), and read back. `read` throws std::runtime_error naming the line that
// does not read or a checkpoint that does not sum up to its hash (an edited record).
constexpr std::size_t kMaxPinnedObjects = 1000;
void write_golden_record(std::ostream& out, const std::vector<GoldenCheckpoint>& record);
std::vector<GoldenCheckpoint> read_golden_record(std::istream& in);

// Empty when equal; else the first checkpoint that differs and, within it, the first object
// (or the store, the save file or the log) that does.
std::string golden_difference(const std::vector<GoldenCheckpoint>& pinned,
                              const std::vector<GoldenCheckpoint>& actual);

// The traces of a record, one checkpoint after another (what `keep_text` kept).
void write_golden_trace(std::ostream& out, const std::vector<GoldenCheckpoint>& record);

// Compares `actual` with the record pinned in `pinned_file` and prints the verdict to `out`:
// 0 when equal, 1 when not (or the file does not read). `parts_run_only`: the pinned parts the
// run did not play are left out (a benchmark run on some of its zombie counts).
int check_golden(const std::filesystem::path& pinned_file,
                 const std::vector<GoldenCheckpoint>& actual, std::ostream& out,
                 bool parts_run_only = false);

// Where this build's pinned records are (the source tree's tests/golden).
std::filesystem::path golden_dir();

}  // namespace gw
