// The page's style sheet and script, built into the program from
// world_page.css and world_page.js, and the script's SHA-256 digest in
// hexadecimal, which the page's Content-Security-Policy names.
#pragma once

extern const char kWorldPageStyle[];
extern const char kWorldPageScript[];
extern const char kWorldPageScriptSha256[];
