# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for Debian's i386 (cmake --preset i386; scripts/cross.sh i386).
set(TRAMELO_CROSS_PROCESSOR i686)
set(TRAMELO_CROSS_COMPILER i686-linux-gnu)
set(TRAMELO_CROSS_MULTIARCH i386-linux-gnu)
set(TRAMELO_CROSS_QEMU qemu-i386)
set(TRAMELO_DEBIAN_ARCHITECTURE i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
