# Checks that the game library exports its entry functions and the reset
# events and nothing else, and needs nothing of the host.
include(${CMAKE_CURRENT_LIST_DIR}/symbol_lists.cmake)
set(expected
  GDSceneEventsLangage GDSceneEventsS00_45Titre GDSceneEventsPieces1 GDSceneEventsPieces2
  GDSceneEventsSceneNoire GDSceneEventsS9999_45Credits GDSceneEventsS31_45AccueilHorloge
  GDSceneEventsS39_45BanqueDePretMiniJeu GDSceneEventsS49_45SalleExpoTableaux
  GDSceneEventsS61_45MultimediaMiniJeu GDSceneEventsS62_45MultimediaPorteOuverte
  GDSceneEventsS89_45PatrimonialeJournaux_45MiniJeu GDSceneEventsS95_45SousSol_45Etagere3
  GDSceneEventsS99_45SousSol_45Porte0MiniJeu GDSceneEventsS121_45JeunesseSalleAnim_45MiniJeu
  GDSceneEventsS122_45JeunesseBB1_45MiniJeu GDSceneEventsS153_45PhonothequeEcoute
  GDSceneEventsS161_45ReliureBureau
  _Z39GDExternalEventsRemiseAzeroDesVariablesP14RuntimeContext)
# Every defined dynamic symbol, whatever its kind (weak template code and data
# included): the nineteen functions and nothing else.
defined_symbols(${LIB} exported)
require_same("the game library's exports differ from its nineteen entry functions" "${exported}" "${expected}"
             "exported besides" "missing")
# The runtime's symbols are left to the loader: the library needs nothing of
# the stand-in.
execute_process(COMMAND readelf -d ${LIB} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${LIB}")
endif()
string(REGEX MATCH "NEEDED[^\n]*xolhost" host "${dynamic}")
if(host)
  message(FATAL_ERROR "the game library needs the host library:\n${dynamic}")
endif()
