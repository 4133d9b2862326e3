// Fuzz target: any bytes as the save file, then what the game does with it:
// the title's save check, a load, and the autosave of a room visit. The host
// must not crash; it reports no error but why a file that is there reads as
// empty and, for a file it cannot merge, under which name it kept it aside,
// byte for byte as it was; the room visit saves, a whole JSON document with
// nothing else in the working folder but that file.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/common.h"
#include "host/game.h"

namespace {

constexpr const char* kSave = "Sauvegarde.cfg";

bool traced(const host::Game& game, const std::string& text) {
    for (const auto& l : game.trace())
        if (l.text.rfind(text, 0) == 0) return true;
    return false;
}

void checkFolder(const xolfuzz::fs::path& work, const std::string& keptAs) {
    for (const auto& e : xolfuzz::fs::directory_iterator(work))
        if (e.path().filename() != kSave && e.path().filename() != keptAs)
            xolfuzz::broken("a file was left beside the save: " + e.path().string());
    auto doc = nlohmann::json::parse(xolfuzz::readBytes(work / kSave), nullptr, false);
    if (!doc.is_object()) xolfuzz::broken("the save written is not a JSON object");
    const auto& id = doc["Root"]["IdJoueur"];
    if (!id.is_object() || !id["@value"].is_number() || !(id["@value"].get<double>() >= 1))
        xolfuzz::broken("the save written lacks its player id");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const xolfuzz::Scratch scratch("value");
    const xolfuzz::fs::path& work = scratch.path();
    xolfuzz::emptyFolder(work);
    xolfuzz::writeBytes(work / kSave, data, size);
    host::Settings settings;
    settings.dataDir = XOL_DATA_DIR;
    settings.library = XOL_GAME_LIBRARY;
    settings.workDir = work.string();
    settings.saveSettleMillis = 0;  // a file that is no document is taken as it is at once
    {
        host::Game game(settings);
        // The title shows Load when the save holds a player.
        game.start("S00-Titre");
        game.run(2);
        // A click on Load: the dispatcher loads at the end of the fade.
        game.var("actionDestination") = 997;
        game.var("phaseTransition") = 3;
        game.run(3);
        // A room visit saves once the fade is over (cut short here).
        game.var("actionDestination") = 0;
        game.var("phaseTransition") = 0;
        game.var("piecesAllerA") = 30;
        game.start("Pieces1");
        game.step();
        game.var("phaseTransition") = 0;
        for (int i = 0; i < 40 && !traced(game, "save "); ++i) game.step();
        const std::string unread = "cannot read Sauvegarde.cfg: ", merge = "cannot merge Sauvegarde.cfg: ",
                          kept = "; it is kept whole as ";
        std::string keptAs;
        for (const std::string& e : game.errors) {
            if (e.rfind(unread, 0) == 0 && e.ends_with("; it reads as empty")) continue;
            if (const auto at = e.find(kept); keptAs.empty() && e.rfind(merge, 0) == 0 && at != std::string::npos) {
                keptAs = e.substr(at + kept.size(), e.find(' ', at + kept.size()) - at - kept.size());
                continue;
            }
            xolfuzz::broken("host error: " + e);
        }
        if (!traced(game, "save ")) xolfuzz::broken("the room visit did not save");
        if (!keptAs.empty() && xolfuzz::readBytes(work / keptAs) != std::string(reinterpret_cast<const char*>(data), size))
            xolfuzz::broken("the file kept aside is not the file as it was");
        checkFolder(work, keptAs);
    }
    return 0;
}
