# squall_check_no_cycles(): fails the configure step when the game's libraries (every squall_*
# target) depend on each other in a cycle through their link libraries. Each library builds on
# the ones below it only: the match core raises events and knows neither the actors nor the HUD.

# Walks the squall_* link libraries of `target` depth first; `path` is the chain that led here.
function(_squall_visit target path)
  if(target IN_LIST path)
    list(APPEND path ${target})
    list(JOIN path " -> " chain)
    message(FATAL_ERROR "The game's libraries link in a cycle: ${chain}")
  endif()
  get_property(done GLOBAL PROPERTY _squall_acyclic)
  if(target IN_LIST done)
    return()
  endif()
  list(APPEND path ${target})
  get_target_property(links ${target} LINK_LIBRARIES)
  if(links)
    foreach(link IN LISTS links)
      if(TARGET ${link} AND link MATCHES "^squall_")
        _squall_visit(${link} "${path}")
      endif()
    endforeach()
  endif()
  set_property(GLOBAL APPEND PROPERTY _squall_acyclic ${target})
endfunction()

function(squall_check_no_cycles)
  get_property(libraries GLOBAL PROPERTY squall_libraries)
  foreach(library IN LISTS libraries)
    _squall_visit(${library} "")
  endforeach()
endfunction()
