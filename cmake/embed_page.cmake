# Writes OUT: the page's style sheet (STYLE) and script (SCRIPT) as C++
# strings, and the SHA-256 digest of the script, which the page's
# Content-Security-Policy names so that no other script can run in it.
# Run as cmake -DOUT=... -DSTYLE=... -DSCRIPT=... -P embed_page.cmake.
file(READ "${STYLE}" style)
file(READ "${SCRIPT}" script)
foreach(part style script)
  if("${${part}}" MATCHES "\\)kitpage\"")
    message(FATAL_ERROR "${part} holds the end of the string it is written in")
  endif()
endforeach()
string(SHA256 digest "${script}")
file(WRITE "${OUT}" "// Made by cmake/embed_page.cmake from world_page.css and world_page.js.\n"
  "#include \"world_page_assets.h\"\n\n"
  "extern const char kWorldPageStyle[] = R\"kitpage(${style})kitpage\";\n"
  "extern const char kWorldPageScript[] = R\"kitpage(${script})kitpage\";\n"
  "extern const char kWorldPageScriptSha256[] = \"${digest}\";\n")
