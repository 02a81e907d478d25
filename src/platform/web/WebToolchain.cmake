# What the browser build needs in place of the host's packages. Included by the top-level
# CMakeLists when the compiler is emscripten's.

# Debian's nlohmann package names /usr/include as its include folder, which would put the host's
# C library headers in front of emscripten's; only the nlohmann folder is exposed.
find_path(TARVELLE_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(TARVELLE_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${TARVELLE_HOST_HEADERS})
if(NOT EXISTS ${TARVELLE_HOST_HEADERS}/nlohmann)
  file(CREATE_LINK ${TARVELLE_NLOHMANN_INCLUDE}/nlohmann ${TARVELLE_HOST_HEADERS}/nlohmann SYMBOLIC)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${TARVELLE_HOST_HEADERS})

# The browser build runs on one thread; nothing links a thread library.
add_library(Threads::Threads INTERFACE IMPORTED)

# emscripten turns exceptions off by default (a throw would abort); the game's guarded places catch.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
