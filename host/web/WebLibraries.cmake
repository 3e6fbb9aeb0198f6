# The libraries of the browser build: built by scripts/web.sh from Debian's source packages into
# REEF_WEB_DEPS (lib/, include/), and offered under the target names the desktop build gets from
# pkg-config, so engine/ and Classes/ build unchanged. Linked by full path: a bare -lSDL2_mixer
# would ask emscripten for its own (absent) port.
set(REEF_WEB_DEPS "" CACHE PATH "Prefix holding the web build's libraries (scripts/web.sh builds it)")
if(NOT REEF_WEB_DEPS OR NOT EXISTS "${REEF_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "REEF_WEB_DEPS must name the libraries built by scripts/web.sh (no libSDL2.a in '${REEF_WEB_DEPS}')")
endif()

function(reef_web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(lib ${ARGN})
    list(APPEND libs "${REEF_WEB_DEPS}/lib/${lib}")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}")
  target_include_directories(${name} SYSTEM INTERFACE "${REEF_WEB_DEPS}/include")
endfunction()

reef_web_library(PkgConfig::TINYXML2 libtinyxml2.a)
reef_web_library(PkgConfig::JANSSON libjansson.a)
reef_web_library(PkgConfig::SQLITE3 libsqlite3.a)
reef_web_library(PkgConfig::SDL2 libSDL2_mixer.a libSDL2_image.a libSDL2.a)
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE "${REEF_WEB_DEPS}/include/SDL2")
set(SDL2_FOUND TRUE)
set(RAPIDJSON_INCLUDE_DIRS "${REEF_WEB_DEPS}/include")
# One thread: the loaders step on the main loop instead.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
set(REEF_JNI_STANDIN ON CACHE BOOL "" FORCE)
# The driver's script errors are C++ exceptions; reef.run turns them into JavaScript errors.
# WebAssembly's own exception handling (browsers since 2022): a call that may throw costs nothing
# until it does, where emscripten's JavaScript exceptions route every such call through
# JavaScript (the game and the editor's bot run over twice as fast).
set(REEF_WEB_EXCEPTIONS -fwasm-exceptions)
add_compile_options(${REEF_WEB_EXCEPTIONS})
