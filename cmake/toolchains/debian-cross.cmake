# SPDX-License-Identifier: GPL-3.0-or-later
# A Debian 12 cross build for one foreign architecture, with the libraries of
# that architecture installed through multiarch (scripts/cross.sh installs
# them). The architecture's toolchain file sets, before including this one:
#
#   TRAMELO_CROSS_PROCESSOR  CMAKE_SYSTEM_PROCESSOR of the target
#   TRAMELO_CROSS_COMPILER   the GNU triplet of Debian's cross compiler
#                            (g++-<triplet>)
#   TRAMELO_CROSS_MULTIARCH  the multiarch folder of its libraries
#                            (/usr/lib/<multiarch>, /usr/include/<multiarch>)
#   TRAMELO_CROSS_QEMU       the qemu-user emulator that runs its programs
#   TRAMELO_DEBIAN_ARCHITECTURE  Debian's name of the architecture, which
#                            the package is built for (cmake/Packaging.cmake)
#   TRAMELO_CROSS_BIG_ENDIAN ON for a big-endian target (optional)
#
# Programs built here run under that emulator (CMAKE_CROSSCOMPILING_EMULATOR):
# CTest runs the tests through it, and the test scripts get the programs
# through wrappers that start it. qemu's default prefix "/" is right for
# them: their libraries, the dynamic loader included, are the multiarch ones
# under /usr/lib/<multiarch> and /lib.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${TRAMELO_CROSS_PROCESSOR})
set(CMAKE_C_COMPILER ${TRAMELO_CROSS_COMPILER}-gcc)
set(CMAKE_CXX_COMPILER ${TRAMELO_CROSS_COMPILER}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${TRAMELO_CROSS_MULTIARCH})

# The target's libraries and headers are the multiarch ones under /usr; the
# build's own programs (the compilers, gzip, python3, Qt's moc, uic and rcc)
# are the machine's.
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_PREFIX_PATH /usr/lib/${TRAMELO_CROSS_MULTIARCH}/cmake)

# pkg-config answers for the target: its .pc files, and the
# architecture-independent ones.
set(ENV{PKG_CONFIG_LIBDIR}
    "/usr/lib/${TRAMELO_CROSS_MULTIARCH}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Qt: the target's libraries from /usr/lib/<multiarch>/cmake/Qt6, its host
# tools (moc, uic, rcc) from the machine's own Qt.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

find_program(TRAMELO_CROSS_QEMU_PATH ${TRAMELO_CROSS_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TRAMELO_CROSS_QEMU_PATH})
# The machine's compiled locales (/usr/lib/locale) are in its own byte order,
# and a big-endian C library finds none of them there. The tests' locales are
# compiled big-endian into the build folder (tests/CMakeLists.txt), and the
# target's programs told so; the machine's own programs keep theirs.
if(TRAMELO_CROSS_BIG_ENDIAN)
    set(TRAMELO_TEST_LOCALE_DIR ${CMAKE_BINARY_DIR}/locale)
    list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -E LOCPATH=${TRAMELO_TEST_LOCALE_DIR})
endif()
