# After CPack has made the Debian package: adds the control fields its
# generator has no variable for (Name, Author), which the package manager on
# the device and the settings pane's header read.
find_program(DPKG_DEB dpkg-deb REQUIRED)
foreach(package ${CPACK_PACKAGE_FILES})
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  get_filename_component(folder ${package} DIRECTORY)
  set(tree ${folder}/control-fields)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND ${DPKG_DEB} -R ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(READ ${tree}/DEBIAN/control control)
  string(REGEX REPLACE "\n+$" "" control "${control}")
  file(WRITE ${tree}/DEBIAN/control
    "${control}\nName: ${CPACK_VELMORA_DISPLAY_NAME}\nAuthor: ${CPACK_VELMORA_AUTHOR}\n")
  execute_process(COMMAND ${DPKG_DEB} --root-owner-group -Zgzip -b ${tree} ${package}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
