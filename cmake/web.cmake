# The browser build (emcmake): the libraries come from third_party/ and the header-only Debian
# packages are read from the host, so the game's CMake files find the same targets as on the
# desktop. Only what the game needs is built: no tests, no service.
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/web)
set(SQUALL_TESTS OFF CACHE BOOL "" FORCE)
# Its compiler already wants coroutines in their standard place, its library still has them in
# the pre-standard one (platform/scene/routine.h takes either).
target_compile_options(squall_options INTERFACE -Wno-deprecated-experimental-coroutine)

# Host headers of header-only libraries, without the rest of the host's include folder.
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
foreach(dir nlohmann glm stb)
  if(NOT EXISTS ${host_headers}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${host_headers}/${dir} SYMBOLIC)
  endif()
endforeach()
foreach(target nlohmann_json::nlohmann_json glm::glm)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${host_headers})
endforeach()
# Debian builds stb's image reader and writer into a library; here they are compiled once.
file(WRITE ${CMAKE_BINARY_DIR}/stb_image.c "#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n"
     "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n")
add_library(stb_image STATIC ${CMAKE_BINARY_DIR}/stb_image.c)
target_include_directories(stb_image PUBLIC ${host_headers}/stb)
target_compile_options(stb_image PRIVATE -w)
add_library(PkgConfig::STB ALIAS stb_image)
# WebGL 2 is OpenGL ES 3.0; it has to be asked for at link time.
add_library(PkgConfig::GLES INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::GLES PROPERTIES
  INTERFACE_LINK_OPTIONS "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2;-sFULL_ES3=1")
# No worker threads in the page: std::thread's users have a frame-thread path instead.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

add_subdirectory(${PROJECT_SOURCE_DIR}/third_party ${CMAKE_BINARY_DIR}/third_party)
