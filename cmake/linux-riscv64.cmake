# 64-bit RISC-V Linux with Debian's riscv64-linux-gnu-g++ (package
# g++-riscv64-linux-gnu), run here under user-mode emulation (qemu-riscv64,
# from the package qemu-user).
#
# The one fact to know: RISC-V has no flush-to-zero mode, so this build makes
# the run's modes in software (ULPSCOPE_SOFTWARE_MODES, on by default for this
# processor): every double operation of a run flushes its subnormal operands
# and results itself. -ffp-contract=off (set for every target) keeps GCC from
# fusing a multiply and an add, as on every processor.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(ULPSCOPE_CROSS_TARGET riscv64-linux-gnu)
set(ULPSCOPE_CROSS_EMULATOR qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross-common.cmake)
