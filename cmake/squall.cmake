# Project-wide build helpers. Every library of the game is declared with squall_module so that
# warnings-as-errors and the sanitizers apply to the project's own code and nothing else.

add_library(squall_options INTERFACE)
target_compile_options(squall_options INTERFACE -Wall -Wextra -Wpedantic -Werror
                       -Wno-missing-field-initializers)
target_include_directories(squall_options INTERFACE ${PROJECT_SOURCE_DIR})
# Where the game finds its scenes and assets: the checkout, or in the browser build the web
# asset root its page preloads them under.
if(EMSCRIPTEN)
  set(squall_data_root /game)
else()
  set(squall_data_root ${PROJECT_SOURCE_DIR})
endif()
target_compile_definitions(squall_options INTERFACE GLM_FORCE_RADIANS GLM_ENABLE_EXPERIMENTAL
                           SQUALL_SOURCE_DIR="${squall_data_root}")
if(SQUALL_SANITIZE)
  target_compile_options(squall_options INTERFACE -fsanitize=address,undefined
                         -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(squall_options INTERFACE -fsanitize=address,undefined)
  # Tests that play whole matches play shorter ones when every frame costs this much more.
  target_compile_definitions(squall_options INTERFACE SQUALL_SANITIZED)
endif()
# Fuzzing: the project's code carries libFuzzer's coverage hooks and the sanitizers that turn a
# silent fault into a finding; tests/fuzz links the fuzzer itself.
if(SQUALL_FUZZ)
  target_compile_options(squall_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                         -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(squall_options INTERFACE -fsanitize=address,undefined)
endif()

# squall_module(NAME [SOURCES ...] [DEPS ...]): a static library built from the listed sources
# (default: every .cpp of the calling folder), linked to DEPS.
function(squall_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT M_SOURCES)
    file(GLOB M_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} STATIC ${M_SOURCES})
  target_link_libraries(${name} PUBLIC squall_options ${M_DEPS})
  set_property(GLOBAL APPEND PROPERTY squall_libraries ${name})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/no_cycles.cmake)

# squall_test(NAME [SOURCES ...] DEPS ...): one GoogleTest binary, registered with CTest.
function(squall_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT T_SOURCES)
    file(GLOB T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE squall_options ${T_DEPS} GTest::gmock GTest::gtest_main)
  # Parameterised cases are named by their suffix; the values would print as byte dumps.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                       PROPERTIES ENVIRONMENT "SQUALL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
