# The files of the bundled example game that every package ships, named one by one: a run of
# the program writes its reports (and whatever else it is asked to write) into examples/game,
# and a package must hold the same files whichever runs its checkout has seen.
# packaging/check-package.sh checks that this list is exactly what git tracks in examples/game.
set(QUORBIX_EXAMPLE_GAME_FILES QUORBIX.INI XYPLAN.DAT HISTORIA.CSV)
foreach(race 1 2 3 5 6 8 9 11)
  list(APPEND QUORBIX_EXAMPLE_GAME_FILES PDATA${race}.DAT GEN${race}.DAT PLAYER${race}.RST)
endforeach()
list(TRANSFORM QUORBIX_EXAMPLE_GAME_FILES PREPEND ${PROJECT_SOURCE_DIR}/examples/game/)

# Installs the example game into <destination>/examples/game.
function(quorbix_install_example_game destination)
  install(FILES ${QUORBIX_EXAMPLE_GAME_FILES} DESTINATION ${destination}/examples/game)
endfunction()
