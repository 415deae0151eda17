# 64-bit Arm Linux with Debian's aarch64-linux-gnu-g++ (package
# g++-aarch64-linux-gnu), run here under user-mode emulation (qemu-aarch64,
# from the package qemu-user).
#
# The one fact to know: the run's modes come from the FPCR register, whose FZ
# bit flushes subnormal operands and results as x86's two modes do together;
# -ffp-contract=off (set for every target) keeps GCC from fusing u + x and
# u * 0.5 into one fmadd, which would round once where the tool rounds twice.
# The test fma_free_code checks the built libraries for fused instructions.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ULPSCOPE_CROSS_TARGET aarch64-linux-gnu)
set(ULPSCOPE_CROSS_EMULATOR qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross-common.cmake)
