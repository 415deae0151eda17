# How the run's floating-point modes (flush-to-zero, denormals-are-zero) are
# made for the processor being built for: by the processor (x86's MXCSR with
# SSE2 doubles, AArch64's FPCR), or in software (ULPSCOPE_SOFTWARE_MODES),
# which is the default on RISC-V, a processor without such a mode. For any
# other processor the build stops here rather than make a tool that writes
# other results without a word.
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" target_processor)
if(target_processor MATCHES "^(x86_64|amd64|x64|i[3-6]86|x86|aarch64|arm64)$")
  set(processor_modes hardware)
elseif(target_processor MATCHES "^riscv64$")
  set(processor_modes software)
else()
  set(processor_modes unknown)
endif()

if(processor_modes STREQUAL "software")
  option(ULPSCOPE_SOFTWARE_MODES "Make the run's flush-to-zero in software, not by the processor" ON)
else()
  option(ULPSCOPE_SOFTWARE_MODES "Make the run's flush-to-zero in software, not by the processor" OFF)
endif()

if(processor_modes STREQUAL "unknown" AND NOT ULPSCOPE_SOFTWARE_MODES)
  message(FATAL_ERROR
    "ulpscope knows no flush-to-zero mode of the processor '${CMAKE_SYSTEM_PROCESSOR}', and without one it "
    "would write other results. If this processor's double arithmetic is IEEE binary64 (no extended "
    "precision, subnormals kept), configure with -DULPSCOPE_SOFTWARE_MODES=ON to make the modes in software.")
endif()
if(ULPSCOPE_SOFTWARE_MODES)
  message(STATUS "Run modes: made in software (${CMAKE_SYSTEM_PROCESSOR})")
else()
  message(STATUS "Run modes: the processor's own (${CMAKE_SYSTEM_PROCESSOR})")
endif()
