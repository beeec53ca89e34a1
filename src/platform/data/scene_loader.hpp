// Scenes and templates as data: JSON files of objects, their children, components and the
// components' field values, checked strictly against the type registry. The build's scene list
// is assets/scenes/build.json.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/data/refs.hpp"
#include "platform/data/registry.hpp"

namespace gw {

inline constexpr int kSceneFormatVersion = 1;
// Files included inside one another, at most; a file including itself, directly or through
// others, is refused as a cycle whatever the depth.
inline constexpr int kMaxIncludeDepth = 16;
// Nesting of plain JSON values in a scene, template or data file, at most.
inline constexpr int kMaxJsonNesting = 512;

// Parses the text of `file` (scene, template or data), refusing nesting past kMaxJsonNesting.
// Throws LoadError naming the file. Includes are not expanded.
Json parse_asset_text(const std::string& text, const std::string& file);
// Reads a JSON file of the assets folder, with {"include": FILE, "with": {...}} expanded.
// Throws LoadError naming the file for a missing file or a syntax error.
Json read_asset_json(const std::filesystem::path& assets_dir, const std::string& file);
// Expands includes inside `j`, a value read from `file` (files relative to the assets folder).
void expand_includes(Json& j, const std::filesystem::path& assets_dir, const std::string& file);
// Throws LoadError at "/version" unless `j` carries the integer format version this build reads.
void check_format_version(const Json& j, const std::string& file);

// Builds the objects described by `objects` (a JSON list) under `parent` (roots when null), not
// awake. `prototype` builds template prototypes. Returns the roots made. Throws LoadError; the
// caller discards what was made.
std::vector<Object*> build_objects(Host& host, const TypeRegistry& registry,
                                   TemplateCache& templates, const Json& objects,
                                   const std::string& file, const std::string& json_path,
                                   Object* parent, bool prototype);

// The scene files of the build: implements the host's scene source.
class SceneFiles : public SceneSource {
  public:
    SceneFiles(Host& host, const TypeRegistry& registry, std::filesystem::path assets_dir);
    // Reads assets/scenes/build.json and gives its list to the host. Throws LoadError.
    void load_build_list();
    std::unique_ptr<PreparedScene> prepare(const std::string& name, std::string& error) override;
    TemplateCache& templates() { return templates_; }
    const std::filesystem::path& assets_dir() const { return assets_dir_; }

  private:
    Host& host_;
    const TypeRegistry& registry_;
    std::filesystem::path assets_dir_;
    TemplateCache templates_;
};

}  // namespace gw
