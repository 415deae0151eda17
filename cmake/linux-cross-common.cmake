# The part the Linux cross toolchain files share: Debian's cross compilers for
# another processor, a static program, and the qemu user-mode emulator that
# runs it here (CTest, test discovery and the end-to-end harness start every
# program of the build through it).
#
# The one fact to know: the build is static, so the emulator needs no
# libraries of the target on the host.
#
# Requires: ULPSCOPE_CROSS_TARGET set to the compilers' target triple,
# ULPSCOPE_CROSS_EMULATOR to the emulator's program name.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${ULPSCOPE_CROSS_TARGET}-g++)
# GoogleTest's own project enables C as well.
set(CMAKE_C_COMPILER ${ULPSCOPE_CROSS_TARGET}-gcc)
set(CMAKE_AR ${ULPSCOPE_CROSS_TARGET}-gcc-ar CACHE FILEPATH "archiver")
set(CMAKE_RANLIB ${ULPSCOPE_CROSS_TARGET}-gcc-ranlib CACHE FILEPATH "archive indexer")
set(CMAKE_OBJDUMP ${ULPSCOPE_CROSS_TARGET}-objdump CACHE FILEPATH "disassembler")

# Libraries and headers of the target only; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ULPSCOPE_CROSS_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(ULPSCOPE_CROSS_EMULATOR_PATH ${ULPSCOPE_CROSS_EMULATOR})
if(NOT ULPSCOPE_CROSS_EMULATOR_PATH)
  message(FATAL_ERROR "${ULPSCOPE_CROSS_EMULATOR} (Debian package qemu-user) is needed to run the programs of this build")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${ULPSCOPE_CROSS_EMULATOR_PATH})
