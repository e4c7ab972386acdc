# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for Debian's arm64 (cmake --preset arm64; scripts/cross.sh arm64).
set(TRAMELO_CROSS_PROCESSOR aarch64)
set(TRAMELO_CROSS_COMPILER aarch64-linux-gnu)
set(TRAMELO_CROSS_MULTIARCH aarch64-linux-gnu)
set(TRAMELO_CROSS_QEMU qemu-aarch64)
set(TRAMELO_DEBIAN_ARCHITECTURE arm64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
