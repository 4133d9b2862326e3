// The object types and groups that several sheets and scenes share, each
// with its variables at their positions in the project data and, for the
// types the events create, the defaults they rely on a new instance holding.
#pragma once

#include "frame/names.h"

namespace xol::obj {

// The variables most clickable types declare: the click code, then the lock.
// Each type T that declares them so derives from ActionThenLock<T>.
template <class T>
struct ActionThenLock {
    // Position 0 is the code and 1 the lock. Types that declare the lock first, such as Direction,
    // HorlogeFond and TableauxPoses, must not derive from this, or each variable would be looked
    // for at the other's position.
    static constexpr ObjectVar<T> Action{0, "Action"};
    static constexpr ObjectVar<T> Verrouille{1, "Verrouille"};
    // Listed by position, so the entry at index i is the variable declared at i. The other
    // ObjectVar arrays in this header keep the same order.
    static constexpr ObjectVar<T> variables[] = {Action, Verrouille};
};

// The ten poem pieces, Indice1 .. Indice10, declare the same variables at
// the same positions: a piece of any number takes PoemPiece's.
struct PoemPiece {
    // The reverse of ActionThenLock: lock at 0, code at 1. The handles are typed for PoemPiece,
    // not for one numbered piece, which lets the same code work on whichever entry of kPoemPieces
    // it is given.
    static constexpr ObjectVar<PoemPiece> Verrouille{0, "Verrouille"};
    static constexpr ObjectVar<PoemPiece> Action{1, "Action"};
    static constexpr ObjectVar<PoemPiece> variables[] = {Verrouille, Action};
};

// The four cloud layers declare their speed at the same position.
struct Cloud {
    // Nuages1 to Nuages4 inherit this one handle, typed for Cloud, so moving the variable in one
    // layer's data alone would break the shared position.
    static constexpr ObjectVar<Cloud> vitesseNuage{0, "vitesseNuage"};
    static constexpr ObjectVar<Cloud> variables[] = {vitesseNuage};
};

// Looks variables up by name because positions differ between types: Action is at 0 in Help, 1 in
// Direction and 2 in ZoneAction. The helpers in clickables.h read codes and locks through it.
struct ObjetsCliquables {
    static constexpr ObjectName name{"ObjetsCliquables"};
    // Read by name on any member; a member that lacks one reads 0.
    static constexpr NamedVar<ObjetsCliquables> Action{"Action"};
    // By the same rule a member without this variable reads as lock 0, the value basement.cpp
    // writes to free its zones.
    static constexpr NamedVar<ObjetsCliquables> Verrouille{"Verrouille"};
    static constexpr NamedVar<ObjetsCliquables> variables[] = {Action, Verrouille};
};
struct ObjetsInterface {
    static constexpr ObjectName name{"ObjetsInterface"};
};

// The struct is the compile-time tag for calls such as pick<T>(), and its name is what calls such
// as pickAll() take. A type with no variables listed, like this one, offers no handle for a code
// or a lock.
struct AlbumsPochette {
    static constexpr ObjectName name{"AlbumsPochette"};
};
struct BD {
    static constexpr ObjectName name{"BD"};
};
struct Brouillard1 {
    static constexpr ObjectName name{"Brouillard1"};
};
struct Brouillard2 {
    static constexpr ObjectName name{"Brouillard2"};
};
struct BrouillardFond {
    static constexpr ObjectName name{"BrouillardFond"};
};
struct Credits {
    static constexpr ObjectName name{"Credits"};
};
struct CreditsEN {
    static constexpr ObjectName name{"CreditsEN"};
};
struct Curseur {
    static constexpr ObjectName name{"Curseur"};
    static constexpr ObjectVar<Curseur> pasPulsation{0, "pasPulsation"};
    static constexpr ObjectVar<Curseur> variables[] = {pasPulsation};
};
// The debug read-out (a text).
struct Debug {
    static constexpr ObjectName name{"Debug"};
};
struct Decor {
    static constexpr ObjectName name{"Decor"};
    static constexpr ObjectVar<Decor> numeroIndice{0, "numeroIndice"};
    static constexpr ObjectVar<Decor> variables[] = {numeroIndice};
    static constexpr VarDefault defaults[] = {{numeroIndice, 0}};
};
// Lock first, so it declares its own variables instead of deriving from ActionThenLock.
// basement.cpp changes only its animation: 2 when a close-up opens, 0 when it closes.
struct Direction {
    static constexpr ObjectName name{"Direction"};
    static constexpr ObjectVar<Direction> Verrouille{0, "Verrouille"};
    static constexpr ObjectVar<Direction> Action{1, "Action"};
    static constexpr ObjectVar<Direction> variables[] = {Verrouille, Action};
    static constexpr VarDefault defaults[] = {{Verrouille, 0}, {Action, 0}};
};
// Both close-ups of room 93 act on this one type: opening sets its opacity to 0 and closing sets
// it to 255.
struct FantomeFemelle93 {
    static constexpr ObjectName name{"FantomeFemelle93"};
};
struct FantomeFemelle94 {
    static constexpr ObjectName name{"FantomeFemelle94"};
};
// The stroke coded 10951 sets this to opacity 0; the two later strokes do not touch it.
struct FantomeFemelle95 {
    static constexpr ObjectName name{"FantomeFemelle95"};
};
struct Help : ActionThenLock<Help> {
    static constexpr ObjectName name{"Help"};
};
struct HorlogeFond {
    static constexpr ObjectName name{"HorlogeFond"};
    static constexpr ObjectVar<HorlogeFond> Verrouille{0, "Verrouille"};
    static constexpr ObjectVar<HorlogeFond> Action{1, "Action"};
    static constexpr ObjectVar<HorlogeFond> variables[] = {Verrouille, Action};
};
struct Indice1 : PoemPiece {
    static constexpr ObjectName name{"Indice1"};
    // Only the lock is listed, so code that creates a piece should set Action itself and not count
    // on its value.
    static constexpr VarDefault defaults[] = {{Verrouille, 0}};
};
// Types stand in alphabetical order, so 10 comes before 2. kPoemPieces is in number order instead:
// piece n is at index n - 1, which puts this one at 9.
struct Indice10 : PoemPiece {
    static constexpr ObjectName name{"Indice10"};
};
struct Indice2 : PoemPiece {
    static constexpr ObjectName name{"Indice2"};
    static constexpr VarDefault defaults[] = {{Verrouille, 0}};
};
struct Indice3 : PoemPiece {
    static constexpr ObjectName name{"Indice3"};
};
struct Indice4 : PoemPiece {
    static constexpr ObjectName name{"Indice4"};
    static constexpr VarDefault defaults[] = {{Verrouille, 0}};
};
struct Indice5 : PoemPiece {
    static constexpr ObjectName name{"Indice5"};
};
struct Indice6 : PoemPiece {
    static constexpr ObjectName name{"Indice6"};
    static constexpr VarDefault defaults[] = {{Verrouille, 0}};
};
struct Indice7 : PoemPiece {
    static constexpr ObjectName name{"Indice7"};
    // The one piece whose list includes Action: a new one is expected to hold code 0 until it is
    // given another.
    static constexpr VarDefault defaults[] = {{Verrouille, 0}, {Action, 0}};
};
struct Indice8 : PoemPiece {
    static constexpr ObjectName name{"Indice8"};
};
struct Indice9 : PoemPiece {
    static constexpr ObjectName name{"Indice9"};
    static constexpr VarDefault defaults[] = {{Verrouille, 0}};
};
// Takes its layout from ActionThenLock, with the code at 0, so despite the similar name
// PoemPiece's handles would take its two variables for each other.
struct IndiceCache : ActionThenLock<IndiceCache> {
    static constexpr ObjectName name{"IndiceCache"};
};
struct IndiceCouche : ActionThenLock<IndiceCouche> {
    static constexpr ObjectName name{"IndiceCouche"};
};
struct Interface {
    static constexpr ObjectName name{"Interface"};
};
// The InterfaceIndice types declare no variables and do not derive from PoemPiece, so a piece's
// lock or code cannot be reached through them.
struct InterfaceIndice1 {
    static constexpr ObjectName name{"InterfaceIndice1"};
};
struct InterfaceIndice10 {
    static constexpr ObjectName name{"InterfaceIndice10"};
};
struct InterfaceIndice2 {
    static constexpr ObjectName name{"InterfaceIndice2"};
};
struct InterfaceIndice3 {
    static constexpr ObjectName name{"InterfaceIndice3"};
};
struct InterfaceIndice4 {
    static constexpr ObjectName name{"InterfaceIndice4"};
};
struct InterfaceIndice5 {
    static constexpr ObjectName name{"InterfaceIndice5"};
};
struct InterfaceIndice6 {
    static constexpr ObjectName name{"InterfaceIndice6"};
};
struct InterfaceIndice7 {
    static constexpr ObjectName name{"InterfaceIndice7"};
};
struct InterfaceIndice8 {
    static constexpr ObjectName name{"InterfaceIndice8"};
};
struct InterfaceIndice9 {
    static constexpr ObjectName name{"InterfaceIndice9"};
};
struct InterfaceInvBouton : ActionThenLock<InterfaceInvBouton> {
    static constexpr ObjectName name{"InterfaceInvBouton"};
};
struct InterfaceInvFond {
    static constexpr ObjectName name{"InterfaceInvFond"};
};
struct InterfaceInvent : ActionThenLock<InterfaceInvent> {
    static constexpr ObjectName name{"InterfaceInvent"};
};
struct InventaireIndice : ActionThenLock<InventaireIndice> {
    static constexpr ObjectName name{"InventaireIndice"};
};
struct Langage : ActionThenLock<Langage> {
    static constexpr ObjectName name{"Langage"};
};
struct Livre {
    static constexpr ObjectName name{"Livre"};
};
struct Load : ActionThenLock<Load> {
    static constexpr ObjectName name{"Load"};
};
struct LueurIndication {
    static constexpr ObjectName name{"LueurIndication"};
};
struct Monologue {
    static constexpr ObjectName name{"Monologue"};
};
struct MonologueFond {
    static constexpr ObjectName name{"MonologueFond"};
};
struct Nuages1 : Cloud {
    static constexpr ObjectName name{"Nuages1"};
    // A new cloud holds speed 0 until it is given another; the other three layers list the same
    // default.
    static constexpr VarDefault defaults[] = {{vitesseNuage, 0}};
};
struct Nuages2 : Cloud {
    static constexpr ObjectName name{"Nuages2"};
    static constexpr VarDefault defaults[] = {{vitesseNuage, 0}};
};
struct Nuages3 : Cloud {
    static constexpr ObjectName name{"Nuages3"};
    static constexpr VarDefault defaults[] = {{vitesseNuage, 0}};
};
struct Nuages4 : Cloud {
    static constexpr ObjectName name{"Nuages4"};
    static constexpr VarDefault defaults[] = {{vitesseNuage, 0}};
};
struct PlanEtages {
    static constexpr ObjectName name{"PlanEtages"};
};
struct PlanEtagesJoueur {
    static constexpr ObjectName name{"PlanEtagesJoueur"};
};
struct Quit : ActionThenLock<Quit> {
    static constexpr ObjectName name{"Quit"};
};
struct Save : ActionThenLock<Save> {
    static constexpr ObjectName name{"Save"};
};
struct Start : ActionThenLock<Start> {
    static constexpr ObjectName name{"Start"};
};
struct StyloInterface {
    static constexpr ObjectName name{"StyloInterface"};
};
struct StyloTable : ActionThenLock<StyloTable> {
    static constexpr ObjectName name{"StyloTable"};
    // The only nonzero variable default in this header: a new StyloTable already carries click
    // code 10701 without a further assignment. If the number changes, the places that test for it
    // must change too.
    static constexpr VarDefault defaults[] = {{Action, 10701}, {Verrouille, 0}};
};
// The same two variables as StyloTable, in the opposite positions.
struct TableauxPoses {
    static constexpr ObjectName name{"TableauxPoses"};
    static constexpr ObjectVar<TableauxPoses> Verrouille{0, "Verrouille"};
    static constexpr ObjectVar<TableauxPoses> Action{1, "Action"};
    static constexpr ObjectVar<TableauxPoses> variables[] = {Verrouille, Action};
};
struct Titre : ActionThenLock<Titre> {
    static constexpr ObjectName name{"Titre"};
};
struct TitreFond {
    static constexpr ObjectName name{"TitreFond"};
};
struct Transition {
    static constexpr ObjectName name{"Transition"};
    // A new Transition is expected fully opaque, whereas a new ZoneAction is expected at 0.
    static constexpr double defaultOpacity = 255;
};
struct Version {
    static constexpr ObjectName name{"Version"};
};
struct ZoneAction {
    static constexpr ObjectName name{"ZoneAction"};
    // rayonLivre sits between the lock and the code, which puts Action at 2. Neither shared layout
    // fits, so the three are declared here.
    static constexpr ObjectVar<ZoneAction> Verrouille{0, "Verrouille"};
    static constexpr ObjectVar<ZoneAction> rayonLivre{1, "rayonLivre"};
    static constexpr ObjectVar<ZoneAction> Action{2, "Action"};
    static constexpr ObjectVar<ZoneAction> variables[] = {Verrouille, rayonLivre, Action};
    // nameNewZone() in basement.cpp finds a new zone by this Action of 0. In open(), the existing
    // zones get Verrouille 2 first; the new one keeps 0 and then takes a code such as 10934.
    static constexpr VarDefault defaults[] = {{Verrouille, 0}, {rayonLivre, 0}, {Action, 0}};
    // A new zone is expected to be invisible; basement.cpp also sets opacity 0 itself when it
    // gives the zone its code.
    static constexpr double defaultOpacity = 0;
};

// The ten poem pieces by number.
inline constexpr TypeOf<PoemPiece> kPoemPieces[] = {
    TypeOf<PoemPiece>::of<Indice1>(), TypeOf<PoemPiece>::of<Indice2>(), TypeOf<PoemPiece>::of<Indice3>(),
    TypeOf<PoemPiece>::of<Indice4>(), TypeOf<PoemPiece>::of<Indice5>(), TypeOf<PoemPiece>::of<Indice6>(),
    TypeOf<PoemPiece>::of<Indice7>(), TypeOf<PoemPiece>::of<Indice8>(), TypeOf<PoemPiece>::of<Indice9>(),
    TypeOf<PoemPiece>::of<Indice10>()};

// Everything declared here, for the check of the names.
using SharedGroups = Types<ObjetsCliquables, ObjetsInterface>;
using SharedTypes =
    Types<AlbumsPochette, BD, Brouillard1, Brouillard2, BrouillardFond, Credits, CreditsEN, Curseur, Debug, Decor,
          Direction, FantomeFemelle93, FantomeFemelle94, FantomeFemelle95, Help, HorlogeFond, Indice1, Indice10,
          Indice2, Indice3, Indice4, Indice5, Indice6, Indice7, Indice8, Indice9, IndiceCache, IndiceCouche, Interface,
          InterfaceIndice1, InterfaceIndice10, InterfaceIndice2, InterfaceIndice3, InterfaceIndice4, InterfaceIndice5,
          InterfaceIndice6, InterfaceIndice7, InterfaceIndice8, InterfaceIndice9, InterfaceInvBouton, InterfaceInvFond,
          InterfaceInvent, InventaireIndice, Langage, Livre, Load, LueurIndication, Monologue, MonologueFond, Nuages1,
          Nuages2, Nuages3, Nuages4, PlanEtages, PlanEtagesJoueur, Quit, Save, Start, StyloInterface, StyloTable,
          TableauxPoses, Titre, TitreFond, Transition, Version, ZoneAction>;

}  // namespace xol::obj
