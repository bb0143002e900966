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
# squall_keep_libraries_loaded(TARGET): in the sanitizer build, TARGET never unloads a library, so
# the leak check at exit can still name the system libraries that leak by design
# (tests/support/keep_libraries_loaded.cpp). Nothing in other builds.
if(SQUALL_SANITIZE)
  add_library(squall_keep_libraries_loaded OBJECT
              ${PROJECT_SOURCE_DIR}/tests/support/keep_libraries_loaded.cpp)
endif()
function(squall_keep_libraries_loaded target)
  if(SQUALL_SANITIZE)
    target_link_libraries(${target} PRIVATE squall_keep_libraries_loaded)
    # Libraries loaded later (the GL driver) must find it in the executable.
    target_link_options(${target} PRIVATE -Wl,--export-dynamic-symbol=dlclose)
  endif()
endfunction()
# GCC 12 at -O3 reports overlapping copies inside libstdc++'s `"text" + std::string` that cannot
# happen (its bug 105651), which stops the Release (benchmark) build; the other builds keep it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(squall_options INTERFACE $<$<CONFIG:Release>:-Wno-restrict>)
endif()
# Fuzzing: the project's code carries libFuzzer's coverage hooks and the sanitizers that turn a
# silent fault into a finding; tests/fuzz links the fuzzer itself.
if(SQUALL_FUZZ)
  target_compile_options(squall_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                         -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(squall_options INTERFACE -fsanitize=address,undefined)
endif()

# Precompiled headers, with clang (the sanitizer and fuzz builds). The JSON library (reached through
# the data headers), GLM and, in the tests, GoogleTest and GoogleMock are most of what a translation
# unit compiles; each set is built once per build tree and reused. GCC 12 is left without them: it
# loses the system-header status of libstdc++ code read from a precompiled header and then reports
# that code's own string handling as faults.
# The browser build goes without them too: it is built once and then incrementally.
set(squall_pch_headers <algorithm> <functional> <memory> <optional> <string> <string_view>
    <unordered_map> <vector> <glm/glm.hpp> <nlohmann/json.hpp>)
set(squall_test_pch_headers ${squall_pch_headers} <gtest/gtest.h> <gmock/gmock.h>)
set(SQUALL_PCH OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT EMSCRIPTEN)
  set(SQUALL_PCH ON)
  add_library(squall_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
  target_link_libraries(squall_pch PRIVATE squall_options nlohmann_json::nlohmann_json glm::glm)
  target_precompile_headers(squall_pch PRIVATE ${squall_pch_headers})
endif()

# Under the sanitizers a frame of a match costs some twenty times what it does in the normal build,
# most of it in GLM's small functions, which -O0 leaves as calls with checked copies. The
# libraries a match runs through every frame compile at -O1 there, which makes a whole match
# several times faster; everything else stays at -O0, which compiles about twice as fast.
set(squall_sanitized_hot_modules squall_scene squall_physics squall_ui squall_fx squall_fx_scene
    squall_core squall_actors_view squall_actors)
if(SQUALL_SANITIZE AND SQUALL_PCH)
  add_library(squall_pch_hot STATIC ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
  target_compile_options(squall_pch_hot PRIVATE -O1)
  target_link_libraries(squall_pch_hot PRIVATE squall_options nlohmann_json::nlohmann_json glm::glm)
  target_precompile_headers(squall_pch_hot PRIVATE ${squall_pch_headers})
endif()

# squall_reuse_pch(TARGET SET): TARGET compiles with the prebuilt set (squall_pch or squall_test_pch).
function(squall_reuse_pch target set)
  if(SQUALL_PCH)
    target_precompile_headers(${target} REUSE_FROM ${set})
  endif()
endfunction()

# squall_own_pch(TARGET HEADERS...): TARGET builds a set of its own (for headers only it uses).
function(squall_own_pch target)
  if(SQUALL_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# The tests' set, made only where GoogleTest is found.
function(squall_test_pch)
  if(SQUALL_PCH)
    add_library(squall_test_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
    target_link_libraries(squall_test_pch PRIVATE squall_options nlohmann_json::nlohmann_json
                          glm::glm GTest::gmock)
    target_precompile_headers(squall_test_pch PRIVATE ${squall_test_pch_headers})
  endif()
endfunction()

# squall_module(NAME [SOURCES ...] [DEPS ...] [PCH HEADERS ...]): PCH gives the module a set of
# its own, the shared set plus HEADERS.: a static library built from the listed sources
# (default: every .cpp of the calling folder), linked to DEPS.
function(squall_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;PCH" ${ARGN})
  if(NOT M_SOURCES)
    file(GLOB M_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} STATIC ${M_SOURCES})
  target_link_libraries(${name} PUBLIC squall_options ${M_DEPS})
  set(pch squall_pch)
  if(SQUALL_SANITIZE AND name IN_LIST squall_sanitized_hot_modules)
    target_compile_options(${name} PRIVATE -O1)
    set(pch squall_pch_hot)
  endif()
  if(M_PCH)
    squall_own_pch(${name} ${squall_pch_headers} ${M_PCH})
  else()
    squall_reuse_pch(${name} ${pch})
  endif()
  squall_unity(${name})
  set_property(GLOBAL APPEND PROPERTY squall_libraries ${name})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/no_cycles.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/unity.cmake)

# squall_test_code(TARGET): TARGET is test code. In the normal build (GCC) it compiles at -O1
# instead of -O2: the code under test keeps -O2, and GoogleTest's expanded assertions, which
# nothing runs hot, compile a quarter faster. -O1 still runs GCC's flow checks
# (maybe-uninitialized and the like).
function(squall_test_code target)
  target_compile_options(${target} PRIVATE
                         $<$<AND:$<CONFIG:RelWithDebInfo>,$<CXX_COMPILER_ID:GNU>>:-O1>)
endfunction()

# squall_test(NAME [SOURCES ...] DEPS ... [COST N]): one GoogleTest binary, registered with
# CTest. COST marks a binary whose cases run long (whole matches, the game's own process): ctest
# starts the dearest first, so a fresh build folder, with no timings of its own yet, does not end
# waiting on one long case started last.
function(squall_test name)
  cmake_parse_arguments(T "" "COST" "SOURCES;DEPS" ${ARGN})
  if(NOT T_SOURCES)
    file(GLOB T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE squall_options ${T_DEPS} GTest::gmock GTest::gtest_main)
  squall_keep_libraries_loaded(${name})
  squall_reuse_pch(${name} squall_test_pch)
  squall_unity(${name})
  squall_test_code(${name})
  # Parameterised cases are named by their suffix; the values would print as byte dumps.
  set(cost)
  if(T_COST)
    set(cost COST ${T_COST})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                       PROPERTIES ENVIRONMENT "SQUALL_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${cost})
endfunction()
