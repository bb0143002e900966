# The browser build defines this target itself (cmake/web.cmake).
set(Threads_FOUND TRUE)
