# What a Windows executable carries besides its code: an icon drawn from the
# one SVG, its version, and a manifest (UTF-8 code page, long paths, no
# elevation; the window's also the common controls and the scale of each
# monitor). Included after the targets are defined, for a Windows build.
set(made ${CMAKE_BINARY_DIR}/windows-files)
set(data ${CMAKE_SOURCE_DIR}/data)
enable_language(RC)

# 3.01 -> 3,1,0,0 and 3.1.0.0
math(EXPR KORIMBE_VERSION_MINOR_NUMBER "${PROJECT_VERSION_MINOR}")
set(KORIMBE_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${KORIMBE_VERSION_MINOR_NUMBER},0,0")
set(KORIMBE_VERSION_QUAD "${PROJECT_VERSION_MAJOR}.${KORIMBE_VERSION_MINOR_NUMBER}.0.0")

# The icon: the small sizes as bitmaps, 256 as PNG, as Windows draws them.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ICOTOOL icotool REQUIRED)
set(pngs)
foreach(size 16 24 32 48 64 256)
  set(png ${made}/icon-${size}.png)
  add_custom_command(OUTPUT ${png}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${made}
                     COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${data}/icons/korimbe.svg
                     DEPENDS ${data}/icons/korimbe.svg VERBATIM)
  list(APPEND pngs ${png})
endforeach()
set(KORIMBE_ICO ${made}/korimbe.ico)
list(REMOVE_ITEM pngs ${made}/icon-256.png)
add_custom_command(OUTPUT ${KORIMBE_ICO}
                   COMMAND ${ICOTOOL} -c -o ${KORIMBE_ICO} ${pngs} --raw=${made}/icon-256.png
                   DEPENDS ${pngs} ${made}/icon-256.png VERBATIM)
add_custom_target(korimbe_windows_icon DEPENDS ${KORIMBE_ICO})

set(KORIMBE_MANIFEST ${made}/korimbe-cli.manifest)
configure_file(${data}/windows/korimbe-cli.manifest.in ${KORIMBE_MANIFEST} @ONLY)
set(rc ${made}/korimbe-cli.rc)
configure_file(${data}/windows/korimbe-cli.rc.in ${rc} @ONLY)
set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${KORIMBE_ICO};${KORIMBE_MANIFEST}")
target_sources(korimbe-cli PRIVATE ${rc})
add_dependencies(korimbe-cli korimbe_windows_icon)

# The window program's: version 6 of the common controls, per-monitor DPI
# (version 2), the UTF-8 code page, long paths, no elevation; icon 128 for
# its About box. The tests of the window's Windows backend carry the same,
# so that they run on the controls and the scale the program gets.
set(KORIMBE_WINDOW_MANIFEST ${made}/korimbe.manifest)
configure_file(${data}/windows/korimbe.manifest.in ${KORIMBE_WINDOW_MANIFEST} @ONLY)
set(KORIMBE_WINDOW_RC ${made}/korimbe.rc)
configure_file(${data}/windows/korimbe.rc.in ${KORIMBE_WINDOW_RC} @ONLY)
set_source_files_properties(${KORIMBE_WINDOW_RC} PROPERTIES OBJECT_DEPENDS
                                                            "${KORIMBE_ICO};${KORIMBE_WINDOW_MANIFEST}")
if(TARGET korimbe)
  # A window program: no console of its own.
  set_target_properties(korimbe PROPERTIES WIN32_EXECUTABLE ON)
  target_compile_definitions(korimbe_ui PRIVATE KORIMBE_VERSION="${PROJECT_VERSION}")
endif()
foreach(window_target korimbe win32_dialog_tests win32_platform_tests)
  if(TARGET ${window_target})
    target_sources(${window_target} PRIVATE ${KORIMBE_WINDOW_RC})
    add_dependencies(${window_target} korimbe_windows_icon)
  endif()
endforeach()
# The program that takes the window's pictures: the icon alone. With the
# manifest, Wine draws the captions and the sheet's tabs in a face that takes
# no Japanese from the face linked to it, so they would show as boxes.
if(TARGET korimbe-win32-screenshots)
  set(pictures_rc ${made}/korimbe-pictures.rc)
  file(CONFIGURE OUTPUT ${pictures_rc} CONTENT "128 ICON \"${KORIMBE_ICO}\"\n")
  set_source_files_properties(${pictures_rc} PROPERTIES OBJECT_DEPENDS ${KORIMBE_ICO})
  target_sources(korimbe-win32-screenshots PRIVATE ${pictures_rc})
  add_dependencies(korimbe-win32-screenshots korimbe_windows_icon)
endif()
