# What an installation holds, and the Debian package CPack makes of it (scripts/package).
set(pkg "${CMAKE_SOURCE_DIR}/packaging")
set(gen "${CMAKE_BINARY_DIR}/packaging")
set(GRAVOLT_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/gravolt")

install(TARGETS gravolt gravoltctl plantsim RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(TARGETS gvsample LIBRARY DESTINATION "${GRAVOLT_LIB_INSTALL_DIR}/dll")
install(FILES "${CMAKE_SOURCE_DIR}/tools/plugins/include/gravolt_plugin.h"
        DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/gravolt")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/src/msc/ui/reports/"
        DESTINATION "${GRAVOLT_DATA_INSTALL_DIR}/Reports/msc" FILES_MATCHING PATTERN "*.frf")
install(PROGRAMS "${pkg}/jobs/msc-generate-next-day" "${pkg}/jobs/report-to-file"
        DESTINATION "${GRAVOLT_LIB_INSTALL_DIR}/jobs")

install(FILES "${pkg}/example.gravolt.Gravolt.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
configure_file("${pkg}/example.gravolt.Gravolt.metainfo.xml" "${gen}/example.gravolt.Gravolt.metainfo.xml" @ONLY)
install(FILES "${gen}/example.gravolt.Gravolt.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${CMAKE_SOURCE_DIR}/src/app/ui/icons/gravolt.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "${pkg}/gravoltctl.bash-completion" RENAME gravoltctl
        DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions")

file(GLOB units "${pkg}/systemd/*.service" "${pkg}/systemd/*.timer")
install(FILES ${units} DESTINATION "lib/systemd/system")
# The jobs' environment files hold the database password: readable by root only, which is
# who reads them (systemd, before it starts the job as its own user).
install(FILES "${pkg}/plantsim.env" "${pkg}/msc-generate.env" DESTINATION "${GRAVOLT_PLANT_DEFAULTS_DIR}"
        PERMISSIONS OWNER_READ OWNER_WRITE)
install(FILES "${pkg}/report.env" DESTINATION "${GRAVOLT_DOC_DIR}/examples")
install(FILES "${pkg}/copyright" DESTINATION "${GRAVOLT_DOC_DIR}")

find_program(RSVG_CONVERT rsvg-convert)
find_program(HELP2MAN help2man)
find_program(GZIP gzip REQUIRED)
set(generated)
if(RSVG_CONVERT)
  foreach(size 16 24 32 48 64 128 256)
    set(png "${gen}/icons/${size}x${size}/gravolt.png")
    add_custom_command(OUTPUT "${png}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${gen}/icons/${size}x${size}"
      COMMAND "${RSVG_CONVERT}" -w ${size} -h ${size} -o "${png}" "${CMAKE_SOURCE_DIR}/src/app/ui/icons/gravolt.svg"
      DEPENDS "${CMAKE_SOURCE_DIR}/src/app/ui/icons/gravolt.svg" VERBATIM)
    list(APPEND generated "${png}")
    install(FILES "${png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
  endforeach()
endif()
# Man pages from the programs' own --help and --version, so they never drift from the code.
if(HELP2MAN)
  foreach(entry "gravoltctl|headless companion of the Gravolt plant client"
                "plantsim|emulator of a Gravolt plant's data servers and card readers")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 program)
    list(GET entry 1 summary)
    set(man "${gen}/man/${program}.1.gz")
    add_custom_command(OUTPUT "${man}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${gen}/man"
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
              "${HELP2MAN}" --no-info --no-discard-stderr --section=1 "--name=${summary}"
              "--output=${gen}/man/${program}.1" "$<TARGET_FILE:${program}>"
      COMMAND "${GZIP}" -9nf "${gen}/man/${program}.1"
      DEPENDS ${program} VERBATIM)
    list(APPEND generated "${man}")
    install(FILES "${man}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  endforeach()
endif()
configure_file("${pkg}/changelog.in" "${gen}/changelog" @ONLY)
add_custom_command(OUTPUT "${gen}/changelog.gz"
  COMMAND "${GZIP}" -9nkf "${gen}/changelog" DEPENDS "${gen}/changelog" VERBATIM)
list(APPEND generated "${gen}/changelog.gz")
install(FILES "${gen}/changelog.gz" DESTINATION "${GRAVOLT_DOC_DIR}")
add_custom_command(OUTPUT "${gen}/man/gravolt.1.gz"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${gen}/man"
  COMMAND "${GZIP}" -9nc "${pkg}/gravolt.1" > "${gen}/man/gravolt.1.gz"
  DEPENDS "${pkg}/gravolt.1")
list(APPEND generated "${gen}/man/gravolt.1.gz")
install(FILES "${gen}/man/gravolt.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
add_custom_target(gravolt_package_files ALL DEPENDS ${generated})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gravolt)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Gravolt developers <dev@gravolt.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "client of an industrial weighing and dosing plant")
set(CPACK_PACKAGE_DESCRIPTION "Reports, trends, manual correction of weighed totals, shift
schedules, live views of dosing controllers and maintenance rounds, on top of
the plant's shared Firebird database and its live data servers. Also
gravoltctl, the headless companion command, plantsim, an emulator of the
plant's data servers, a sample module-property plug-in and systemd units for
the plant's scheduled jobs.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${GRAVOLT_WEB_ADDRESS}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the embedded engine for a local
# database file (recommended), the window system plug-ins and Qt's Russian texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "firebird3.0-server-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xvfb, default-mta | mail-transport-agent")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
file(WRITE "${gen}/conffiles"
     "${GRAVOLT_PLANT_DEFAULTS_DIR}/plantsim.env\n${GRAVOLT_PLANT_DEFAULTS_DIR}/msc-generate.env\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${gen}/conffiles")
set(CPACK_STRIP_FILES ON)
include(CPack)
