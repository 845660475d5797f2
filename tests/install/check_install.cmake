# cmake -D BUILD_DIR=... -D SOURCE_DIR=... -D SCRATCH=... [-D MAN=...] [-D DESKTOP_VALIDATE=...]
#       [-D CPACK=... -D DPKG_DEB=... [-D LINTIAN=...]] [-D WINDOW_MODULE=1] -P check_install.cmake
cmake_minimum_required(VERSION 3.25)

function(fail message)
  message(SEND_ERROR "${message}")
endfunction()

function(install_build prefix destdir)
  if(destdir)
    set(environment DESTDIR=${destdir})
  else()
    set(environment --unset=DESTDIR)
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${environment} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install --prefix ${prefix} (DESTDIR '${destdir}') failed (${status}):\n${errors}")
  endif()
endfunction()

# Exactly these files, nothing left out and nothing extra (no test program, no library but the
# window's module).
function(check_tree root)
  set(expected
    bin/quendarilumen
    bin/quendarilumen-record)
  if(WINDOW_MODULE)
    list(APPEND expected lib/quendarilumen/backends/window.so)
  endif()
  list(APPEND expected
    share/applications/quendarilumen.desktop
    share/doc/quendarilumen/changelog.gz
    share/doc/quendarilumen/copyright
    share/icons/hicolor/128x128/apps/quendarilumen.png
    share/icons/hicolor/256x256/apps/quendarilumen.png
    share/icons/hicolor/64x64/apps/quendarilumen.png
    share/man/man1/quendarilumen-record.1.gz
    share/man/man1/quendarilumen.1.gz
    share/quendarilumen/vintelso.dat)
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${root} ${root}/*)
  list(SORT found)
  if(NOT found STREQUAL expected)
    fail("installed under ${root}:\n  ${found}\nexpected:\n  ${expected}")
    return()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
    ${SOURCE_DIR}/data/vintelso.dat ${root}/share/quendarilumen/vintelso.dat RESULT_VARIABLE differ)
  if(differ)
    fail("the installed catalogue differs from data/vintelso.dat")
  endif()
  foreach(size 64 128 256)
    # PNG: 8-byte signature, IHDR length and type, then width and height as 32-bit big-endian.
    file(READ ${root}/share/icons/hicolor/${size}x${size}/apps/quendarilumen.png header OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING "${header}" 0 8 width_hex)
    string(SUBSTRING "${header}" 8 8 height_hex)
    math(EXPR width "0x${width_hex}")
    math(EXPR height "0x${height_hex}")
    if(NOT width EQUAL size OR NOT height EQUAL size)
      fail("the ${size}x${size} icon is ${width}x${height}")
    endif()
  endforeach()
endfunction()

# Gives the value of KEY= in the desktop entry, failing unless it is there exactly once.
function(desktop_value entry key result)
  file(STRINGS ${entry} lines REGEX "^${key}=")
  list(LENGTH lines count)
  if(NOT count EQUAL 1)
    fail("${entry}: ${count} lines ${key}=")
    set(${result} "" PARENT_SCOPE)
    return()
  endif()
  string(REGEX REPLACE "^${key}=" "" value "${lines}")
  set(${result} "${value}" PARENT_SCOPE)
endfunction()

function(check_desktop_entry entry catalogue_dir)
  foreach(pair "Exec=quendarilumen" "Terminal=false" "Type=Application" "Icon=quendarilumen"
               "Path=${catalogue_dir}")
    string(REGEX MATCH "^[^=]*" key "${pair}")
    string(REGEX REPLACE "^[^=]*=" "" wanted "${pair}")
    desktop_value(${entry} ${key} value)
    if(NOT value STREQUAL wanted)
      fail("${entry}: ${key}=${value}, expected ${key}=${wanted}")
    endif()
  endforeach()
  if(DESKTOP_VALIDATE)
    execute_process(COMMAND ${DESKTOP_VALIDATE} ${entry} RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
    if(NOT status EQUAL 0 OR said)
      fail("desktop-file-validate ${entry}:\n${said}")
    endif()
  endif()
endfunction()

# Started as the desktop entry starts it: in the folder of Path=.
function(check_programs prefix catalogue_dir)
  execute_process(COMMAND ${prefix}/bin/quendarilumen-record --frames 1 --trace ${SCRATCH}/trace
    WORKING_DIRECTORY ${catalogue_dir} RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    fail("the installed recorder in ${catalogue_dir} ended with ${status}:\n${errors}")
  endif()
  file(STRINGS ${SCRATCH}/trace opened REGEX "^openDisplay ok$")
  file(STRINGS ${SCRATCH}/trace sun REGEX "^drawText [0-9]+ [0-9]+ \"Sun\"$")
  if(NOT opened OR NOT sun)
    fail("the installed recorder's trace has no 'openDisplay ok' or no Sun (entry 1) on the panel")
  endif()
  # No display at all: the viewer still has to load and link, then end with 0.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env QUENDARILUMEN_DISPLAY=none ${prefix}/bin/quendarilumen
    WORKING_DIRECTORY ${catalogue_dir} RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    fail("the installed viewer with QUENDARILUMEN_DISPLAY=none ended with ${status}:\n${errors}")
  endif()
  # The window tried where no X server answers: its module has to be found and loaded beside the
  # installed viewer, and then the window not open, so the viewer ends with 0 and says nothing.
  if(WINDOW_MODULE)
    # (In a sanitizer build, what the desktop's libraries keep until the end is no leak of the viewer's.)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=WAYLAND_DISPLAY QUENDARILUMEN_DISPLAY=window DISPLAY=:99999
      LSAN_OPTIONS=suppressions=${SOURCE_DIR}/tests/window/lsan-system-libraries.supp:print_suppressions=0
      ${prefix}/bin/quendarilumen WORKING_DIRECTORY ${catalogue_dir} RESULT_VARIABLE status ERROR_VARIABLE errors)
    if(NOT status EQUAL 0 OR errors MATCHES "window cannot be shown")
      fail("the installed viewer trying the window ended with ${status}:\n${errors}")
    endif()
  endif()
endfunction()

# Each page renders without a warning and says what a reader looks it up for.
function(check_man_pages prefix)
  if(NOT MAN)
    message(STATUS "man is not installed: the man pages are not rendered")
    return()
  endif()
  set(viewer_words SYNOPSIS KEYS PgUp Home End Space Esc "keypad 5" QUENDARILUMEN_DISPLAY vintelso.dat
      "EXIT STATUS" 255)
  set(recorder_words SYNOPSIS --keys --frames --trace --png --screenshot --no-display "KEY SCRIPT" centre
      TRACE "putPixel X Y C" "EXIT STATUS")
  foreach(page quendarilumen quendarilumen-record)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C MANWIDTH=80 ${MAN} --warnings -l
      ${prefix}/share/man/man1/${page}.1.gz RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
    if(NOT status EQUAL 0 OR warnings)
      fail("man -l ${page}.1 ended with ${status}:\n${warnings}")
    endif()
    set(words ${viewer_words})
    if(page STREQUAL quendarilumen-record)
      set(words ${recorder_words})
    endif()
    foreach(word IN LISTS words)
      string(FIND "${text}" "${word}" at)
      if(at EQUAL -1)
        fail("man ${page} does not show '${word}'")
      endif()
    endforeach()
    # Found by name in the installed tree, as man finds it under /usr.
    execute_process(COMMAND ${MAN} -M ${prefix}/share/man -w ${page} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(NOT status EQUAL 0)
      fail("man -M ${prefix}/share/man does not find ${page}")
    endif()
  endforeach()
endfunction()

# The Debian package holds the same files under /usr, and lintian (Debian's package checker) finds no
# error and nothing to warn of in it.
function(check_package)
  if(NOT CPACK OR NOT DPKG_DEB)
    message(STATUS "cpack or dpkg-deb is missing: the Debian package is not checked")
    return()
  endif()
  set(folder ${SCRATCH}/package)
  execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${folder}
    RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
  file(GLOB package ${folder}/*.deb)
  list(LENGTH package count)
  if(NOT status EQUAL 0 OR NOT count EQUAL 1)
    fail("cpack -G DEB ended with ${status} and made ${count} packages:\n${said}")
    return()
  endif()
  execute_process(COMMAND ${DPKG_DEB} -x ${package} ${folder}/root RESULT_VARIABLE status ERROR_VARIABLE said)
  if(NOT status EQUAL 0)
    fail("dpkg-deb -x ${package} ended with ${status}:\n${said}")
    return()
  endif()
  check_tree(${folder}/root/usr)
  check_desktop_entry(${folder}/root/usr/share/applications/quendarilumen.desktop /usr/share/quendarilumen)
  if(NOT LINTIAN)
    message(STATUS "lintian is not installed: the package is not checked by it")
    return()
  endif()
  # Run as root, lintian says that it would rather not on standard error; its findings are on standard output.
  execute_process(COMMAND ${LINTIAN} --fail-on error,warning ${package}
    RESULT_VARIABLE status OUTPUT_VARIABLE findings ERROR_QUIET)
  if(NOT status EQUAL 0 OR findings MATCHES "(^|\n)[EW]: ")
    fail("lintian ${package} ended with ${status}:\n${findings}")
  endif()
endfunction()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})

set(prefix ${SCRATCH}/prefix)
install_build(${prefix} "")
check_tree(${prefix})
check_desktop_entry(${prefix}/share/applications/quendarilumen.desktop ${prefix}/share/quendarilumen)
desktop_value(${prefix}/share/applications/quendarilumen.desktop Path start_folder)
check_programs(${prefix} "${start_folder}")
check_man_pages(${prefix})

# Staged: the files land under DESTDIR, while Path= names the folder of the final place.
set(stage ${SCRATCH}/stage)
install_build(/opt/quendarilumen ${stage})
check_tree(${stage}/opt/quendarilumen)
check_desktop_entry(${stage}/opt/quendarilumen/share/applications/quendarilumen.desktop
                    /opt/quendarilumen/share/quendarilumen)

check_package()
