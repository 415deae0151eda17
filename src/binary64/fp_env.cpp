// The run modes on each processor the tool knows:
//   x86 (MXCSR): bits 0-5 exception flags, 6 denormals-are-zero, 7-12
//     exception masks, 13-14 rounding control (00 = nearest), 15 flush-to-zero.
//   AArch64 (FPCR): bit 0 FIZ and 1 AH (alternate handling, which changes what
//     FZ flushes), 8-12 and 15 exception trap enables, 22-23 rounding mode
//     (00 = nearest), 24 FZ (flush-to-zero of operands and results alike).
//   Software (ULPSCOPE_SOFTWARE_MODES): run_arithmetic.h flushes by itself; the
//     processor only rounds to nearest, and the word below is this file's own
//     record of whether the run's modes or a conversion's are in force.
// Any other processor is refused when compiling run_arithmetic.h.
#include "binary64/fp_env.h"

#include "binary64/run_arithmetic.h"

#if defined(ULPSCOPE_SOFTWARE_MODES)
#include <cfenv>
#elif defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace ulpscope::binary64 {
namespace {

#if defined(ULPSCOPE_SOFTWARE_MODES)

constexpr std::uint32_t software_run_modes = 1u;
constexpr std::uint32_t flush_modes = software_run_modes;
std::uint32_t software_word = 0;  // the modes of the software path, as a control word

std::uint32_t read_word() noexcept { return software_word; }
void write_word(std::uint32_t word) noexcept { software_word = word; }
std::uint32_t run_word(std::uint32_t word) noexcept {
  std::fesetround(FE_TONEAREST);
  return word | software_run_modes;
}

#elif defined(__x86_64__) || defined(__i386__)

constexpr std::uint32_t denormals_are_zero = 1u << 6;
constexpr std::uint32_t all_exception_masks = 0x3Fu << 7;
constexpr std::uint32_t rounding_control = 3u << 13;
constexpr std::uint32_t flush_to_zero = 1u << 15;
constexpr std::uint32_t flush_modes = denormals_are_zero | flush_to_zero;

std::uint32_t read_word() noexcept { return _mm_getcsr(); }
void write_word(std::uint32_t word) noexcept { _mm_setcsr(word); }
std::uint32_t run_word(std::uint32_t word) noexcept {
  return (word & ~rounding_control) | all_exception_masks | flush_modes;  // nearest, ties to even
}

#elif defined(__aarch64__)

constexpr std::uint32_t alternate_handling = (1u << 0) | (1u << 1);  // FIZ, AH
constexpr std::uint32_t exception_traps = (0x1Fu << 8) | (1u << 15);
constexpr std::uint32_t rounding_mode = 3u << 22;
constexpr std::uint32_t flush_to_zero = 1u << 24;
constexpr std::uint32_t flush_modes = flush_to_zero;

// The upper half of FPCR is reserved (reads as zero), so 32 bits hold it.
std::uint32_t read_word() noexcept {
  std::uint64_t word = 0;
  __asm__ __volatile__("mrs %0, fpcr" : "=r"(word) : : "memory");
  return static_cast<std::uint32_t>(word);
}
void write_word(std::uint32_t word) noexcept {
  const std::uint64_t full = word;
  __asm__ __volatile__("msr fpcr, %0" : : "r"(full) : "memory");
}
std::uint32_t run_word(std::uint32_t word) noexcept {
  return (word & ~(alternate_handling | exception_traps | rounding_mode)) | flush_modes;  // nearest
}

#endif

}  // namespace

std::uint32_t current_modes() noexcept { return read_word(); }
void restore_modes(std::uint32_t word) noexcept { write_word(word); }
void set_run_modes() noexcept { write_word(run_word(read_word())); }

bool run_modes_active() noexcept { return (read_word() & flush_modes) == flush_modes; }

// The whole word is restored, exception flags included, so a conversion leaves
// no trace in the environment of the run.
conversion_modes::conversion_modes() noexcept : saved_(read_word()) { write_word(saved_ & ~flush_modes); }

conversion_modes::~conversion_modes() { write_word(saved_); }

}  // namespace ulpscope::binary64
