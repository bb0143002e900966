# Unity builds: each library and test binary compiles its sources in batches, one compiler run per
# batch, so the headers every file reads (the JSON library, GLM, GoogleTest, the standard
# library) are parsed and their templates compiled once per batch instead of once per file. This
# more than halves the time of a whole build. -DSQUALL_UNITY=OFF compiles every file alone again,
# which also shows a file that builds only thanks to an include of the file before it.
option(SQUALL_UNITY "Compile each target's sources in batches (unity build)" ON)
set(SQUALL_UNITY_BATCH 8 CACHE STRING "Source files per unity batch")

# squall_unity(TARGET): TARGET compiles in batches when SQUALL_UNITY is on.
function(squall_unity target)
  if(SQUALL_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                                               UNITY_BUILD_BATCH_SIZE ${SQUALL_UNITY_BATCH})
  endif()
endfunction()

# squall_compile_alone(TARGET FILES...): FILES of TARGET (relative to its folder) stay out of the
# batches. Nothing when this build has no TARGET (the browser build has no tests and no service).
function(squall_compile_alone target)
  if(NOT TARGET ${target})
    return()
  endif()
  get_target_property(dir ${target} SOURCE_DIR)
  set(files)
  foreach(f ${ARGN})
    list(APPEND files ${dir}/${f})
  endforeach()
  set_source_files_properties(${files} DIRECTORY ${dir} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# The files that can't share a batch, and why, called once from the top after every folder is
# added. A new clash shows as a redefinition, an ambiguous name or GCC's -Wsubobject-linkage in a
# Unity/unity_N_cxx.cxx file: rename the file's own helper or add the file here.
function(squall_unity_exceptions)
  if(NOT SQUALL_UNITY)
    return()
  endif()
  # A class of the file's header keeps members of types from the file's anonymous namespace; GCC
  # takes a batched file for a header and reports that as an ODR hazard, which it is not here.
  squall_compile_alone(squall_physics collision_world.cpp)
  squall_compile_alone(squall_render renderer.cpp)
  squall_compile_alone(squall_web http_transfer.cpp leaderboard_client.cpp)
  squall_compile_alone(squall_adkit house_ad_source.cpp)
  squall_compile_alone(squall_board_lib board_server.cpp)
  # File-local names that another file of the same target also defines.
  squall_compile_alone(squall_board_lib sqlite_score_store.cpp)  # the statements of both stores
  squall_compile_alone(squall_app_lib options.cpp)  # its Text(...) setter and the Text component
  squall_compile_alone(squall_actors_view_test sway_scene_test.cpp)  # Signed()
  squall_compile_alone(squall_render_test renderer_test.cpp)  # kSize
  squall_compile_alone(squall_board_tests board_server_test.cpp board_sqlite_test.cpp)  # kScores, kCode
endfunction()
