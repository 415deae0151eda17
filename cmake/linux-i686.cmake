# 32-bit x86 Linux with Debian's i686-linux-gnu-g++: the processor the tool was
# designed for, built here and run under user-mode emulation (qemu-i386, from
# the package qemu-user), since these machines cannot run 32-bit programs.
#
# The one fact to know: without -msse2 -mfpmath=sse, 32-bit code does double
# arithmetic on the x87 unit, whose extended precision ignores flush-to-zero
# and denormals-are-zero, and the results file would differ. The test
# x87_free_code checks the built libraries for x87 arithmetic.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ULPSCOPE_CROSS_TARGET i686-linux-gnu)
set(ULPSCOPE_CROSS_EMULATOR qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross-common.cmake)
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
