# Checks that the game library exports every entry function and the reset
# events, and needs nothing of the host.
execute_process(COMMAND nm -D --defined-only ${LIB} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIB}")
endif()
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
foreach(sym ${expected})
  string(REGEX MATCH " T ${sym}\n" found "${symbols}")
  if(NOT found)
    message(FATAL_ERROR "missing export ${sym}")
  endif()
endforeach()
string(REGEX MATCHALL " T [^\n]+" all "${symbols}")
list(LENGTH all count)
list(LENGTH expected want)
if(NOT count EQUAL want)
  message(FATAL_ERROR "the game library exports ${count} functions, expected ${want}:\n${all}")
endif()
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
