# 32-bit x86 Linux on an x86-64 Debian machine: g++ -m32 (g++-multilib) with
# the :i386 libraries (dpkg --add-architecture i386; libncurses-dev:i386,
# libgtest-dev:i386, libcap-ng-dev:i386). The programs run on the build
# machine as they are, so the tests run too.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_CXX_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# Libraries found through pkg-config (libcap-ng) from the i386 folder.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig")
