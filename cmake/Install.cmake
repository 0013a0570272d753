# What `cmake --install` puts under the prefix, and the Debian package `cpack -G DEB` makes of
# it. The program finds its content in ../share/stuntcar/content beside itself, so the prefix
# can be anywhere.
# Packaging needs the program, not the tests and benchmarks: build its targets first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(STUNTCAR_APP_ID org.stuntcar.StuntCar)
set(desktop_dir "${PROJECT_SOURCE_DIR}/desktop")

# Only what the game reads at run time: the content folder holds no tool sources.
install(DIRECTORY "${STUNTCAR_CONTENT_DIR}/"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/stuntcar/content")
install(FILES "${desktop_dir}/${STUNTCAR_APP_ID}.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${desktop_dir}/${STUNTCAR_APP_ID}.metainfo.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES "${desktop_dir}/icons/stuntcar-${size}.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
    RENAME "${STUNTCAR_APP_ID}.png")
endforeach()
install(FILES "${desktop_dir}/icons/stuntcar.svg"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
  RENAME "${STUNTCAR_APP_ID}.svg")
install(FILES "${desktop_dir}/copyright" DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# The man page and the changelog are installed compressed; -n leaves the time out, so the bytes
# are the same on every build.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(man_page "${CMAKE_CURRENT_BINARY_DIR}/stuntcar.6.gz")
set(changelog "${CMAKE_CURRENT_BINARY_DIR}/changelog.gz")
add_custom_command(OUTPUT "${man_page}"
  COMMAND "${GZIP_PROGRAM}" -9nc "${desktop_dir}/stuntcar.6" > "${man_page}"
  DEPENDS "${desktop_dir}/stuntcar.6"
  COMMENT "Compressing the man page")
add_custom_command(OUTPUT "${changelog}"
  COMMAND "${GZIP_PROGRAM}" -9nc "${desktop_dir}/changelog" > "${changelog}"
  DEPENDS "${desktop_dir}/changelog"
  COMMENT "Compressing the changelog")
add_custom_target(stuntcar_man_page ALL DEPENDS "${man_page}" "${changelog}")
install(FILES "${man_page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES "${changelog}" DESTINATION "${CMAKE_INSTALL_DOCDIR}")

set(CPACK_PACKAGE_NAME stuntcar)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D car-stunt game with 180 levels")
set(CPACK_PACKAGE_DESCRIPTION [=[
A single-player 3D car-stunt game: pick a car in the garage and one of
180 levels, drive over ramps, loops and moving obstacles to the finish,
collect coins and unlock levels and cars. Every text in the game is Chinese.]=])
set(CPACK_PACKAGE_CONTACT "The stuntcar developers <developers@stuntcar.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries do not say: the font every text is drawn with, and the OpenGL drivers that
# libepoxy opens at run time (Mesa's software renderer where there is no GPU).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, libgl1, libegl1, libgl1-mesa-dri")
include(CPack)
