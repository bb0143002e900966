# The browser build defines this target itself (cmake/web.cmake).
set(Freetype_FOUND TRUE)
