// The project loader: the data folder's files read into a Project, the links
// it refuses, and the checks of the project against the game library.
#include "host/project.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "host/text.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace host {

namespace {

// Turns one file's parsed JSON into the project's values and refuses what it does not expect. Its
// methods take a value and the place it stands at, such as "objects.hero.size[0]"; callers
// lengthen that place as they go down, so that fail() can name the exact spot. object() builds on
// animation(), variables() and the single-value readers, and objects() stores the results by name.
// animationsLeft points to a count outside the Reader, so that the Readers of several files draw
// on one allowance.
struct Reader {
    std::string file;
    // The animations the project's types may still have.
    std::size_t* animationsLeft = nullptr;

    // Throws the file, the place and the fault as one DataError. Each part goes through
    // printable(), since places and faults can quote keys from the file. As it does not return, a
    // reader such as value() can end on it without a return of its own.
    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw DataError(printable(file) + ": " + printable(where, kShownBytes) + ": " + printable(what, 4 * kShownBytes));
    }

    // find() on a value that is not an object gives end(), so such a value is reported as missing
    // the key. Callers run onlyKeys() first, which gives the clearer fault.
    const json& need(const json& obj, const char* key, const std::string& where) const {
        auto it = obj.find(key);
        if (it == obj.end()) fail(where, std::string("missing \"") + key + "\"");
        return *it;
    }

    // Refusing unknown keys turns a misspelt "orgin" into an error instead of a default kept in
    // silence. It is also the check that the value is an object, so it runs before the keys are
    // looked up.
    void onlyKeys(const json& obj, std::initializer_list<const char*> keys,
                  const std::string& where) const {
        if (!obj.is_object()) fail(where, "expected an object");
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            if (std::none_of(keys.begin(), keys.end(),
                             [&](const char* k) { return it.key() == k; }))
                fail(where, "unknown key \"" + printable(it.key(), kShownBytes) + "\"");
        }
    }

    double number(const json& v, const std::string& where) const {
        if (!v.is_number()) fail(where, "expected a number");
        return v.get<double>();
    }

    // Both ends of the range are allowed. 3.0 is refused, since the parser holds it as a
    // floating-point number.
    int whole(const json& v, const std::string& where, int min, int max = kMaxWhole) const {
        // The unsigned test has to come before the conversion to long long: 18446744073709551615
        // would turn into -1 there and pass where min is negative, as it is for an instance's "z".
        if (!v.is_number_integer() ||
            (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(kMaxWhole)) ||
            v.get<long long>() < min || v.get<long long>() > max)
            fail(where, "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max));
        return static_cast<int>(v.get<long long>());
    }

    // A list's or an object's entries, at most `most`.
    void bounded(const json& v, std::size_t most, const std::string& where, const char* what) const {
        if (v.size() > most)
            fail(where, std::to_string(v.size()) + " " + what + ", more than the " + std::to_string(most) +
                            " allowed");
    }

    std::string text(const json& v, const std::string& where) const {
        if (!v.is_string()) fail(where, "expected a text");
        return utf8ToCp1252(v.get<std::string>());
    }

    Point point(const json& v, const std::string& where) const {
        if (!v.is_array() || v.size() != 2) fail(where, "expected [x, y]");
        return {number(v[0], where + "[0]"), number(v[1], where + "[1]")};
    }

    // A value: a number, a text, or an object of children.
    gd::Variable value(const json& v, const std::string& where) const {
        if (v.is_number()) return gd::Variable(v.get<double>());
        if (v.is_string()) return gd::Variable(utf8ToCp1252(v.get<std::string>()));
        // Children are read by this same method, so they can have children too: {"pos": {"x": 1}}
        // gives a variable with a child pos, whose child x is 1. The bound counts the children of
        // one level, not the whole tree. Lists, true, false and null reach the fail() at the end.
        if (v.is_object()) {
            bounded(v, kMaxVariables, where, "children");
            gd::Variable s;
            for (auto it = v.begin(); it != v.end(); ++it)
                s.GetChild(utf8ToCp1252(it.key())) = value(*it, where + "." + it.key());
            return s;
        }
        fail(where, "expected a number, a text or an object of children");
    }

    // [{"name": ..., "value": ...}, ...] in declared order.
    std::vector<std::pair<std::string, gd::Variable>> variables(const json& v,
                                                                const std::string& where) const {
        if (!v.is_array()) fail(where, "expected a list of variables");
        bounded(v, kMaxVariables, where, "variables");
        std::vector<std::pair<std::string, gd::Variable>> out;
        // Names are compared after their conversion. The set stands apart from the result because
        // the result must keep the declared order: checkDeclared() looks variables up by position.
        std::set<std::string> seen;
        for (std::size_t i = 0; i < v.size(); ++i) {
            std::string at = where + "[" + std::to_string(i) + "]";
            onlyKeys(v[i], {"name", "value"}, at);
            std::string name = text(need(v[i], "name", at), at + ".name");
            if (!seen.insert(name).second) fail(at, "variable \"" + name + "\" declared twice");
            // Without a "value" key the variable stays as a new gd::Variable is.
            gd::Variable val;
            if (v[i].contains("value")) val = value(v[i]["value"], at + ".value");
            out.emplace_back(name, val);
        }
        return out;
    }

    // Starts from a copy of base and overwrites only what v gives, so a missing key inherits.
    // Points merge by name: with hand and foot in base, and foot and head in v, the result has
    // hand from base and foot and head from v.
    Animation animation(const json& v, const Animation& base, const std::string& where) const {
        onlyKeys(v, {"frames", "size", "origin", "points"}, where);
        Animation a = base;
        if (v.contains("frames"))
            a.frames = whole(v["frames"], where + ".frames", 1, static_cast<int>(kMaxFrames));
        if (v.contains("size")) {
            Point p = point(v["size"], where + ".size");
            a.width = p.x;
            a.height = p.y;
        }
        if (v.contains("origin")) a.origin = point(v["origin"], where + ".origin");
        if (v.contains("points")) {
            const json& pts = v["points"];
            if (!pts.is_object()) fail(where + ".points", "expected an object of points");
            bounded(pts, kMaxPoints, where + ".points", "points");
            for (auto it = pts.begin(); it != pts.end(); ++it)
                a.points[utf8ToCp1252(it.key())] = point(*it, where + ".points." + it.key());
        }
        return a;
    }

    // Counts n more animations against the project's bound.
    void takeAnimations(std::size_t n, const std::string& where) const {
        // Without a counter there is no limit to apply. With one, this const method still lowers
        // it, since the count lies outside the Reader.
        if (!animationsLeft) return;
        // Compared before subtracting, because the count is unsigned and would wrap around. With 3
        // left, a request for 4 is refused and one for 3 leaves 0.
        if (n > *animationsLeft)
            fail(where, "more than the " + std::to_string(kMaxAllAnimations) +
                            " animations allowed for all the object types together");
        *animationsLeft -= n;
    }

    ObjectType object(const std::string& name, const json& v, const std::string& where) const {
        // "note" is accepted but not read, so a type can carry a remark. "frames" is not a key at
        // this level: it belongs to the entries of "animations".
        onlyKeys(v,
                 {"kind", "variables", "animations", "size", "origin", "points", "behaviours",
                  "opacity", "scale", "characterSize", "text", "note"},
                 where);
        ObjectType t;
        t.name = name;
        // Kept with the type so that checkDeclared() can name the declaring file after this Reader
        // is gone.
        t.file = file;
        std::string kind = v.contains("kind") ? text(v["kind"], where + ".kind") : "sprite";
        if (kind == "sprite") t.kind = Kind::Sprite;
        else if (kind == "text") t.kind = Kind::Text;
        else if (kind == "tiled") t.kind = Kind::TiledSprite;
        else fail(where + ".kind", "expected \"sprite\", \"text\" or \"tiled\"");
        if (v.contains("variables")) t.variables = variables(v["variables"], where + ".variables");
        Animation base;
        // The type's own size, origin and points go through animation() as if they were one entry,
        // which gives them the same checks and the same places in messages. The result is the base
        // of the type's animations: with a size of [32, 48], an entry {"frames": 4} is 32 by 48,
        // and an entry with its own size replaces it.
        json shared = json::object();
        for (const char* k : {"size", "origin", "points"})
            if (v.contains(k)) shared[k] = v[k];
        base = animation(shared, base, where);
        // The type's size comes from the shared keys alone; an animation with a size of its own
        // does not change it.
        t.width = base.width;
        t.height = base.height;
        // Every way through leaves at least one animation or throws, which matters because a
        // sprite indexes this list with its current animation, without a test. A count of 3 copies
        // base three times, a list reads each entry over base, and no key at all gives base once.
        // A count of 0 is refused by whole(), while 2.5 and [] reach the last branch.
        if (v.contains("animations")) {
            const json& an = v["animations"];
            std::string at = where + ".animations";
            if (an.is_number_integer()) {
                const int n = whole(an, at, 1, static_cast<int>(kMaxAnimations));
                // Taken before the copies are made, so that a count beyond the allowance is
                // refused before it costs memory.
                takeAnimations(static_cast<std::size_t>(n), at);
                t.animations.assign(static_cast<std::size_t>(n), base);
            } else if (an.is_array() && !an.empty()) {
                bounded(an, kMaxAnimations, at, "animations");
                takeAnimations(an.size(), at);
                for (std::size_t i = 0; i < an.size(); ++i)
                    t.animations.push_back(animation(an[i], base, at + "[" + std::to_string(i) + "]"));
            } else {
                fail(at, "expected a count of at least 1 or a list of animations");
            }
        } else {
            takeAnimations(1, where);
            t.animations.push_back(base);
        }
        if (v.contains("behaviours")) {
            const json& b = v["behaviours"];
            if (!b.is_array()) fail(where + ".behaviours", "expected a list of names");
            bounded(b, kMaxBehaviours, where + ".behaviours", "behaviours");
            for (std::size_t i = 0; i < b.size(); ++i)
                t.behaviours.push_back(text(b[i], where + ".behaviours[" + std::to_string(i) + "]"));
        }
        // An opacity out of range is moved to the nearest end, not refused: 300 becomes 255 and -5
        // becomes 0.
        if (v.contains("opacity")) t.opacity = std::clamp(number(v["opacity"], where + ".opacity"), 0.0, 255.0);
        if (v.contains("scale")) t.scale = number(v["scale"], where + ".scale");
        if (v.contains("characterSize")) t.characterSize = number(v["characterSize"], where + ".characterSize");
        if (v.contains("text")) t.text = text(v["text"], where + ".text");
        return t;
    }

    // origin maps each name to the file that declared it. The shared types use one such map for
    // project.json and the objects folder, so a second declaration is refused and the message
    // names the first. Each scene passes a fresh map, so a scene can declare a type under a shared
    // type's name.
    void objects(const json& v, const std::string& where, std::map<std::string, ObjectType>& into,
                 std::map<std::string, std::string>& origin) const {
        if (!v.is_object()) fail(where, "expected an object of object types");
        bounded(v, kMaxObjectTypes, where, "object types");
        for (auto it = v.begin(); it != v.end(); ++it) {
            std::string name = utf8ToCp1252(it.key());
            auto prev = origin.find(name);
            if (prev != origin.end())
                fail(where + "." + it.key(), "object already declared in " + prev->second);
            into[name] = object(name, *it, where + "." + it.key());
            origin[name] = file;
        }
    }
};

}  // namespace

// Gives the fault of a symbolic link, or an empty text when the path is no link or leads to the
// expected kind. A path that does not exist is no link either and passes here, so callers test for
// existence themselves.
std::string linkFault(const std::string& path, bool folder) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return "";
    const fs::path target = fs::read_symlink(path, ec);
    std::string fault = "a symbolic link to " + target.string();
    // A relative target counts from the link's own folder, not from the working directory: for a
    // link /data/objects to ../shared the message adds /shared.
    if (target.is_relative())
        fault += " (" + (fs::absolute(path, ec).parent_path() / target).lexically_normal().string() + ")";
    const fs::file_status leads = fs::status(path, ec);
    // status() follows the link and sets ec anew, so an error from the calls above does not count
    // here. Links that lead round in a circle end up in this branch.
    if (ec) return fault + ", which cannot be followed: " + ec.message();
    if (folder ? fs::is_directory(leads) : fs::is_regular_file(leads)) return "";
    return fault + (folder ? ", which does not lead to a folder" : ", which does not lead to a regular file");
}

namespace {

json parseFile(const fs::path& path) { return parseDataFile(path.string()); }

// The .json files of a folder the project needs, sorted.
std::vector<fs::path> jsonFiles(const fs::path& dir) {
    std::error_code ec;
    // Tested before is_directory(), which follows links: a link that leads nowhere is then
    // reported with its target, not as a missing folder.
    if (const std::string link = linkFault(dir.string(), true); !link.empty())
        throw DataError(dir.string() + ": " + link);
    if (!fs::is_directory(dir, ec)) throw DataError(dir.string() + ": missing folder");
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().extension() != ".json") continue;
        if (const std::string link = linkFault(e.path().string(), false); !link.empty())
            throw DataError(e.path().string() + ": " + link);
        // A folder or another special entry whose name ends in .json is an error, while names with
        // other extensions were passed over above.
        if (!e.is_regular_file(ec)) throw DataError(e.path().string() + ": not a regular file");
        out.push_back(e.path());
    }
    // The order of a directory_iterator is unspecified. Sorting makes the files load in the same
    // order everywhere, and with it which of two clashing declarations is reported as the second.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// The scene's own type hides a shared one of the same name. The pointer leads into the maps of the
// scene or the project and is null when neither has the name.
const ObjectType* Project::type(const SceneDef& scene, const std::string& name) const {
    auto s = scene.objects.find(name);
    if (s != scene.objects.end()) return &s->second;
    auto g = objects.find(name);
    return g == objects.end() ? nullptr : &g->second;
}

// The two sets of names have to match both ways, and the project's extra scenes are looked for
// first. With scenes A and B in the project and A and C played, the fault names B; once B is gone,
// it names C.
void checkScenes(const Project& project, const std::string& folder, const std::vector<std::string>& played) {
    for (const auto& [name, scene] : project.scenes)
        if (std::find(played.begin(), played.end(), name) == played.end())
            throw DataError(scene.file + ": name: the game library has no scene \"" + cp1252ToUtf8(name) + "\"");
    for (const std::string& name : played)
        if (!project.scenes.count(name))
            throw DataError((fs::path(folder) / "scenes").string() + ": no scene \"" + cp1252ToUtf8(name) +
                            "\", which the game library plays");
}

namespace {

// "X" as a message shows a Windows-1252 name.
std::string shownName(const std::string& name) { return "\"" + cp1252ToUtf8(name) + "\""; }

// The fault when a list does not hold the variable at its position, or "".
std::string misplaced(const std::vector<std::pair<std::string, gd::Variable>>& list, const DeclaredVariable& d,
                      const std::string& owner, std::string& place) {
    // Positions count from 0, and only the declared one is compared, so further variables after it
    // do no harm. For a list of a and b, expecting a at 1 reports that b is there and adds [1] to
    // place; expecting c at 2 reports a list of 2 variables and leaves place as it was.
    if (d.index < list.size() && list[d.index].first == d.name) return "";
    const std::string at = std::to_string(d.index);
    if (d.index < list.size()) {
        place += "[" + at + "]";
        return owner + " holds " + shownName(list[d.index].first) + " at position " + at +
               ", where the game library reads its variable " + shownName(d.name);
    }
    return owner + " declares " + std::to_string(list.size()) + " variable" + (list.size() == 1 ? "" : "s") +
           ", and the game library reads its variable " + shownName(d.name) + " at position " + at;
}

}  // namespace

// Checks that each variable the game library reads by position has its name at that position in
// the loaded project. The kind picks the list to compare, and file and place are set along with it
// for the message. The first mismatch throws.
void checkDeclared(const Project& project, const std::string& folder, const std::vector<DeclaredVariable>& declared) {
    const fs::path root(folder);
    for (const DeclaredVariable& d : declared) {
        std::string file, place = "variables", fault;
        if (d.kind == DeclaredVariable::Kind::Game) {
            file = (root / "project.json").string();
            fault = misplaced(project.gameVariables, d, "the project", place);
        } else {
            const SceneDef* scene = nullptr;
            if (!d.scene.empty()) {
                auto it = project.scenes.find(d.scene);
                if (it == project.scenes.end())
                    throw DataError((root / "scenes").string() + ": no scene " + shownName(d.scene) +
                                    ", whose variables the game library reads");
                scene = &it->second;
            }
            // An entry of this kind has to name its scene: scene is used here without a test for
            // null.
            if (d.kind == DeclaredVariable::Kind::Scene) {
                file = scene->file;
                fault = misplaced(scene->variables, d, "scene " + shownName(d.scene), place);
            } else {
                const ObjectType* type = nullptr;
                // With a scene the lookup is the one instances get, the scene's own type before a
                // shared one. Without a scene only the shared types count.
                if (scene) {
                    type = project.type(*scene, d.type);
                } else if (auto it = project.objects.find(d.type); it != project.objects.end()) {
                    type = &it->second;
                }
                if (!type)
                    throw DataError((scene ? scene->file : (root / "objects").string()) + ": objects: no object " +
                                    shownName(d.type) + ", whose variable " + shownName(d.name) +
                                    " the game library reads at position " + std::to_string(d.index));
                // The type may have been declared in project.json, in a file of the objects folder
                // or in a scene's file, so the message takes the file from the type.
                file = type->file;
                place = "objects." + cp1252ToUtf8(d.type) + ".variables";
                fault = misplaced(type->variables, d, "object " + shownName(d.type), place);
            }
        }
        if (!fault.empty()) throw DataError(file + ": " + place + ": " + fault);
    }
}

// Reads project.json, then the objects folder, then the scenes, and last checks the names that
// point across files. The order matters: a scene's instances look up shared types, so those must
// be complete before the first scene is read. A fault in any step throws, so no partly loaded
// Project is returned.
Project loadProject(const std::string& folder) {
    Project p;
    fs::path root(folder);
    fs::path main = root / "project.json";
    std::error_code ec;
    // Both links are tested before exists(), which follows them: a project.json that is a broken
    // link is reported as a link, not as missing.
    for (const auto& [path, isFolder] : {std::pair{root, true}, {main, false}})
        if (const std::string link = linkFault(path.string(), isFolder); !link.empty())
            throw DataError(path.string() + ": " + link);
    if (!fs::exists(main, ec)) throw DataError(root.string() + " holds no project (" + main.string() + " missing)");
    std::map<std::string, std::string> origin;
    // One allowance for the whole load, passed to the Reader of each file, so that many small
    // files cannot go past the bound together.
    std::size_t animationsLeft = kMaxAllAnimations;
    {
        Reader r{main.string(), &animationsLeft};
        json j = parseFile(main);
        r.onlyKeys(j, {"firstScene", "window", "settings", "variables", "groups", "objects", "note"}, "top");
        p.firstScene = r.text(r.need(j, "firstScene", "top"), "firstScene");
        if (j.contains("window")) {
            r.onlyKeys(j["window"], {"width", "height"}, "window");
            p.windowWidth = r.number(r.need(j["window"], "width", "window"), "window.width");
            p.windowHeight = r.number(r.need(j["window"], "height", "window"), "window.height");
            // Written as negated comparisons so that a NaN, for which >= is false, would be
            // refused as well.
            if (!(p.windowWidth >= 1) || !(p.windowHeight >= 1))
                r.fail("window", "width and height must be at least 1");
        }
        if (j.contains("settings")) {
            const json& s = j["settings"];
            if (!s.is_object()) r.fail("settings", "expected an object of texts");
            r.bounded(s, kMaxSettings, "settings", "settings");
            // A setting's key is stored as the file spells it, while its value is converted by
            // text().
            for (auto it = s.begin(); it != s.end(); ++it)
                p.settings[it.key()] = r.text(*it, "settings." + it.key());
        }
        // Required here, even if the list is empty, while a scene may leave its variables out.
        p.gameVariables = r.variables(r.need(j, "variables", "top"), "variables");
        if (j.contains("groups")) {
            const json& g = j["groups"];
            if (!g.is_object()) r.fail("groups", "expected an object of member lists");
            r.bounded(g, kMaxGroups, "groups", "groups");
            // Members are only collected here. Whether they exist is checked at the end, since a
            // member can be a type that only a scene declares.
            for (auto it = g.begin(); it != g.end(); ++it) {
                std::string at = "groups." + it.key();
                if (!it->is_array()) r.fail(at, "expected a list of object names");
                r.bounded(*it, kMaxMembers, at, "members");
                auto& members = p.groups[utf8ToCp1252(it.key())];
                for (std::size_t i = 0; i < it->size(); ++i)
                    members.push_back(r.text((*it)[i], at + "[" + std::to_string(i) + "]"));
            }
        }
        if (j.contains("objects")) r.objects(j["objects"], "objects", p.objects, origin);
    }
    for (const auto& f : jsonFiles(root / "objects")) {
        Reader r{f.string(), &animationsLeft};
        json j = parseFile(f);
        r.onlyKeys(j, {"objects", "note"}, "top");
        r.objects(r.need(j, "objects", "top"), "objects", p.objects, origin);
    }
    for (const auto& f : jsonFiles(root / "scenes")) {
        Reader r{f.string(), &animationsLeft};
        json j = parseFile(f);
        r.onlyKeys(j, {"name", "layers", "variables", "objects", "instances", "note"}, "top");
        SceneDef s;
        s.file = f.string();
        s.name = r.text(r.need(j, "name", "top"), "name");
        // Refused here because the assignment to p.scenes below would otherwise replace the
        // earlier scene.
        if (p.scenes.count(s.name)) r.fail("name", "scene \"" + s.name + "\" declared twice");
        s.layers.push_back("");
        if (j.contains("layers")) {
            const json& l = j["layers"];
            if (!l.is_array()) r.fail("layers", "expected a list of layer names");
            r.bounded(l, kMaxLayers, "layers", "layers");
            for (std::size_t i = 0; i < l.size(); ++i) {
                std::string name = r.text(l[i], "layers[" + std::to_string(i) + "]");
                // A repeated name is dropped without a fault and keeps its first place: "ui",
                // "map", "ui" adds ui and then map.
                if (std::find(s.layers.begin(), s.layers.end(), name) == s.layers.end())
                    s.layers.push_back(name);
            }
        }
        if (j.contains("variables")) s.variables = r.variables(j["variables"], "variables");
        if (j.contains("objects")) {
            std::map<std::string, std::string> local;
            r.objects(j["objects"], "objects", s.objects, local);
        }
        if (j.contains("instances")) {
            const json& in = j["instances"];
            if (!in.is_array()) r.fail("instances", "expected a list of instances");
            r.bounded(in, kMaxInstances, "instances", "instances");
            for (std::size_t i = 0; i < in.size(); ++i) {
                std::string at = "instances[" + std::to_string(i) + "]";
                r.onlyKeys(in[i], {"object", "x", "y", "layer", "z", "variables", "opacity", "animation"}, at);
                Instance inst;
                inst.object = r.text(r.need(in[i], "object", at), at + ".object");
                if (in[i].contains("x")) inst.x = r.number(in[i]["x"], at + ".x");
                if (in[i].contains("y")) inst.y = r.number(in[i]["y"], at + ".y");
                if (in[i].contains("layer")) inst.layer = r.text(in[i]["layer"], at + ".layer");
                if (in[i].contains("z")) inst.zOrder = r.whole(in[i]["z"], at + ".z", -kMaxWhole);
                if (in[i].contains("opacity")) inst.opacity = r.number(in[i]["opacity"], at + ".opacity");
                if (in[i].contains("animation")) inst.animation = r.whole(in[i]["animation"], at + ".animation", 0);
                if (in[i].contains("variables")) {
                    const json& vars = in[i]["variables"];
                    if (!vars.is_object()) r.fail(at + ".variables", "expected an object of values");
                    r.bounded(vars, kMaxVariables, at + ".variables", "variables");
                    for (auto it = vars.begin(); it != vars.end(); ++it)
                        inst.variables[utf8ToCp1252(it.key())] = r.value(*it, at + ".variables." + it.key());
                }
                // The scene is not in p.scenes yet, so it is passed as it stands. Its objects and
                // layers must therefore be read before its instances.
                if (!p.type(s, inst.object)) r.fail(at + ".object", "unknown object \"" + inst.object + "\"");
                if (std::find(s.layers.begin(), s.layers.end(), inst.layer) == s.layers.end())
                    r.fail(at + ".layer", "the scene has no layer \"" + inst.layer + "\"");
                s.instances.push_back(std::move(inst));
            }
        }
        // std::move alone moves nothing: the key is taken from s.name before the assignment
        // empties s.
        p.scenes[s.name] = std::move(s);
    }
    // Possible only now, with every scene read.
    if (!p.scenes.count(p.firstScene))
        throw DataError(main.string() + ": firstScene: no scene named " + shownName(p.firstScene));
    // Every group member is an object some scene can have.
    for (const auto& [group, members] : p.groups)
        for (std::size_t i = 0; i < members.size(); ++i) {
            const std::string& name = members[i];
            // One declaration is enough, shared or in a single scene, and the search stops at the
            // first scene that has it. A member need not exist in every scene.
            bool known = p.objects.count(name) > 0;
            for (auto it = p.scenes.begin(); !known && it != p.scenes.end(); ++it) known = it->second.objects.count(name) > 0;
            if (!known)
                throw DataError(main.string() + ": groups." + cp1252ToUtf8(group) + "[" + std::to_string(i) +
                                "]: unknown object \"" + cp1252ToUtf8(name) + "\"");
        }
    return p;
}

}  // namespace host
