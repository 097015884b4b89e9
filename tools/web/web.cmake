# The browser build of the player: pinstring.js + pinstring.wasm + pinstring.data (the content)
# and the page (index.html) beside them. Included by CMakeLists.txt when building with emscripten.
set(WEB_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tools/web)
set_target_properties(pinstring PROPERTIES SUFFIX ".js")

# A response file: CMake's Makefiles would mangle the "$" in the names.
file(WRITE ${CMAKE_BINARY_DIR}/web_link.rsp
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall\n")

target_link_options(pinstring PRIVATE
  "@${CMAKE_BINARY_DIR}/web_link.rsp"
  -sENVIRONMENT=web,node
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sTOTAL_STACK=5242880
  # Main's return ends a headless run under node with its exit code.
  -sEXIT_RUNTIME=1
  -sFETCH=1
  -sFETCH_SUPPORT_INDEXEDDB=0
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  -lnodefs.js
  "-sEXPORTED_RUNTIME_METHODS=[FS,callMain]"
  --pre-js ${WEB_DIR}/pre.js
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/content@/content"
  "SHELL:--exclude-file *.md")
set_property(TARGET pinstring APPEND PROPERTY LINK_DEPENDS ${WEB_DIR}/pre.js)

# Relinked (and the data repacked) when the content changes.
file(GLOB_RECURSE WEB_CONTENT CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/content/*)
set_property(TARGET pinstring APPEND PROPERTY LINK_DEPENDS ${WEB_CONTENT})

add_custom_command(TARGET pinstring POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WEB_DIR}/index.html ${CMAKE_BINARY_DIR}/index.html
  VERBATIM)

# The browser build compiles slower than the native one: the standard headers every library
# includes are compiled once per library.
foreach(lib pinstring_engine pinstring_game pinstring_app)
  target_precompile_headers(${lib} PRIVATE <algorithm> <functional> <map> <memory> <string>
    <string_view> <vector> <nlohmann/json.hpp>)
endforeach()
