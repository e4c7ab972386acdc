# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for Debian's armhf (cmake --preset armhf; scripts/cross.sh armhf).
set(TRAMELO_CROSS_PROCESSOR armv7l)
set(TRAMELO_CROSS_COMPILER arm-linux-gnueabihf)
set(TRAMELO_CROSS_MULTIARCH arm-linux-gnueabihf)
set(TRAMELO_CROSS_QEMU qemu-arm)
set(TRAMELO_DEBIAN_ARCHITECTURE armhf)
# GCC notes, for every std::map argument, that GCC 7.1 changed how such
# arguments are passed on this ABI; everything here is built by GCC 12.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
