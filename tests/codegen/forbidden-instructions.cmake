# Fails when the disassembly of FILES holds instructions that would make the
# tool's double arithmetic differ from the results it is meant to give:
#   RULE=x87  32-bit x86: the x87 unit ignores flush-to-zero and
#             denormals-are-zero, so every double operation must be SSE2.
#   RULE=fma  any processor: a fused multiply-add rounds once where the tool
#             rounds a product and a sum each on its own.
#
# The one fact to know (x87): the 32-bit calling convention returns a double or
# a float on the x87 stack, so plain loads and stores (fld, fst, fstp of 32 or
# 64 bits, fxch) move values across calls and are allowed; they change no
# value the tool makes (only a signalling NaN would be made quiet, and the tool
# reads none). Every other x87 instruction is reported with its function.
#
#   cmake -DOBJDUMP=<objdump> -DRULE=x87|fma -DFILES=<a.a;b.o> -P forbidden-instructions.cmake
cmake_minimum_required(VERSION 3.25)
foreach(variable OBJDUMP RULE FILES)
  if(NOT ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

set(x87_transport_and_control
    fld flds fldl fst fsts fstl fstp fstps fstpl fxch ffree fnstcw fldcw fwait fnclex fninit)
# AArch64 (fmadd, fmsub, fnmadd, fnmsub, and the vector fmla, fmls), RISC-V
# (fmadd.d and its kin) and x86 (vfmadd231sd and its kin).
set(fma_mnemonics "^(fn?madd|fn?msub|fml[as]|vfn?madd|vfn?msub)")

if(RULE STREQUAL "x87")
  set(description "x87 arithmetic")
elseif(RULE STREQUAL "fma")
  set(description "fused multiply-add")
else()
  message(FATAL_ERROR "RULE is ${RULE}: x87 or fma")
endif()

set(instructions 0)
set(findings "")
foreach(file IN LISTS FILES)
  execute_process(COMMAND ${OBJDUMP} -d -C --no-show-raw-insn ${file}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} failed on ${file}: ${errors}")
  endif()
  string(REPLACE ";" "," listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(function "?")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-f]+ <(.*)>:$")
      set(function "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^ *[0-9a-f]+:\t([a-z0-9.]+)")
      math(EXPR instructions "${instructions} + 1")
      set(mnemonic "${CMAKE_MATCH_1}")
      if(RULE STREQUAL "x87")
        if(mnemonic MATCHES "^f" AND NOT mnemonic IN_LIST x87_transport_and_control)
          string(APPEND findings "\n  ${function}: ${line}")
        endif()
      elseif(mnemonic MATCHES "${fma_mnemonics}")
        string(APPEND findings "\n  ${function}: ${line}")
      endif()
    endif()
  endforeach()
endforeach()

# A listing without instructions would pass any check.
if(instructions EQUAL 0)
  message(FATAL_ERROR "no instructions disassembled from ${FILES}")
endif()
if(findings)
  message(FATAL_ERROR "${description}:${findings}")
endif()
message(STATUS "${instructions} instructions, no ${description}")
