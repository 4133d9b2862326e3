// Fuzz target: any sequence of value-file writes, reads, existence tests and
// closes, over frames, through the runtime services the game calls. Every
// number written on a plain path reads back exactly (NaN and infinities as 0),
// every plain text too, in the same frame and, since a save lays what was
// written since the file's opening over what the file held, after that save
// and a new read, with the file's other paths; each save is a whole JSON
// document with nothing left beside it.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/common.h"
#include "host/game.h"

namespace {

const char* const kFiles[] = {"Sauvegarde.cfg", "Autre.cfg"};

struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool empty() const { return at >= size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::string text(std::size_t most) {
        const std::size_t wanted = byte() % (most + 1);  // read before the rest is measured
        std::size_t n = std::min<std::size_t>(wanted, size - std::min(at, size));
        std::string s(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return s;
    }
    double number() {
        std::uint8_t raw[8] = {};
        for (auto& b : raw) b = byte();
        double d;
        std::memcpy(&d, raw, sizeof d);
        return d;
    }
};

// Paths of non-empty segments of letters, digits and '_' are the ones whose
// reading is checked.
bool plainPath(const std::string& p) {
    if (p.empty() || p.front() == '/' || p.back() == '/' || p.find("//") != std::string::npos) return false;
    for (unsigned char c : p)
        if (!(std::isalnum(c) || c == '_' || c == '/')) return false;
    return true;
}
// Texts of printable ASCII and Latin-1 letters come back byte for byte.
bool plainText(const std::string& t) {
    for (unsigned char c : t)
        if (!((c >= 0x20 && c < 0x7F) || c >= 0xA0)) return false;
    return true;
}

struct Node {
    std::optional<double> value;
    std::optional<std::string> text;  // none: not written, or not checked
    bool textWritten = false;
};
using Paths = std::map<std::string, Node>;

// What a file holds: on the disk, and written since it was opened. A save
// holds what the disk held with the writes since the opening over it. A
// write on a path that is not plain may reach plain ones: what it touched is
// no longer checked.
struct File {
    Paths disk, written;
    bool diskKnown = true, writtenKnown = true, wrote = false;
    // The host closes the file: a save lays the writes over the disk.
    void close() {
        if (wrote) {
            for (auto& [path, node] : written) {
                Node& d = disk[path];
                if (node.value) d.value = node.value;
                if (node.textWritten) d.text = node.text;
            }
            diskKnown = diskKnown && writtenKnown;
        }
        written.clear();
        writtenKnown = true;
        wrote = false;
    }
};
using Model = std::map<std::string, File>;  // file -> what it holds

void checkNode(RuntimeScene& scene, const std::string& file, const std::string& path, const Node& node);

// Reads see the writes since the opening first, then the disk.
void checkReads(RuntimeScene& scene, const Model& model) {
    for (const auto& [file, f] : model) {
        if (!f.writtenKnown) continue;
        for (const auto& [path, node] : f.written) checkNode(scene, file, path, node);
        if (!f.diskKnown) continue;
        for (const auto& [path, node] : f.disk)
            if (!f.written.count(path)) checkNode(scene, file, path, node);
    }
}

void checkNode(RuntimeScene& scene, const std::string& file, const std::string& path, const Node& node) {
    if (!GroupExists(file, path, scene)) xolfuzz::broken("a written path does not exist: " + path);
    if (node.value) {
        gd::Variable v(12345.0);
        ReadValueFromFile(file, path, scene, v);
        if (!(v.GetValue() == *node.value) || std::signbit(v.GetValue()) != std::signbit(*node.value))
            xolfuzz::broken("a number does not read back: " + path);
    }
    if (node.text) {
        gd::Variable v(std::string("unread"));
        ReadStringFromFile(file, path, scene, v);
        if (v.GetString() != *node.text) xolfuzz::broken("a text does not read back: " + path);
    }
}

void checkFolder(const xolfuzz::fs::path& work) {
    for (const auto& e : xolfuzz::fs::directory_iterator(work)) {
        std::string name = e.path().filename().string();
        if (name != kFiles[0] && name != kFiles[1]) xolfuzz::broken("a file was left beside the saves: " + name);
        if (!nlohmann::json::parse(xolfuzz::readBytes(e.path()), nullptr, false).is_object())
            xolfuzz::broken("a save is not a whole JSON document: " + name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const xolfuzz::Scratch scratch("ops");
    const xolfuzz::fs::path& work = scratch.path();
    xolfuzz::emptyFolder(work);
    host::Settings settings;
    settings.dataDir = XOL_DATA_DIR;
    settings.workDir = work.string();
    host::Game game(settings);
    game.start("SceneNoire");
    Bytes in{data, size};
    Model model;
    for (int frame = 0; frame < 64 && !in.empty(); ++frame) {
        game.step([&](RuntimeContext& ctx) {
            RuntimeScene& scene = *ctx.scene;
            for (int op = 0; op < 64 && !in.empty(); ++op) {
                const std::uint8_t code = in.byte();
                const std::string file = kFiles[code >> 7];
                if ((code & 7) == 7) break;  // the end of the frame
                const std::string path = in.text(24);
                const bool checked = plainPath(path);
                switch (code & 7) {
                case 0: {
                    double d = in.number();
                    WriteValueInFile(file, path, d, scene);
                    File& f = model[file];
                    f.wrote = true;
                    if (checked) f.written[path].value = std::isfinite(d) ? d : 0.0;
                    else f.writtenKnown = false;
                    break;
                }
                case 1: {
                    std::string t = in.text(40);
                    WriteStringInFile(file, path, t, scene);
                    File& f = model[file];
                    f.wrote = true;
                    if (!checked) {
                        f.writtenKnown = false;
                    } else {
                        Node& n = f.written[path];
                        n.textWritten = true;
                        if (plainText(t)) n.text = t;
                        else n.text.reset();
                    }
                    break;
                }
                case 2: {
                    gd::Variable v;
                    ReadValueFromFile(file, path, scene, v);
                    break;
                }
                case 3: {
                    gd::Variable v;
                    ReadStringFromFile(file, path, scene, v);
                    break;
                }
                case 4:
                    GroupExists(file, path, scene);
                    break;
                case 5:
                    UnloadFileFromMemory(scene, file);
                    model[file].close();
                    break;
                default:
                    checkReads(scene, model);
                }
            }
        });
        for (auto& [file, f] : model) f.close();  // the end of the frame closes every file
        checkFolder(work);
    }
    // After the saves, a new read of each file gives back what was written.
    game.step([&](RuntimeContext& ctx) { checkReads(*ctx.scene, model); });
    checkFolder(work);
    for (const std::string& e : game.errors) xolfuzz::broken("host error: " + e);
    return 0;
}
