// The names a script gives, checked against the project before the first
// frame, with the nearest name for a misspelt one, and the bad lines said.
#include "runner/names.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>

#include "host/text.h"
#include "runner/output.h"
#include "runner/play.h"

namespace runner {

namespace {

// The edit distance of two names, letter case aside.
std::size_t distance(const std::string& a, const std::string& b) {
    // tolower is undefined for a negative value other than EOF, and an accented CP1252 letter is
    // negative where char is signed, so the letter passes through unsigned char first.
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    // One row of the edit table is enough: before round i, row[j] holds the distance from the
    // first i - 1 letters of a to the first j of b. It starts as j, the insertions that make those
    // j letters from nothing.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The value about to be overwritten is the next column's diagonal, so it is kept
            // first.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

const std::string* nearestOf(const std::string& typed, const std::vector<std::string>& names) {
    // The work grows with the product of the two lengths, so a very long word gets no suggestion.
    if (typed.size() > 200) return nullptr;
    // In CP1252 a letter is one byte, so a wrong accented letter counts as one edit, not two.
    const std::string word = host::utf8ToCp1252(typed);
    const std::string* best = nullptr;
    // One more than the greatest distance allowed, as the test below is strict: 9 letters give 3 +
    // 1 = 4, so 3 edits still pass; 2 letters give 1 + 1 = 2, so one does.
    std::size_t bestDistance = std::max<std::size_t>(1, word.size() / 3) + 1;
    for (const std::string& name : names)
        if (const std::size_t d = distance(word, name); d < bestDistance) {
            // The result points into the caller's vector and lasts no longer than it. Of names
            // equally near, the first stays.
            best = &name;
            bestDistance = d;
        }
    return best;
}

std::string nearest(const std::string& typed, const std::vector<std::string>& names) {
    // The name is copied into the text returned, so a caller may pass a temporary vector here, as
    // unknownName does.
    const std::string* best = nearestOf(typed, names);
    return best ? ": did you mean '" + host::printable(host::cp1252ToUtf8(*best), 80) + "'?" : "";
}

namespace {

template <class Map>
std::vector<std::string> keysOf(const Map& map) {
    std::vector<std::string> keys;
    for (const auto& entry : map) keys.push_back(entry.first);
    return keys;
}

// Every object name of the project: its own objects' and its scenes'.
std::vector<std::string> objectNames(const host::Project& project) {
    std::vector<std::string> objects = keysOf(project.objects);
    for (const auto& [scene, def] : project.scenes)
        for (const auto& [own, type] : def.objects) objects.push_back(own);
    return objects;
}

// The fault of a name the command gives that the project lacks, or "";
// with the nearest name when `suggest`.
std::string unknownName(const host::Project& project, const Command& c, bool suggest) {
    const std::vector<std::string> w = c.words();
    const std::string op = c.op();
    const bool kinded = op == "waituntil" || op == "expect";
    if (op == "scene" || (kinded && w[1] == "scene")) {
        // The name comes right after scene, but one word later after waituntil or expect, where
        // the kind stands between.
        const std::string& name = w[op == "scene" ? 1 : 2];
        if (!project.scenes.count(host::utf8ToCp1252(name)))
            return "unknown scene '" + host::printable(name, 80) + "'" +
                   (suggest ? nearest(name, keysOf(project.scenes)) : "");
    } else if (op == "set" || (kinded && w[1] == "var")) {
        const std::string& path = w[op == "set" ? 1 : 2];
        // A child is looked up by the part before its first slash: teleport/rdc gives teleport.
        // With no slash, find gives npos and the whole path is taken.
        const std::string head = host::utf8ToCp1252(path.substr(0, path.find('/')));
        for (const auto& [name, value] : project.gameVariables)
            if (name == head) return "";
        std::string top = host::cp1252ToUtf8(head);
        // The full path is added when it says more than the name: 'telport' in 'telport/rdc'.
        return "unknown game variable '" + host::printable(top, 80) + "'" +
               (top == path ? "" : " in '" + host::printable(path, 80) + "'") +
               (suggest ? nearest(top, keysOf(project.gameVariables)) : "");
    } else if (op == "click" || (op == "expect" && w[1] == "count")) {
        const std::string& name = w[op == "click" ? 1 : 2];
        const std::string object = host::utf8ToCp1252(name);
        if (project.objects.count(object)) return "";
        for (const auto& [scene, def] : project.scenes)
            if (def.objects.count(object)) return "";
        // The suggestion begins with a colon, which this sentence has already used; substr(1)
        // drops it and a semicolon takes its place.
        std::string near = suggest ? nearest(name, objectNames(project)) : "";
        return "unknown object '" + host::printable(name, 80) + "': no scene of the project has it" +
               (near.empty() ? "" : ";" + near.substr(1));
    }
    return "";
}

}  // namespace

NamesChecked checkNames(const host::Project& project, const Checked& checked, const std::function<bool()>& stop) {
    NamesChecked out;
    out.faults = checked.faults;
    out.badLines = checked.badLines;
    std::size_t linesBefore = 0;  // the script's own faults said before this line
    std::size_t namesSaid = 0;
    for (const Command& c : checked.commands) {
        // A stop returns what has been found so far, with the line that was not checked.
        if (stop && stop()) {
            out.stoppedAt = c.line;
            return out;
        }
        while (linesBefore < checked.faults.size() && checked.faults[linesBefore].line < c.line) ++linesBefore;
        // Only the faults said get the nearest name: the first kMostBadLines.
        const bool said = linesBefore + namesSaid < kMostBadLines;
        // With 18 of the script's own faults on earlier lines and 2 names said, the sum is 20:
        // this fault is still counted, but neither kept nor given a suggestion, which spares the
        // search.
        std::string fault = unknownName(project, c, said);
        if (fault.empty()) continue;
        ++out.badLines;
        if (said) {
            out.faults.emplace_back(c.line, fault);
            ++namesSaid;
        }
    }
    // The faults of names stand after the script's own here; the two are not merged by line until
    // sayBadLines sorts them.
    return out;
}

void sayBadLines(const std::string& script, std::vector<ScriptError> faults, std::size_t bad) {
    // Stable, so faults of the same line keep the order they came in.
    std::stable_sort(faults.begin(), faults.end(),
                     [](const ScriptError& a, const ScriptError& b) { return a.line < b.line; });
    // The two kinds together can pass the limit: 5 names on early lines and 20 script faults on
    // later ones make 25, and the last 5 in line order go. The cut must follow the sort.
    if (faults.size() > kMostBadLines) faults.erase(faults.begin() + kMostBadLines, faults.end());
    for (const ScriptError& e : faults)
        say(shown(script) + ":" + std::to_string(e.line) + ": " + shown(e.what()));
    // The total comes from the caller, since the faults kept may be fewer than the bad lines
    // found.
    if (bad > faults.size())
        say(shown(script) + ": " + std::to_string(bad) + " bad lines in all, the first " +
                    std::to_string(faults.size()) + " said");
    say(shown(script) + ": nothing was played");
}


}  // namespace runner
