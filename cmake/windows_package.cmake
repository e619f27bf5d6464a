# The Windows zip, kestrel-<version>-win32.zip or -win64.zip: kestrel.exe
# with the Windows sysop's readme.txt (ASCII; the full README stays in the
# source), the licence when there is one, an example kestrel.cfg and the
# node batch files, all text files with CR LF line ends. Built by
# `make windows` through CPack.

# A copy of a text file with CR LF line ends.
function(kestrel_crlf_copy source target)
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${target} "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

set(KESTREL_ZIP_TEXT ${CMAKE_BINARY_DIR}/zip-text)
kestrel_crlf_copy(${CMAKE_SOURCE_DIR}/examples/windows/readme.txt
                  ${KESTREL_ZIP_TEXT}/readme.txt)
set(KESTREL_ZIP_FILES ${KESTREL_ZIP_TEXT}/readme.txt)
foreach(licence LICENSE LICENSE.txt LICENSE.md COPYING)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${licence})
    kestrel_crlf_copy(${CMAKE_SOURCE_DIR}/${licence} ${KESTREL_ZIP_TEXT}/license.txt)
    list(APPEND KESTREL_ZIP_FILES ${KESTREL_ZIP_TEXT}/license.txt)
    break()
  endif()
endforeach()
foreach(example kestrel.cfg during.bat after.bat nightly.bat)
  kestrel_crlf_copy(${CMAKE_SOURCE_DIR}/examples/windows/${example}
                    ${KESTREL_ZIP_TEXT}/${example})
  list(APPEND KESTREL_ZIP_FILES ${KESTREL_ZIP_TEXT}/${example})
endforeach()

install(TARGETS kestrel RUNTIME DESTINATION .)
install(FILES ${KESTREL_ZIP_FILES} DESTINATION .)
# The DOS side of kestrel --serve for a board in a DOS emulator, as it
# stands (CP437, CR LF).
install(FILES ${CMAKE_SOURCE_DIR}/examples/dos/KESTREL.BAT DESTINATION dos)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(KESTREL_WINDOWS_BITS win64)
else()
  set(KESTREL_WINDOWS_BITS win32)
endif()
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kestrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME kestrel-${PROJECT_VERSION}-${KESTREL_WINDOWS_BITS})
# The files unpack into the directory the sysop chooses (C:\BBS\KST\).
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)
