# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for Debian's s390x (cmake --preset s390x; scripts/cross.sh s390x).
set(TRAMELO_CROSS_PROCESSOR s390x)
set(TRAMELO_CROSS_COMPILER s390x-linux-gnu)
set(TRAMELO_CROSS_MULTIARCH s390x-linux-gnu)
set(TRAMELO_CROSS_QEMU qemu-s390x)
set(TRAMELO_DEBIAN_ARCHITECTURE s390x)
# Big-endian: the machine's compiled locales are little-endian, which the
# target's C library cannot read.
set(TRAMELO_CROSS_BIG_ENDIAN ON)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
