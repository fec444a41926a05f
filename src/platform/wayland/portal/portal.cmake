# The portal and its PipeWire streams: target qmwportal.
set(QMW_PORTAL_DIR ${CMAKE_SOURCE_DIR}/src/platform/wayland/portal)
add_library(qmwportal STATIC
  ${QMW_PORTAL_DIR}/bus.cpp
  ${QMW_PORTAL_DIR}/casting.cpp
  ${QMW_PORTAL_DIR}/feed.cpp
  ${QMW_PORTAL_DIR}/pixels.cpp
  ${QMW_PORTAL_DIR}/sessions.cpp
  ${QMW_PORTAL_DIR}/stream_params.cpp
  ${QMW_PORTAL_DIR}/streams.cpp
  ${QMW_PORTAL_DIR}/token_store.cpp)
target_include_directories(qmwportal PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(qmwportal PUBLIC PkgConfig::QMWL_libpipewire_0_3 PkgConfig::QMWL_libsystemd
  Threads::Threads)
# PipeWire's headers are C: their compound literals and designated
# initialisers stay in the streams' files, not batched with the others.
set_source_files_properties(${QMW_PORTAL_DIR}/streams.cpp ${QMW_PORTAL_DIR}/stream_params.cpp
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
set_target_properties(qmwportal PROPERTIES UNITY_BUILD ${QM_UNITY} UNITY_BUILD_BATCH_SIZE 4)

# The portal's code that needs no desktop: the token store, the pixel
# copies, the frames between the threads.
# The streams against a private PipeWire daemon and GStreamer's producer,
# skipped where those cannot run.
add_executable(qmwportaltests ${CMAKE_SOURCE_DIR}/tests/wayland/unit/portal_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/wayland/unit/portal_streams_test.cpp)
target_link_libraries(qmwportaltests PRIVATE qmwportal GTest::gtest GTest::gtest_main
  nlohmann_json::nlohmann_json)
gtest_discover_tests(qmwportaltests DISCOVERY_TIMEOUT 60)
