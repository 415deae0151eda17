# 64-bit RISC-V Linux with Debian's riscv64-linux-gnu-g++ (package
# g++-riscv64-linux-gnu), run here under user-mode emulation (qemu-riscv64,
# from the package qemu-user).
#
# The one fact to know: RISC-V has no flush-to-zero mode, so this build makes
# the run's modes in software (ULPSCOPE_SOFTWARE_MODES, on by default for this
# processor): every double operation of a run flushes its subnormal operands
# and results itself. -ffp-contract=off (set for every target) keeps GCC from
# fusing a multiply and an add, as on every processor.
# The build is static, so the emulator needs no RISC-V libraries of the host.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CMAKE_CXX_COMPILER riscv64-linux-gnu-g++)
# GoogleTest's own project enables C as well.
set(CMAKE_C_COMPILER riscv64-linux-gnu-gcc)
set(CMAKE_AR riscv64-linux-gnu-gcc-ar CACHE FILEPATH "archiver")
set(CMAKE_RANLIB riscv64-linux-gnu-gcc-ranlib CACHE FILEPATH "archive indexer")
set(CMAKE_OBJDUMP riscv64-linux-gnu-objdump CACHE FILEPATH "disassembler")

# Libraries and headers of the target only; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/riscv64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# CTest, test discovery and the end-to-end harness start every program of this
# build through the emulator.
find_program(ULPSCOPE_QEMU_RISCV64 qemu-riscv64)
if(NOT ULPSCOPE_QEMU_RISCV64)
  message(FATAL_ERROR "qemu-riscv64 (Debian package qemu-user) is needed to run the programs of this build")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${ULPSCOPE_QEMU_RISCV64})
