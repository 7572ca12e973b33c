# The install layout (GNUInstallDirs), the files made for it at build time,
# and the Debian package (cpack). Included after the targets are defined.
include(GNUInstallDirs)

set(KORIMBE_DEFAULTS_DIR ${CMAKE_INSTALL_FULL_DATADIR}/korimbe)
set(KORIMBE_MAINTAINER "Korimbe developers <korimbe@example.org>")
set(KORIMBE_ICON_SIZES 16 24 32 48 64 128 256)

# Where a copy that is not portable finds the installed defaults when they
# are not at <bin>/../share/korimbe.
target_compile_definitions(korimbe_settings PRIVATE KORIMBE_DATADIR="${CMAKE_INSTALL_FULL_DATADIR}")
if(TARGET korimbe_ui)
  target_compile_definitions(korimbe_ui PRIVATE KORIMBE_VERSION="${PROJECT_VERSION}")
endif()

set(data ${CMAKE_SOURCE_DIR}/data)
set(made ${CMAKE_BINARY_DIR}/install-files)

# Man pages, and the package's changelog, compressed as Debian wants them
# (no name or time stamp in the gzip header, so builds are reproducible).
set(compressed)
foreach(page korimbe.1 korimbe-cli.1)
  configure_file(${data}/man/${page}.in ${made}/man/${page} @ONLY)
  list(APPEND compressed man/${page})
endforeach()
configure_file(${data}/debian/changelog.in ${made}/doc/changelog @ONLY)
list(APPEND compressed doc/changelog)
set(compressed_outputs)
foreach(file ${compressed})
  add_custom_command(OUTPUT ${made}/${file}.gz
                     COMMAND gzip -9nkf ${made}/${file}
                     DEPENDS ${made}/${file} VERBATIM)
  list(APPEND compressed_outputs ${made}/${file}.gz)
endforeach()

# The icons in the theme's sizes, drawn from the one SVG.
find_program(RSVG_CONVERT rsvg-convert)
set(icon_outputs)
if(NOT TARGET korimbe)
  # The command line alone (no window built) has no icons to draw.
elseif(RSVG_CONVERT)
  foreach(size ${KORIMBE_ICON_SIZES})
    set(png ${made}/icons/${size}x${size}/korimbe.png)
    add_custom_command(OUTPUT ${png}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${made}/icons/${size}x${size}
                       COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${data}/icons/korimbe.svg
                       DEPENDS ${data}/icons/korimbe.svg VERBATIM)
    list(APPEND icon_outputs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT window)
  endforeach()
else()
  message(WARNING "rsvg-convert (Debian package librsvg2-bin) not found: only the scalable icon is installed")
endif()
add_custom_target(korimbe_install_files ALL DEPENDS ${compressed_outputs} ${icon_outputs})

# Two packages: korimbe-cli (component cli: the command line, the default
# settings it starts from, no desktop needed) and korimbe (component window:
# the window program and its desktop files, depending on korimbe-cli).
install(FILES ${data}/korim1.ini ${data}/korim2.ini ${data}/korim3.ini
        DESTINATION ${CMAKE_INSTALL_DATADIR}/korimbe COMPONENT cli)
set(korimbe_components cli)
set(korimbe_programs korimbe-cli:cli)
if(TARGET korimbe)
  list(APPEND korimbe_components window)
  list(APPEND korimbe_programs korimbe:window)
  install(FILES ${data}/desktop/korimbe.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT window)
  install(FILES ${data}/desktop/org.korimbe.korimbe.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
          COMPONENT window)
  install(FILES ${data}/icons/korimbe.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          COMPONENT window)
endif()
foreach(program_component ${korimbe_programs})
  string(REPLACE ":" ";" program_component ${program_component})
  list(GET program_component 0 program)
  list(GET program_component 1 component)
  install(FILES ${data}/completion/${program}.bash RENAME ${program}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT ${component})
  install(FILES ${made}/man/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
  # Every package has its own copyright and changelog, those of the one source.
  install(FILES ${data}/debian/copyright ${made}/doc/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${program} COMPONENT ${component})
endforeach()
# One zsh completion for both programs, with the command line that both packages have.
install(FILES ${data}/completion/_korimbe DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions COMPONENT cli)
# A stripped install drops the compiler's notes too, as Debian's own strip does.
install(CODE "set(KORIMBE_OBJCOPY \"${CMAKE_OBJCOPY}\")" ALL_COMPONENTS)
install(CODE [[
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program korimbe korimbe-cli)
      set(file "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/${program}")
      if(EXISTS "${file}")
        execute_process(COMMAND "${KORIMBE_OBJCOPY}" --remove-section=.comment --remove-section=.note "${file}"
                        COMMAND_ERROR_IS_FATAL ANY)
      endif()
    endforeach()
  endif()
]] ALL_COMPONENTS)

# The Debian packages korimbe_<version>_<arch>.deb and
# korimbe-cli_<version>_<arch>.deb, their dependencies found by
# dpkg-shlibdeps. scripts/package configures a tree for the prefix /usr.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korimbe)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KORIMBE_MAINTAINER})
# Each package's description starts with a synopsis of its own, so no
# common one is put before them.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${korimbe_components})
set(CPACK_COMPONENT_WINDOW_DEPENDS cli)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(KORIMBE_DESCRIPTION
    "Korimbe turns plain-text files into HTML 4.01 Transitional pages, many at a\n"
    "time, with named settings: a style sheet built from a font, colours and\n"
    "layout, or plain pages marked with line breaks, paragraphs or divisions.\n"
    "Sources are read as Shift_JIS (code page 932), as UTF-8, or chosen per\n"
    "file, and pages are written in Shift_JIS or UTF-8.\n")
string(JOIN "" KORIMBE_DESCRIPTION ${KORIMBE_DESCRIPTION})
set(CPACK_DEBIAN_CLI_PACKAGE_NAME korimbe-cli)
set(CPACK_DEBIAN_CLI_DESCRIPTION
    "batch converter from plain text to HTML pages (command line)\n${KORIMBE_DESCRIPTION}"
    "This package holds the command line korimbe-cli, which converts files and\n"
    "manages the settings from scripts and needs no desktop, and the default\n"
    "settings. The window program is in the package korimbe.")
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME korimbe)
set(CPACK_DEBIAN_WINDOW_DESCRIPTION
    "batch converter from plain text to HTML pages\n${KORIMBE_DESCRIPTION}"
    "This package holds the window program, its menu entry and icons. The\n"
    "command line is in the package korimbe-cli.")
string(JOIN "" CPACK_DEBIAN_CLI_DESCRIPTION ${CPACK_DEBIAN_CLI_DESCRIPTION})
string(JOIN "" CPACK_DEBIAN_WINDOW_DESCRIPTION ${CPACK_DEBIAN_WINDOW_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts the installed settings name (IPAPGothic, IPAPMincho): the window
# shows them; pages made on a server are mostly read elsewhere.
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-ipafont-gothic, fonts-ipafont-mincho")
set(CPACK_DEBIAN_CLI_PACKAGE_SUGGESTS "fonts-ipafont-gothic, fonts-ipafont-mincho")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
