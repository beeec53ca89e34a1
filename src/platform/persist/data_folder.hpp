// Where the game keeps the player's files (progress, preferences) and how that folder is
// made ready at start.
#pragma once

#include <filesystem>

namespace gw::persist {

// $XDG_DATA_HOME/gravewick when XDG_DATA_HOME is set to an absolute path, else
// $HOME/.local/share/gravewick (HOME must be absolute too). A relative or empty value is
// ignored, as the XDG rules say. Throws std::runtime_error if neither variable is usable.
// Does not touch the file system.
std::filesystem::path default_data_dir();

// Creates `dir` (and its parents) if missing, then deletes the temp files an interrupted
// write_file_atomic left directly in it (names matching is_atomic_temp_name; subfolders and
// every other file are left alone). Call it at start, before anything writes into `dir`:
// it would delete the temp file of a write in progress.
// Throws FileError if the folder cannot be created or listed, or a stray cannot be removed.
void prepare_data_dir(const std::filesystem::path& dir);

}  // namespace gw::persist
