# Install rules and the Debian package.
include(GNUInstallDirs)

install(TARGETS quendarilumen quendarilumen-record RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET quendarilumen_window_module)
  # Where the viewer looks for it: the same way from its own folder as in the build.
  install(TARGETS quendarilumen_window_module LIBRARY DESTINATION ${QUENDARILUMEN_MODULE_DIR})
endif()

# The viewer reads its catalogue from the current folder, so the catalogue gets a folder of its own
# for the desktop entry to start in.
set(QUENDARILUMEN_CATALOGUE_SUBDIR ${CMAKE_INSTALL_DATADIR}/quendarilumen)
install(FILES ${PROJECT_SOURCE_DIR}/data/vintelso.dat DESTINATION ${QUENDARILUMEN_CATALOGUE_SUBDIR})

# Man pages and the changelog go in compressed, as Debian has them: gzip -9n leaves out the file's
# name and time, so the bytes follow from the text alone.
find_program(QUENDARILUMEN_GZIP gzip REQUIRED)
function(quendarilumen_gzip source result)
  get_filename_component(name ${source} NAME)
  set(copy ${PROJECT_BINARY_DIR}/packaging/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${copy}
    COMMAND ${QUENDARILUMEN_GZIP} -9nf ${copy}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source} VERBATIM)
  set(${result} ${copy}.gz PARENT_SCOPE)
endfunction()
quendarilumen_gzip(man/quendarilumen.1 viewer_page)
quendarilumen_gzip(man/quendarilumen-record.1 recorder_page)
quendarilumen_gzip(packaging/changelog changelog)
add_custom_target(quendarilumen_compressed_docs ALL DEPENDS ${viewer_page} ${recorder_page} ${changelog})
install(FILES ${viewer_page} ${recorder_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
foreach(size 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/icons/${size}/quendarilumen.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Path= must name the catalogue folder under the prefix in force when installing (cmake --install
# --prefix, or the package's /usr), not the one configured, so the entry is written at install time.
# DESTDIR is only a staging area and stays out of Path=.
install(CODE "
  function(quendarilumen_under_prefix folder result)
    if(NOT IS_ABSOLUTE \"\${folder}\")
      set(folder \"\${CMAKE_INSTALL_PREFIX}/\${folder}\")
    endif()
    set(\${result} \"\${folder}\" PARENT_SCOPE)
  endfunction()
  quendarilumen_under_prefix(\"${QUENDARILUMEN_CATALOGUE_SUBDIR}\" QUENDARILUMEN_CATALOGUE_DIR)
  quendarilumen_under_prefix(\"${CMAKE_INSTALL_DATADIR}/applications\" applications_dir)
  configure_file(\"${PROJECT_SOURCE_DIR}/desktop/quendarilumen.desktop.in\"
                 \"${PROJECT_BINARY_DIR}/desktop/quendarilumen.desktop\" @ONLY)
  file(INSTALL DESTINATION \"\${applications_dir}\" TYPE FILE
       FILES \"${PROJECT_BINARY_DIR}/desktop/quendarilumen.desktop\")
")

# The Debian package: make package, or cpack -G DEB in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quendarilumen)
set(CPACK_PACKAGE_VENDOR "Quendarilumen developers")
set(CPACK_PACKAGE_CONTACT "Quendarilumen developers <developers@quendarilumen.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "nearby stars as a turning 3D star field")
set(CPACK_PACKAGE_DESCRIPTION "Quendarilumen shows a catalogue of the stars nearest to the Sun as a turning
three-dimensional star field: every star a pixel, two selected stars boxed
in colour, and a panel with the turning speeds, both stars' names, types and
entry numbers, and the distance between them in light years. It runs in a
window or, without a graphical session, in the terminal. The package holds a
749-star catalogue and quendarilumen-record, which runs the viewer off-screen
with scripted keys and writes traces and PNG pictures.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY quendarilumen)
# Staged with DESTDIR, so that the prefix seen while installing is /usr itself: the desktop entry's
# Path= is written from it.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries come from dpkg-shlibdeps when cpack finds it; otherwise from this list, the
# Debian 12 packages of what the programs link.
set(QUENDARILUMEN_DEPENDS libc6 libstdc++6 libpng16-16 libgif7)
if(TARGET quendarilumen_window)
  list(APPEND QUENDARILUMEN_DEPENDS libsdl2-2.0-0)
endif()
if(TARGET quendarilumen_terminal)
  list(APPEND QUENDARILUMEN_DEPENDS libncursesw6 libtinfo6)
endif()
list(JOIN QUENDARILUMEN_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/QuendarilumenCPackOptions.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE} [[
find_program(QUENDARILUMEN_SHLIBDEPS dpkg-shlibdeps)
if(QUENDARILUMEN_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  unset(CPACK_DEBIAN_PACKAGE_DEPENDS)
endif()
]])
include(CPack)
