# The browser build defines this target itself (cmake/web.cmake).
set(SDL2_FOUND TRUE)
