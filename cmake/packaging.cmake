# What `make install` and `make package` install, and the Debian package's
# metadata. Included from the top CMakeLists.txt after the targets.
#
#   PREFIX/bin/kestrel                       stripped in the package
#   PREFIX/share/man/man1/kestrel.1.gz
#   PREFIX/share/doc/kestrel/                README.md, LICENSE, copyright,
#                                            changelog.gz, examples/
#   /usr/share/lintian/overrides/kestrel     the package only
#
# The maintainer of the package is a cache variable:
#   cmake -DKESTREL_MAINTAINER="Your Name <you@example.org>" ...
#   make package MAINTAINER="Your Name <you@example.org>"
include(GNUInstallDirs)

set(KESTREL_MAINTAINER "Kestrel developers <developers@kestrel.invalid>"
    CACHE STRING "Maintainer field of the Debian package: Name <address>")

# Hardening of the release build, as Debian builds its packages: fortified
# string and memory functions and a read-only relocation table bound at
# start-up. Neither changes what a run writes.
if(NOT KESTREL_SANITIZE AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  target_compile_options(kestrel_core PRIVATE -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  target_compile_options(kestrel PRIVATE -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  target_link_options(kestrel PRIVATE LINKER:-z,relro LINKER:-z,now)
endif()

# The manual page and the changelog compressed as Debian wants them:
# gzip -9, without the file name and time, so that two builds give the
# same bytes.
find_program(KESTREL_GZIP gzip REQUIRED)
set(KESTREL_MAN_GZ ${CMAKE_BINARY_DIR}/kestrel.1.gz)
set(KESTREL_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${KESTREL_MAN_GZ}
  COMMAND ${KESTREL_GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/doc/kestrel.1 > ${KESTREL_MAN_GZ}
  DEPENDS ${CMAKE_SOURCE_DIR}/doc/kestrel.1 VERBATIM)
add_custom_command(OUTPUT ${KESTREL_CHANGELOG_GZ}
  COMMAND ${KESTREL_GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${KESTREL_CHANGELOG_GZ}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(kestrel_docs ALL DEPENDS ${KESTREL_MAN_GZ} ${KESTREL_CHANGELOG_GZ})

# The changelog's newest entry is the version being built.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog KESTREL_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT KESTREL_CHANGELOG_TOP MATCHES "^kestrel \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with \"${KESTREL_CHANGELOG_TOP}\"; "
    "its newest entry must be version ${PROJECT_VERSION}")
endif()

# The sample generator is a build tool and is not installed.
install(TARGETS kestrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package) also drops the compiler's notes, as
# Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kestrel\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")
install(FILES ${KESTREL_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md LICENSE packaging/copyright ${KESTREL_CHANGELOG_GZ}
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
# examples/kestrel.cfg keeps its CR LF line ends; the scripts are copied
# without execute bits, as examples are (`sh kestrel-node.sh ...`).
install(FILES
  examples/kestrel.cfg
  examples/kestrel-node.sh
  examples/kestrel.cron
  examples/kestrel-nightly@.service
  examples/kestrel-nightly@.timer
  examples/kestrel.logrotate
  examples/kestrel-serve@.service
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# The DOS side of kestrel --serve, CP437 with CR LF line ends.
install(FILES examples/dos/KESTREL.BAT
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/dos)
# lintian's overrides are for the package only, not for `make install`.
install(FILES packaging/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME kestrel
  COMPONENT debian EXCLUDE_FROM_ALL)

# `make package`: a Debian package of the same files under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "call and message statistics, graphs and callers lists for RemoteAccess BBSes")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Kestrel counts the calls and messages of a RemoteAccess/FrontDoor bulletin
board, on one node or several, into a 45-day history. It writes
calls-per-day and messages-per-day bar graphs and today's and yesterday's
callers lists as ANSI and plain CP437 bulletins, and passes the last caller
on to FrontDoor. It reads and writes those programs' files byte for byte,
so the files of a board's DOS days carry over unchanged.
.
The node scripts start it during and after every call; the documentation
directory holds an example kestrel.cfg, a node script, the nightly event as
a cron line and as a systemd service and timer, and a logrotate snippet.")
set(CPACK_PACKAGE_CONTACT "${KESTREL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KESTREL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# One package of everything `make install` installs, and lintian's overrides.
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/"
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")
# Files and directories root:root, 0644 and 0755, whatever the umask of the
# build.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The dependencies as dpkg-shlibdeps (package dpkg-dev) finds them in the
# binary; without it, the libraries the binary is linked with: none when
# the release build is linked statically (see the kestrel target).
find_program(KESTREL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KESTREL_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
elseif(NOT KESTREL_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang"
       AND CMAKE_BUILD_TYPE STREQUAL "Release")
  # Nothing to depend on.
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
include(CPack)
