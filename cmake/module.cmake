# The module: every .cpp of its folders goes into one shared library,
# zor_public.arx, which the console host loads and the tests link.
set(ZAPI_MODULE_DIRS toolkit toolkit/controls frame layers text library piping wiring drawings commands resources)
set(_zapi_module_src)
foreach(_d ${ZAPI_MODULE_DIRS})
  file(GLOB _s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${_d}/*.cpp)
  list(APPEND _zapi_module_src ${_s})
endforeach()
if(NOT _zapi_module_src)
  set(_zapi_module_src ${CMAKE_BINARY_DIR}/zor_public_empty.cpp)
  file(WRITE ${_zapi_module_src} "")
endif()
add_library(zor_public SHARED ${_zapi_module_src})
set_target_properties(zor_public PROPERTIES PREFIX "" SUFFIX ".arx")
target_link_libraries(zor_public PUBLIC zutility zpipe zkernel zhost zmfc zdbf zwin zimage)
# The drawing lock keeps a salted SHA-256 of its password (libcrypto).
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
target_link_libraries(zor_public PRIVATE OpenSSL::Crypto)
