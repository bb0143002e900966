# The browser build defines this target itself (cmake/web.cmake).
set(nlohmann_json_FOUND TRUE)
