# Where an installation puts the program's own files: templates under share/gravolt, plug-ins
# (architecture-dependent) under lib/gravolt, and the plant-wide default settings in /etc.
include(GNUInstallDirs)
set(GRAVOLT_DATA_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/gravolt")
set(GRAVOLT_LIB_INSTALL_DIR "lib/gravolt")
set(GRAVOLT_PLANT_DEFAULTS_DIR "/etc/gravolt" CACHE STRING
    "Plant-wide default settings copied to a new user's program folder")
file(RELATIVE_PATH GRAVOLT_BIN_TO_DATA "/p/${CMAKE_INSTALL_BINDIR}" "/p/${GRAVOLT_DATA_INSTALL_DIR}")
file(RELATIVE_PATH GRAVOLT_BIN_TO_LIB "/p/${CMAKE_INSTALL_BINDIR}" "/p/${GRAVOLT_LIB_INSTALL_DIR}")
