// The one record being built: its bytes, the column of the next character and
// the furthest column written, for the layout interpreter and the compiled
// layouts alike.
//
// A record is handed to its sink whole: the columns from 1 to the furthest one
// written, then CR LF unless a line hold came. Columns a tab skips hold blanks
// only if something is written after them, which is why "x2 =x" stays five
// characters although its layout tabs to 14.
//
// The one fact to know: the rules live in `record_line`, over storage its
// owner sizes. The compiled layouts size it once per record, before the first
// field, and keep the line in registers (nothing outside sees its address);
// the interpreter's `record_buffer` grows its storage field by field. The
// buffer lives on the stack (512 characters, far more than any record of the
// tool) and moves to the heap only for a longer record, so nothing is cut.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>

#include "records/record.h"

namespace ulpscope::records::detail {

// Copies and blanks of the few characters a field or a tab's gap holds: two
// overlapping moves of 8, 4, 2 or 1 bytes, a loop only past 16, and with a
// size known at compile time, one branch.
//   copy_characters(out, "x1:", 3) -> out holds "x1:"
//   fill_blank_columns(out, 5)     -> out holds "     "
// One move of `bytes` characters at `at`; the sizes are constants where it
// is called, so each is one load and one store. A function, not a lambda: a
// profile-guided build left the lambdas out of line.
[[gnu::always_inline]] inline void move_characters(char* out, const char* in, std::size_t at, std::size_t bytes) {
  std::memcpy(out + at, in + at, bytes);
}

inline constexpr char blank_characters[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

[[gnu::always_inline]] inline void put_blanks(char* out, std::size_t at, std::size_t bytes) {
  std::memcpy(out + at, blank_characters, bytes);
}

[[gnu::always_inline]] inline void copy_characters(char* out, const char* in, std::size_t size) {
  if (size >= 8) {
    for (std::size_t at = 8; at + 8 < size; at += 8) move_characters(out, in, at, 8);
    move_characters(out, in, 0, 8);
    move_characters(out, in, size - 8, 8);
  } else if (size >= 4) {
    move_characters(out, in, 0, 4);
    move_characters(out, in, size - 4, 4);
  } else if (size >= 2) {
    move_characters(out, in, 0, 2);
    move_characters(out, in, size - 2, 2);
  } else if (size == 1) {
    *out = *in;
  }
}

[[gnu::always_inline]] inline void fill_blank_columns(char* out, std::size_t size) {
  if (size >= 8) {
    for (std::size_t at = 8; at + 8 < size; at += 8) put_blanks(out, at, 8);
    put_blanks(out, 0, 8);
    put_blanks(out, size - 8, 8);
  } else if (size >= 4) {
    put_blanks(out, 0, 4);
    put_blanks(out, size - 4, 4);
  } else if (size >= 2) {
    put_blanks(out, 0, 2);
    put_blanks(out, size - 2, 2);
  } else if (size == 1) {
    *out = ' ';
  }
}

// The storage of a record on the stack; a longer record moves to the heap.
inline constexpr std::size_t record_room_on_stack = 512;

// The columns of a record over `data`. Requires: before a field of `width`
// characters at the position, the storage has room for field_end(width).
class record_line {
 public:
  explicit record_line(char* data) : data_(data) {}

  // Characters the storage needs for a field of `width` at the position and
  // the terminator after it.
  std::size_t field_end(std::size_t width) const { return position_ - 1 + width + record_terminator.size(); }

  // The field at the position; the columns skipped since the furthest one
  // written become blanks. So the furthest column always leaves room for the
  // terminator.
  [[gnu::always_inline]] char* field_at_position() {
    const std::size_t start = position_ - 1;
    if (start > furthest_) fill_blank_columns(data_ + furthest_, start - furthest_);
    return data_ + start;
  }

  [[gnu::always_inline]] void advance(std::size_t written) {
    position_ += written;
    if (written > 0) furthest_ = std::max(furthest_, position_ - 1);
  }

  void move_to_column(int column) { position_ = static_cast<std::size_t>(std::max(column, 1)); }
  void hold() { held_ = true; }

  // Hands the record to `sink` and starts the next one.
  template <typename sink_type>
  [[gnu::always_inline]] void deliver(sink_type& sink) {
    std::size_t length = furthest_;
    if (!held_) {
      // Two stores: a copy to a place known only at run time is, with the
      // fortified library, a call that checks its bound.
      static_assert(record_terminator.size() == 2);
      data_[length] = record_terminator[0];
      data_[length + 1] = record_terminator[1];
      length += record_terminator.size();
    }
    sink.write_record({data_, length});
    position_ = 1;
    furthest_ = 0;
    held_ = false;
  }

  // The same record, moved to larger storage that holds its characters.
  void move_to(char* data) { data_ = data; }
  std::size_t furthest() const { return furthest_; }

 private:
  char* data_;
  std::size_t position_ = 1;  // column of the next character
  std::size_t furthest_ = 0;  // last column written; 0 for none
  bool held_ = false;
};

// A record line with storage that grows as fields need it: for the
// interpreter, whose layouts are known only at run time.
class record_buffer {
 public:
  record_buffer() = default;
  record_buffer(const record_buffer&) = delete;
  record_buffer& operator=(const record_buffer&) = delete;

  // Room for `width` characters at the position, and for the terminator
  // after them.
  char* field_at_position(std::size_t width) {
    const std::size_t needed = line_.field_end(width);
    if (needed > capacity_) grow(needed);
    return line_.field_at_position();
  }

  void advance(std::size_t written) { line_.advance(written); }
  void move_to_column(int column) { line_.move_to_column(column); }
  void hold() { line_.hold(); }

  template <typename sink_type>
  void deliver(sink_type& sink) {
    line_.deliver(sink);
  }

 private:
  // Only for a record longer than any the tool writes.
  [[gnu::cold, gnu::noinline]] void grow(std::size_t size) {
    const std::size_t grown = std::max(size, 2 * capacity_);
    if (grown_storage_.empty()) grown_storage_.assign(inline_storage_.data(), line_.furthest());
    grown_storage_.resize(grown, ' ');
    line_.move_to(grown_storage_.data());
    capacity_ = grown;
  }

  std::array<char, record_room_on_stack> inline_storage_;
  std::string grown_storage_;
  std::size_t capacity_ = inline_storage_.size();
  record_line line_{inline_storage_.data()};
};

}  // namespace ulpscope::records::detail
