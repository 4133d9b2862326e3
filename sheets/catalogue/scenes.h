// The project's scenes, by the names the data gives them (each one's entry
// function carries its name). The tests hold the list to the data.
#pragma once

namespace xol::scenes {

inline constexpr char kLanguage[] = "Langage";
inline constexpr char kTitle[] = "S00-Titre";
inline constexpr char kBlack[] = "SceneNoire";  // routes a room to the scene that draws it
inline constexpr char kRoomsGround[] = "Pieces1";
inline constexpr char kRoomsUpper[] = "Pieces2";
inline constexpr char kCredits[] = "S9999-Credits";
inline constexpr char kClock[] = "S31-AccueilHorloge";
inline constexpr char kLoanDesk[] = "S39-BanqueDePretMiniJeu";
inline constexpr char kGallery[] = "S49-SalleExpoTableaux";
inline constexpr char kTiles[] = "S61-MultimediaMiniJeu";
inline constexpr char kDoorClue[] = "S62-MultimediaPorteOuverte";
inline constexpr char kNewspapers[] = "S89-PatrimonialeJournaux-MiniJeu";
inline constexpr char kGhost[] = "S95-SousSol-Etagere3";
inline constexpr char kBasementDoor[] = "S99-SousSol-Porte0MiniJeu";
inline constexpr char kKamishibai[] = "S121-JeunesseSalleAnim-MiniJeu";
inline constexpr char kFallingBooks[] = "S122-JeunesseBB1-MiniJeu";
inline constexpr char kListening[] = "S153-PhonothequeEcoute";
inline constexpr char kRepair[] = "S161-ReliureBureau";

inline constexpr const char* kAll[] = {
    kLanguage, kTitle, kBlack, kRoomsGround, kRoomsUpper, kCredits, kClock, kLoanDesk, kGallery,
    kTiles, kDoorClue, kNewspapers, kGhost, kBasementDoor, kKamishibai, kFallingBooks, kListening, kRepair,
};

}  // namespace xol::scenes
