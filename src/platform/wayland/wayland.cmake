# The Wayland platform and quadmirror-wayland.
#
# Included by cmake/Wayland.cmake after portal.cmake (target qmwportal), when
# every library the platform needs was found.

# The protocols' code, generated at build time by wayland-scanner from the
# system's wayland-protocols: a client header and the private code (C).
enable_language(C)
pkg_get_variable(QMW_PROTOCOLS_DIR wayland-protocols pkgdatadir)
pkg_get_variable(QMW_SCANNER wayland-scanner wayland_scanner)
if(NOT QMW_SCANNER)
  set(QMW_SCANNER wayland-scanner)
endif()
set(QMW_GENERATED ${CMAKE_BINARY_DIR}/wayland-protocols)
file(MAKE_DIRECTORY ${QMW_GENERATED})
set(QMW_PROTOCOL_SOURCES "")
set(QMW_PROTOCOL_HEADERS "")
foreach(protocol stable/xdg-shell/xdg-shell unstable/xdg-decoration/xdg-decoration-unstable-v1)
  get_filename_component(name ${protocol} NAME)
  set(xml ${QMW_PROTOCOLS_DIR}/${protocol}.xml)
  set(header ${QMW_GENERATED}/${name}-client-protocol.h)
  set(code ${QMW_GENERATED}/${name}-protocol.c)
  add_custom_command(OUTPUT ${header}
    COMMAND ${QMW_SCANNER} client-header ${xml} ${header}
    DEPENDS ${xml} VERBATIM)
  add_custom_command(OUTPUT ${code}
    COMMAND ${QMW_SCANNER} private-code ${xml} ${code}
    DEPENDS ${xml} VERBATIM)
  list(APPEND QMW_PROTOCOL_SOURCES ${code})
  list(APPEND QMW_PROTOCOL_HEADERS ${header})
endforeach()
add_library(qmwprotocols STATIC ${QMW_PROTOCOL_SOURCES} ${QMW_PROTOCOL_HEADERS})
target_include_directories(qmwprotocols PUBLIC ${QMW_GENERATED})
target_link_libraries(qmwprotocols PUBLIC PkgConfig::QMWL_wayland_client)

set(QMW_DIR ${CMAKE_SOURCE_DIR}/src/platform/wayland)
add_library(qmwaylandplatform STATIC
  ${QMW_DIR}/connection/display.cpp
  ${QMW_DIR}/connection/waiter.cpp
  ${QMW_DIR}/input/echo.cpp
  ${QMW_DIR}/input/key_map.cpp
  ${QMW_DIR}/input/seat.cpp
  ${QMW_DIR}/library/dos.cpp
  ${QMW_DIR}/library/exec.cpp
  ${QMW_DIR}/library/graphics.cpp
  ${QMW_DIR}/library/intuition.cpp
  ${QMW_DIR}/library/platform.cpp
  ${QMW_DIR}/library/pump.cpp
  ${QMW_DIR}/library/screen.cpp
  ${QMW_DIR}/library/session.cpp
  ${QMW_DIR}/library/stats.cpp
  ${QMW_DIR}/windows/canvas.cpp
  ${QMW_DIR}/windows/layout.cpp
  ${QMW_DIR}/windows/mirror.cpp
  ${QMW_DIR}/windows/shm_buffers.cpp)
target_include_directories(qmwaylandplatform PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(qmwaylandplatform PUBLIC qmraster qmdisplay qmwportal qmwprotocols
  PkgConfig::QMWL_wayland_client PkgConfig::QMWL_xkbcommon PkgConfig::QMWL_libdecor_0
  Threads::Threads)

add_executable(quadmirror-wayland ${CMAKE_SOURCE_DIR}/tools/quadmirror-wayland/main.cpp)
target_link_libraries(quadmirror-wayland PRIVATE qmcore qmfront qmwaylandplatform)

# quadmirror starts quadmirror-wayland in a Wayland session only where the
# build makes one.
if(TARGET quadmirror)
  target_compile_definitions(quadmirror PRIVATE QM_WAYLAND_SIBLING=1)
endif()

include(GNUInstallDirs)
install(TARGETS quadmirror-wayland RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT quadmirror)

# The platform's pure parts, never connecting to a compositor.
add_executable(qmwaylandunittests
  ${CMAKE_SOURCE_DIR}/tests/wayland/unit/backlog_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/wayland/unit/echo_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/wayland/unit/key_map_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/wayland/unit/layout_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/wayland/unit/unchanged_test.cpp)
target_link_libraries(qmwaylandunittests PRIVATE qmwaylandplatform GTest::gtest GTest::gtest_main)
gtest_discover_tests(qmwaylandunittests DISCOVERY_TIMEOUT 60)

# What the Wayland program needs at run time beyond the libraries it links
# (found by the package's shlibdeps): libdecor's plugin draws the title bar
# and close button on GNOME, the portal and its back end share the windows.
set(CPACK_DEBIAN_QUADMIRROR_PACKAGE_RECOMMENDS
  "libdecor-0-plugin-1-cairo, xdg-desktop-portal, xdg-desktop-portal-gnome | xdg-desktop-portal-kde | xdg-desktop-portal-backend, pipewire")
