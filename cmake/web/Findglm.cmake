# The browser build defines this target itself (cmake/web.cmake).
set(glm_FOUND TRUE)
