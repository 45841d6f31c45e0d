# kit_embed_page(OUT STYLE SCRIPT): writes OUT, the page's style sheet and
# script as C++ strings and the SHA-256 digest of the script, which the
# page's Content-Security-Policy names so that no other script can run in
# it. Runs when CMake configures; an edit of either file configures again.
function(kit_embed_page out style_file script_file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${style_file} ${script_file})
  file(READ "${style_file}" style)
  file(READ "${script_file}" script)
  foreach(part style script)
    if("${${part}}" MATCHES "\\)kitpage\"")
      message(FATAL_ERROR "${part} holds the end of the string it is written in")
    endif()
  endforeach()
  string(SHA256 digest "${script}")
  # Appended piece by piece, quoted: the texts hold ";", which a list would
  # take for its separator.
  set(content "// Made by cmake/embed_page.cmake from world_page.css and world_page.js.\n")
  string(APPEND content "#include \"world_page_assets.h\"\n\n")
  string(APPEND content "extern const char kWorldPageStyle[] = R\"kitpage(${style})kitpage\";\n")
  string(APPEND content "extern const char kWorldPageScript[] = R\"kitpage(${script})kitpage\";\n")
  string(APPEND content "extern const char kWorldPageScriptSha256[] = \"${digest}\";\n")
  # Written only when it changes, so that configuring again rebuilds nothing.
  set(old "")
  if(EXISTS "${out}")
    file(READ "${out}" old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE "${out}" "${content}")
  endif()
endfunction()
