# A source install leaves nothing behind once removed: before anything is copied, the install
# notes which of the folders it writes to (and of their parents) do not exist yet, in
# install_folders.txt of the build tree; `cmake -P uninstall.cmake` in the build tree then removes
# the files of install_manifest.txt and those folders, deepest first, when they are empty. Folders
# that were there before the install stay. Every install destination must be listed here; the
# install test fails when one is missing.
set(install_folders
    ${CMAKE_INSTALL_BINDIR}
    ${CMAKE_INSTALL_LIBEXECDIR}/tincturo
    ${CMAKE_INSTALL_DATADIR}/applications
    ${CMAKE_INSTALL_DATADIR}/metainfo
    ${CMAKE_INSTALL_MANDIR}/man1
    ${CMAKE_INSTALL_DATADIR}/doc/tincturo
    ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${TINCTURO_ICON_THEME_SIZES})
  list(APPEND install_folders ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

install(CODE "
  set(record \"${PROJECT_BINARY_DIR}/install_folders.txt\")
  foreach(folder ${install_folders})
    set(path \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${folder}\")
    while(NOT IS_DIRECTORY \"\${path}\")
      file(APPEND \"\${record}\" \"\${path}\\n\")
      get_filename_component(path \"\${path}\" DIRECTORY)
    endwhile()
  endforeach()
")

configure_file(${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake.in ${PROJECT_BINARY_DIR}/uninstall.cmake
               @ONLY)
