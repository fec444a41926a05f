# The tests under a headless GNOME Shell: each starts a desktop through
# tests/wayland/desk (as uid 65534, so they need root), GTK 3 clients and
# quadmirror-wayland, and checks the monitor's pixels and the program's lines.
set(QMWT_DIR ${CMAKE_SOURCE_DIR}/tests/wayland)
# The X test kit's child processes, built here too where the X11 platform
# (and with it qmxtestkit) is not; its pictures, status line and turned
# look are compiled in below.
if(TARGET qmxtestkit)
  set(QMWT_KIT qmxtestkit)
else()
  add_library(qmwtestkit STATIC ${CMAKE_SOURCE_DIR}/tests/x11/process.cpp)
  target_include_directories(qmwtestkit PUBLIC ${CMAKE_SOURCE_DIR}/tests/x11)
  target_link_libraries(qmwtestkit PUBLIC Threads::Threads)
  set(QMWT_KIT qmwtestkit)
endif()

add_executable(qmwaylandtests
  ${QMWT_DIR}/desk.cpp
  ${QMWT_DIR}/desk_test.cpp
  ${QMWT_DIR}/fixture.cpp
  ${QMWT_DIR}/mirror_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/x11/picture.cpp
  ${CMAKE_SOURCE_DIR}/tests/x11/status_line.cpp
  ${CMAKE_SOURCE_DIR}/tests/x11/turned.cpp)
target_include_directories(qmwaylandtests PRIVATE ${QMWT_DIR} ${CMAKE_SOURCE_DIR}/tests/x11)
target_link_libraries(qmwaylandtests PRIVATE ${QMWT_KIT} GTest::gtest GTest::gtest_main PNG::PNG
  Threads::Threads)
target_compile_definitions(qmwaylandtests PRIVATE
  QM_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  QUADMIRROR_WAYLAND_PATH="$<TARGET_FILE:quadmirror-wayland>")
# quadmirror, where built, starts quadmirror-wayland in a Wayland session.
if(TARGET quadmirror)
  target_compile_definitions(qmwaylandtests PRIVATE QUADMIRROR_PATH="$<TARGET_FILE:quadmirror>")
endif()
# The programs are built with everything else, not as dependencies, as for
# the X tests.
set_target_properties(qmwaylandtests PROPERTIES UNITY_BUILD ${QM_UNITY} UNITY_BUILD_BATCH_SIZE 4)
# Each runs GNOME Shell drawing in software, the portal, PipeWire, clients
# and the program: three of ctest's slots, a minute and a half at most.
gtest_discover_tests(qmwaylandtests DISCOVERY_TIMEOUT 60
  PROPERTIES PROCESSORS 3 TIMEOUT 150 LABELS gnome)
