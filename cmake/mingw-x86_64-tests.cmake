# The 64-bit Windows test suite: the x86_64 toolchain with the posix thread
# model, whose std::mutex GoogleTest needs (the win32 model of g++ 12 has
# none). The kestrel.exe that the process tests start is the shipped one,
# built with cmake/mingw-x86_64.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-x86_64.cmake)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
