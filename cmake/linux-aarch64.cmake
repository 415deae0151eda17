# 64-bit Arm Linux with Debian's aarch64-linux-gnu-g++ (package
# g++-aarch64-linux-gnu), run here under user-mode emulation (qemu-aarch64,
# from the package qemu-user).
#
# The one fact to know: the run's modes come from the FPCR register, whose FZ
# bit flushes subnormal operands and results as x86's two modes do together;
# -ffp-contract=off (set for every target) keeps GCC from fusing u + x and
# u * 0.5 into one fmadd, which would round once where the tool rounds twice.
# The test fma_free_code checks the built libraries for fused instructions.
# The build is static, so the emulator needs no Arm libraries of the host.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# GoogleTest's own project enables C as well.
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_AR aarch64-linux-gnu-gcc-ar CACHE FILEPATH "archiver")
set(CMAKE_RANLIB aarch64-linux-gnu-gcc-ranlib CACHE FILEPATH "archive indexer")
set(CMAKE_OBJDUMP aarch64-linux-gnu-objdump CACHE FILEPATH "disassembler")

# Libraries and headers of the target only; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# CTest, test discovery and the end-to-end harness start every program of this
# build through the emulator.
find_program(ULPSCOPE_QEMU_AARCH64 qemu-aarch64)
if(NOT ULPSCOPE_QEMU_AARCH64)
  message(FATAL_ERROR "qemu-aarch64 (Debian package qemu-user) is needed to run the programs of this build")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${ULPSCOPE_QEMU_AARCH64})
