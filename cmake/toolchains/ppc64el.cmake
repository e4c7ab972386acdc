# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for Debian's ppc64el (cmake --preset ppc64el; scripts/cross.sh ppc64el).
set(TRAMELO_CROSS_PROCESSOR ppc64le)
set(TRAMELO_CROSS_COMPILER powerpc64le-linux-gnu)
set(TRAMELO_CROSS_MULTIARCH powerpc64le-linux-gnu)
set(TRAMELO_CROSS_QEMU qemu-ppc64le)
set(TRAMELO_DEBIAN_ARCHITECTURE ppc64el)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
