# The browser build defines this target itself (cmake/web.cmake).
set(SQLite3_FOUND TRUE)
