// The runner's options: one table, read by one loop and listed by the usage.
#include "runner/options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "runner/frame_rate.h"
#include "runner/names.h"
#include "runner/play.h"

namespace runner {

namespace {

// A bound as the texts give it: 1, 1000, 29.97.
std::string decimal(double value) {
    // %g keeps six significant digits and drops trailing zeros, so 60.0 reads 60.
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The help's {data}, {library}, {seed}, {least fps} and {most fps} are the
// defaults and bounds in force.
const Option kOptions[] = {
    {"--data", "", Takes::folder, "DIR", "project data folder (default: {data})",
     [](Options& o, const std::string& v) {
         o.settings.dataDir = v;
         return std::string();
     }},
    {"--library", "", Takes::file, "FILE",
     "the game library (default: {library})\n"
     "(an installed runner's defaults are the data, library and\n"
     "main.xol installed beside it: PREFIX/share/xol/data,\n"
     "PREFIX/lib/libxol.so, PREFIX/share/xol/scripts/main.xol;\n"
     "a built one's, the build tree's; a runner elsewhere, or\n"
     "one that cannot tell where it is, has none)",
     [](Options& o, const std::string& v) {
         o.settings.library = v;
         return std::string();
     }},
    {"--workdir", "", Takes::folder, "DIR",
     "working directory of the game, an existing folder\n"
     "(default: a new temporary folder, removed at the end)",
     [](Options& o, const std::string& v) {
         o.settings.workDir = v;
         // Cleared so that a folder the user named is not taken for one the runner made itself.
         o.ownWorkDir = false;
         return std::string();
     }},
    {"--assets", "", Takes::folder, "DIR", "audio asset folder, an existing folder (default: DATA/assets)",
     [](Options& o, const std::string& v) {
         o.settings.assetDir = v;
         return std::string();
     }},
    {"--fps", "", Takes::other, "N",
     "frames per second, a decimal from {least fps} to {most fps} (default 60;\n"
     "a fraction such as 29.97 is taken: a frame lasts 1/N s,\n"
     "rounded to the microsecond); the shipped scripts count\n"
     "frames and are written for 60: at other rates some fail",
     [](Options& o, const std::string& v) {
         // An empty result means the text was refused; the settings then keep their frame length.
         const std::optional<std::int64_t> micros = frameMicrosOfFps(v);
         if (!micros)
             return "--fps takes a number from " + decimal(kLeastFps) + " to " + decimal(kMostFps) +
                    " (a decimal, such as 60 or 29.97)";
         o.settings.frameMicros = *micros;
         return std::string();
     }},
    {"--seed", "", Takes::other, "N",
     "seed of the random generator, a whole number (default {seed});\n"
     "main.xol and title.xol pass only at some seeds",
     [](Options& o, const std::string& v) {
         // strtoull sets errno on overflow but does not clear it on success, so an ERANGE left
         // from earlier would refuse a good seed.
         errno = 0;
         char* end = nullptr;
         o.settings.seed = std::strtoull(v.c_str(), &end, 10);
         // strtoull by itself skips leading blanks and takes a sign, turning -1 into the greatest
         // value, so the first character must be a digit. *end refuses a tail, as in 12x, and
         // ERANGE a number above 64 bits.
         if (v.empty() || !std::isdigit(static_cast<unsigned char>(v[0])) || *end != 0 || errno == ERANGE)
             return "--seed takes a whole number from 0 to " + std::to_string(UINT64_MAX);
         return std::string();
     }},
    {"--quiet", "", Takes::nothing, "",
     "print only failures (and what show asks for, and presses\n"
     "the scene did not take)",
     nullptr, &Options::quiet},
    {"--verbose", "", Takes::nothing, "", "also print frequent changes (volumes, zoom); not with --quiet", nullptr,
     &Options::verbose},
    {"--version", "", Takes::nothing, "",
     "print the game's version, the runtime interface's and the\n"
     "source revision of the build",
     nullptr, &Options::version},
    {"--help", "-h", Takes::nothing, "", "print this", nullptr, &Options::help},
};

// An option's help with the defaults and bounds in force.
std::string filled(std::string help, const Defaults& d) {
    // When d.unknown holds a text, the data folder and the library are both listed as none.
    const std::pair<const char*, std::string> fields[] = {
        {"{data}", d.unknown.empty() ? d.data : "none"},
        {"{library}", d.unknown.empty() ? d.library : "none"},
        {"{seed}", std::to_string(host::Settings{}.seed)},
        {"{least fps}", decimal(kLeastFps)},
        {"{most fps}", decimal(kMostFps)},
    };
    // Each field is replaced once, at its first place, so a help text that names the same field
    // twice would keep the second in braces. The string_view measures the field's text, which is a
    // plain pointer here.
    for (const auto& [field, value] : fields)
        if (const std::size_t at = help.find(field); at != std::string::npos)
            help.replace(at, std::string_view(field).size(), value);
    return help;
}

// The column the options' help starts at in the usage.
constexpr std::size_t kHelpColumn = 20;

// The name must match in full, letter case included. An empty alias is skipped, so it can match
// nothing. The pointer leads into the static table and stays valid.
const Option* optionNamed(const std::string& name) {
    for (const Option& option : kOptions)
        if (name == option.name || (*option.alias && name == option.alias)) return &option;
    return nullptr;
}

// An unknown option said, with the nearest option's name when one is near
// (its dashes and value aside: -verbose, --verbos, --sed=3).
std::string unknownOption(const std::string& word) {
    if (word == "-") return "unknown option - (a script named - is ./-)";
    // --sed=3 becomes --sed, then sed, one edit from seed and so near enough. A word of dashes
    // alone becomes empty, since erase then takes everything, and no option name is short enough
    // to be near it.
    std::string typed = word.substr(0, word.find('='));
    typed.erase(0, typed.find_first_not_of('-'));
    std::vector<std::string> names;
    // The names are compared without their two dashes, which would otherwise lengthen the word and
    // loosen the limit. Each name in the table must therefore begin with two.
    for (const Option& option : kOptions) names.emplace_back(option.name + 2);
    const std::string* near = nearestOf(typed, names);
    return "unknown option " + shown(word) + (near ? ": did you mean '--" + *near + "'?" : "");
}

}  // namespace

ReadOptions readOptions(int argc, const char* const* argv, const Defaults& d) {
    ReadOptions read;
    Options& o = read.options;
    // The defaults go in first, so that whatever the arguments give replaces them.
    o.settings.dataDir = d.data;
    o.settings.library = d.library;
    o.script = d.script;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
            continue;
        }
        // An empty word counts as a script, and so does any word after --, even one that begins
        // with a dash.
        if (optionsEnded || word.empty() || word[0] != '-') {
            // scriptGiven is asked rather than the script's text, which already holds the default.
            if (o.scriptGiven) {
                read.error = "two scripts given, " + shown(o.script) + " and " + shown(word) + ": the runner plays one";
                return read;
            }
            o.script = word;
            o.scriptGiven = true;
            continue;
        }
        // --name=value is --name value.
        std::string name = word, value;
        bool inlineValue = false;
        // Words with two dashes alone are split, so -h=1 stays whole and is unknown. The split is
        // at the first =, so the value may hold others: --data=a=b gives a=b.
        if (const std::size_t eq = word.find('='); word.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = word.substr(0, eq);
            value = word.substr(eq + 1);
            inlineValue = true;
        }
        const Option* option = optionNamed(name);
        if (!option) {
            read.error = unknownOption(word);
            return read;
        }
        if (option->takes == Takes::nothing && inlineValue) {
            read.error = shown(name) + " takes no value";
            return read;
        }
        // The next word is the value whatever it looks like: after --data, the word --quiet is a
        // folder's name. Stepping i keeps it from being read again as an option.
        if (option->takes != Takes::nothing && !inlineValue) {
            if (i + 1 >= argc) {
                read.error = shown(name) + " needs a value";
                return read;
            }
            value = argv[++i];
        }
        // Reached by --data= as well as by an empty argument of its own. An option of the kind
        // other leaves the empty value to its set function.
        if ((option->takes == Takes::folder || option->takes == Takes::file) && value.empty()) {
            read.error = shown(name) + " takes a " + (option->takes == Takes::folder ? "folder" : "file") +
                         ", not an empty value";
            return read;
        }
        // The flag is tested first because the options that have one leave set null in the table.
        if (option->flag) o.*option->flag = true;
        else read.error = option->set(o, value);
        // Returning at --help leaves the later words unread, so a mistake after it is not
        // reported, while one before it has already ended the reading.
        if (!read.error.empty() || o.help) return read;
    }
    // Tested after the loop, as the two may come in either order.
    if (o.quiet && o.verbose) read.error = "--quiet and --verbose contradict each other: give one";
    return read;
}

std::string optionLines(const Defaults& d) {
    std::string lines;
    for (const Option& option : kOptions) {
        std::string head = std::string("  ") + (*option.alias ? std::string(option.alias) + ", " : "") + option.name;
        if (*option.value) head += std::string(" ") + option.value;
        // At least one blank follows the head, even one that reaches the column: "  --fps N" is 9
        // characters and is padded to 20, while a head of 25 would become 26.
        head.resize(std::max(head.size() + 1, kHelpColumn), ' ');
        const std::string help = filled(option.help, d);
        // The last line of a help has no line break, so its end is the end of the text; at then
        // becomes size + 1, which ends the loop. The first line follows the head, the others an
        // indent of the same width.
        for (std::size_t at = 0; at <= help.size();) {
            std::size_t end = help.find('\n', at);
            if (end == std::string::npos) end = help.size();
            lines += (at == 0 ? head : std::string(kHelpColumn, ' ')) + help.substr(at, end - at) + "\n";
            at = end + 1;
        }
    }
    return lines + "  An option's value follows it or an = (--seed=3); -- ends the options.\n";
}

}  // namespace runner
