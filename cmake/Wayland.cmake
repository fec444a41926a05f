# The Wayland platform and quadmirror-wayland, built where their libraries
# are found: AUTO builds it when all are there, ON fails without them.
set(QM_WAYLAND AUTO CACHE STRING "Build the Wayland platform and quadmirror-wayland: AUTO, ON or OFF")
set_property(CACHE QM_WAYLAND PROPERTY STRINGS AUTO ON OFF)

set(QM_WAYLAND_BUILD OFF)
if(NOT QM_WAYLAND STREQUAL "OFF")
  find_package(PkgConfig)
  set(QM_WAYLAND_MISSING "")
  if(PkgConfig_FOUND)
    # What the Wayland platform needs: a pkg-config module, and its name here.
    foreach(part wayland-client:libwayland-client wayland-scanner:wayland-scanner
                 wayland-protocols:wayland-protocols xkbcommon:xkbcommon libdecor-0:libdecor
                 libpipewire-0.3:PipeWire libsystemd:sd-bus)
      string(REPLACE ":" ";" part "${part}")
      list(GET part 0 module)
      list(GET part 1 name)
      string(MAKE_C_IDENTIFIER "QMWL_${module}" prefix)
      pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${module})
      if(NOT ${prefix}_FOUND)
        list(APPEND QM_WAYLAND_MISSING ${name})
      endif()
    endforeach()
  else()
    set(QM_WAYLAND_MISSING pkg-config)
  endif()
  if(QM_WAYLAND_MISSING STREQUAL "")
    set(QM_WAYLAND_BUILD ON)
    message(STATUS "Wayland platform: building quadmirror-wayland")
  elseif(QM_WAYLAND STREQUAL "ON")
    message(FATAL_ERROR "Wayland platform: QM_WAYLAND=ON but not found: ${QM_WAYLAND_MISSING} "
      "(Debian: libwayland-dev wayland-protocols libxkbcommon-dev libdecor-0-dev libpipewire-0.3-dev libsystemd-dev)")
  else()
    message(STATUS "Wayland platform: not built, not found: ${QM_WAYLAND_MISSING}")
  endif()
else()
  message(STATUS "Wayland platform: not built (QM_WAYLAND=OFF)")
endif()

if(QM_WAYLAND_BUILD)
  # The portal and its streams (target qmwportal), the platform and the
  # executable (qmwaylandplatform, quadmirror-wayland), their tests.
  include(${CMAKE_SOURCE_DIR}/src/platform/wayland/portal/portal.cmake)
  include(${CMAKE_SOURCE_DIR}/src/platform/wayland/wayland.cmake)
  include(${CMAKE_SOURCE_DIR}/tests/wayland/tests.cmake)
endif()
