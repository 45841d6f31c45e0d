# Installing the kit and its Debian package: the tools, their man pages
# (docs/<tool>.1, compressed as Debian has them), the documentation (the
# README, QUILLON.DOC, the copyright and the changelog) and the sample
# world, for a first migration.
include(GNUInstallDirs)

install(TARGETS ${KIT_TOOLS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# gzip -9n: the same bytes on every build, without a name or a time in them.
find_program(KIT_GZIP gzip)
set(kit_compressed)
function(kit_compress source target)
  add_custom_command(OUTPUT ${target}
    COMMAND ${KIT_GZIP} -9n -c ${source} > ${target}
    DEPENDS ${source})
  set(kit_compressed ${kit_compressed} ${target} PARENT_SCOPE)
endfunction()
set(kit_man_pages)
foreach(tool ${KIT_TOOLS})
  if(KIT_GZIP)
    kit_compress(${PROJECT_SOURCE_DIR}/docs/${tool}.1 ${CMAKE_BINARY_DIR}/docs/${tool}.1.gz)
    list(APPEND kit_man_pages ${CMAKE_BINARY_DIR}/docs/${tool}.1.gz)
  else()
    list(APPEND kit_man_pages ${PROJECT_SOURCE_DIR}/docs/${tool}.1)
  endif()
endforeach()
set(kit_changelog ${PROJECT_SOURCE_DIR}/docs/changelog)
if(KIT_GZIP)
  kit_compress(${kit_changelog} ${CMAKE_BINARY_DIR}/docs/changelog.gz)
  set(kit_changelog ${CMAKE_BINARY_DIR}/docs/changelog.gz)
endif()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/docs)
install(FILES ${kit_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# CMAKE_INSTALL_DOCDIR is share/doc/brax2keln.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/QUILLON.DOC
              ${PROJECT_SOURCE_DIR}/docs/copyright ${kit_changelog}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${KIT_SAMPLE_WORLD} DESTINATION ${CMAKE_INSTALL_DATADIR}/brax2keln/hollowmere)

# What `make` builds: the tools and what they are installed with.
add_custom_target(kit ALL DEPENDS ${kit_compressed})
add_dependencies(kit tools sample_world)
# Installing needs only that, not the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brax2keln)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "BRAX2 to KELN migration kit")
set(CPACK_PACKAGE_CONTACT "BRAX2 to KELN kit maintainers <maintainers@users.noreply.c-seed-58450e18.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tools that move BRAX2 game worlds to the KELN engine")
# CPack puts the summary in front as the package's one-line synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "quillon converts BRAX2 REF scripts into KELN KSC script sources, worldhop\n\
converts a BRAX2 world (WORLD.DAT, MAP.DAT) into a KELN world (KWORLD.DAT,\n\
KMAP.DAT) and reports on it, and itemdump writes the BRAX2 item file\n\
ITEMS.DAT as the text list B2ITEMS.TXT. All files are read and written in\n\
their DOS formats, byte for byte. brax2keln does all three in one step,\n\
checks the result and draws the converted world as one web page.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
# The C and C++ runtime libraries the tools link, as dpkg-shlibdeps finds
# them; without it, the versions of the Debian release the kit is built on.
find_program(KIT_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KIT_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1 (>= 3.0)")
endif()
include(CPack)

# Installs into a scratch DESTDIR (and, where dpkg-deb is at hand, unpacks
# the Debian package) and runs the installed tools.
add_test(NAME install_check
         COMMAND ${PROJECT_SOURCE_DIR}/tests/install_check.sh
                 ${CMAKE_BINARY_DIR} ${CMAKE_COMMAND} ${CMAKE_CPACK_COMMAND} ${KIT_TOOLS})
