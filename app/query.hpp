// Queries of scripted playthroughs: "scene", "prefs.KEY", "Type.PATH", "/Root/Child.PATH",
// "count:Type", ... Parsed and checked against the type registry before a run, evaluated against
// the running game. Also the comparisons of `expect`.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game_app.hpp"

namespace gw {

// A query that cannot be answered now (a list index past the end, a component that is gone).
class QueryError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Query {
    enum class Kind {
        Scene,
        Time,
        UnscaledTime,
        TimeScale,
        Frame,
        SceneTime,
        SmoothDelta,
        Prefs,
        Save,
        File,
        Log,
        Audio,
        Opened,
        Notifications,
        Count,
        All,
        Component,
        Object
    };
    Kind kind = Kind::Scene;
    std::string text;         // as written
    std::string type;         // Count, All, Component
    int index = 0;            // Type[i]
    std::string object_name;  // Type#Name
    std::string key;          // prefs key, file name, object path
    std::vector<std::string> path;
};

// What a query walk holds at each word.
struct QueryValue {
    Json json;
    Object* object = nullptr;
    Component* component = nullptr;
};

// Extra object properties that a module adds (widget values: text, fill, ...).
using PropertyReader = std::function<std::optional<Json>(Object&, const std::string& name)>;

// Where the values outside the host come from.
struct QuerySources {
    std::function<Json()> audio;
    std::function<Json()> opened;
    std::function<Json()> notifications;
    std::vector<std::string> property_names;  // for checking paths before a run
    std::vector<PropertyReader> properties;
};

// Parses and checks `text` against the registry. Returns an error message, or nothing.
std::optional<std::string> parse_query(const std::string& text, const TypeRegistry& registry,
                                       const QuerySources& sources, Query& out);

// Evaluates against the running game. Throws QueryError.
QueryValue evaluate(const Query& q, GameApp& app, const QuerySources& sources);
Json to_json(const QueryValue& v, const TypeRegistry& registry);
// The live components of `type` in scene order.
std::vector<Component*> live_components(Host& host, const TypeInfo& type);

// The first live component of `type` on `o`, or null.
Component* component_of_type(const Object& o, const TypeInfo& type);
// The registered field `name` of `c`'s type chain, with the address its accessors take.
const FieldInfo* find_field(const TypeRegistry& registry, Component& c, const std::string& name,
                            void*& self);

// `expect` comparisons: eq ne gt ge lt le approx contains len.
bool is_comparison(const std::string& op);
// True when `got` OP `want` holds. Throws QueryError when the values cannot be compared.
bool compare(const std::string& op, const Json& got, const Json& want, double tol);

// Reads a stored entry as the report writes it: {"int": n} / {"float": x}, or null.
Json prefs_entry_json(GameApp& app, const std::string& key, bool typed);

}  // namespace gw
