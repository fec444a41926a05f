# The portal and its PipeWire streams: target qmwportal.
add_library(qmwportal STATIC
  ${CMAKE_CURRENT_LIST_DIR}/casting.cpp)
target_include_directories(qmwportal PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(qmwportal PUBLIC PkgConfig::QMWL_libpipewire_0_3 PkgConfig::QMWL_libsystemd
  Threads::Threads)
