# zapi_library(name folder deps...): one shared library from every .cpp in a folder.
function(zapi_library name)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _src)
    # A folder whose sources have not been written yet still yields its
    # library, so that everything above it links.
    set(_src ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${_src} "")
  endif()
  add_library(${name} SHARED ${_src})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# zapi_test(name deps...): one GoogleTest executable from every .cpp in the
# current test folder, registered with ctest test by test.
function(zapi_test name)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  # Some libraries a test names are used only through what they register
  # when they load (the dialog bridge): an optimised build references none
  # of their symbols, and a linker that drops unreferenced libraries would
  # leave them out and the test without them.
  target_link_options(${name} PRIVATE "LINKER:--no-as-needed")
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ZAPI_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             ZAPI_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
