# The terminal display: ncursesw for terminfo, key decoding and output; the page-to-cell layout and
# the key decoder stand apart so that they can be tested without a terminal.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(NCURSESW QUIET IMPORTED_TARGET ncursesw)
endif()
if(NCURSESW_FOUND)
  set(QUENDARILUMEN_CURSES PkgConfig::NCURSESW)
else()
  set(CURSES_NEED_WIDE TRUE)
  find_package(Curses)
  if(CURSES_FOUND)
    add_library(quendarilumen_curses INTERFACE)
    target_include_directories(quendarilumen_curses INTERFACE ${CURSES_INCLUDE_DIRS})
    target_link_libraries(quendarilumen_curses INTERFACE ${CURSES_LIBRARIES})
    set(QUENDARILUMEN_CURSES quendarilumen_curses)
  endif()
endif()

if(NOT QUENDARILUMEN_CURSES)
  message(STATUS "ncursesw not found: building without the terminal display")
  return()
endif()

add_library(quendarilumen_terminal_cells STATIC terminal_cells.cpp terminal_keys.cpp)
target_link_libraries(quendarilumen_terminal_cells PUBLIC quendarilumen_core)

add_library(quendarilumen_terminal STATIC terminal_backend.cpp)
target_link_libraries(quendarilumen_terminal PUBLIC quendarilumen_terminal_cells PRIVATE ${QUENDARILUMEN_CURSES})

target_link_libraries(quendarilumen PRIVATE quendarilumen_terminal)
target_compile_definitions(quendarilumen PRIVATE QUENDARILUMEN_HAVE_TERMINAL=1)
