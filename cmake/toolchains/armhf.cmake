# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for Debian's armhf (cmake --preset armhf; scripts/cross.sh armhf).
set(TRAMELO_CROSS_PROCESSOR armv7l)
set(TRAMELO_CROSS_COMPILER arm-linux-gnueabihf)
set(TRAMELO_CROSS_MULTIARCH arm-linux-gnueabihf)
set(TRAMELO_CROSS_QEMU qemu-arm)
set(TRAMELO_DEBIAN_ARCHITECTURE armhf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
