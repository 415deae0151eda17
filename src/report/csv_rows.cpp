// The CSV rows; see csv_rows.h. A row is built in one fixed buffer that keeps
// the range columns of the current range at its start.
//
// A row repeats values (x2 = x, x3 = x, x1 - x = ulp, differences of 0, the
// ulp of the x before), and a shortest text costs far more than a copy: each
// text is made once per row, and the ulp's once per binade.
#include "report/csv_rows.h"

#include <bit>
#include <charconv>
#include <cstring>

#include "binary64/fp_env.h"

namespace ulpscope::report {
namespace {

std::string_view word_of(probe::ordering vs_x) {
  switch (vs_x) {
    case probe::ordering::equal: return "equal";
    case probe::ordering::greater: return "greater";
    case probe::ordering::less: return "less";
    case probe::ordering::unordered: break;
  }
  return "unordered";
}

std::uint64_t bits_of(double value) { return std::bit_cast<std::uint64_t>(value); }

// Appends to a row: each put_* writes its column and the comma after it.
// Requires: a conversion_modes scope is open while doubles are put.
class row_builder {
 public:
  explicit row_builder(char* at) : at_(at) {}
  char* end() const { return at_; }

  // The text of `value`, copied from an earlier column of the row that holds
  // the same double, or else made. (No text is empty: length 0 is "not found".)
  void put_real(double value) {
    const std::uint64_t bits = bits_of(value);
    std::size_t length = 0;
    for (std::size_t i = 0; i < made_count_ && length == 0; ++i) {
      if (made_[i].bits == bits) {
        length = made_[i].length;
        std::memcpy(at_, made_[i].text, length);
      }
    }
    if (length == 0) {
      length = number::write_shortest_text(value, at_);
      if (made_count_ < made_.size()) made_[made_count_++] = {bits, at_, length};
    }
    at_ += length;
    *at_++ = ',';
  }
  // A text that is ready: a comparison word, or the ulp's text.
  void put_known(std::string_view text) {
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
    *at_++ = ',';
  }
  void put_integer(std::int32_t value) {
    at_ = std::to_chars(at_, at_ + 11, value).ptr;
    *at_++ = ',';
  }
  void put_word(std::string_view word) { put_known(word); }
  // The comma after the last column becomes the line end.
  void end_line() { at_[-1] = '\n'; }

 private:
  struct made_text {
    std::uint64_t bits;
    const char* text;
    std::size_t length;
  };
  char* at_;
  std::array<made_text, 10> made_{};
  std::size_t made_count_ = 0;
};

}  // namespace

void csv_rows::begin_range(std::int32_t number, double x_start, double x_end, double x_step) {
  const binary64::conversion_modes exact_subnormals;
  row_builder row(row_.data());
  row.put_integer(number);
  row.put_real(x_start);
  row.put_real(x_end);
  row.put_real(x_step);
  range_length_ = static_cast<std::size_t>(row.end() - row_.data());
}

void csv_rows::write_row(const csv_values& values) {
  const binary64::conversion_modes exact_subnormals;
  row_builder row(row_.data() + range_length_);
  row.put_real(values.x);
  row.put_real(values.fraction);
  row.put_integer(values.exponent);
  // The ulp: the text of the row before while it is the same double.
  if (bits_of(values.ulp) != ulp_bits_ || ulp_length_ == 0) {
    ulp_bits_ = bits_of(values.ulp);
    ulp_length_ = number::write_shortest_text(values.ulp, ulp_text_.data());
  }
  const std::string_view ulp_text(ulp_text_.data(), ulp_length_);
  row.put_known(ulp_text);
  for (const csv_probe& probe : values.probes) {
    row.put_real(probe.value);
    row.put_word(word_of(probe.vs_x));
    if (bits_of(probe.minus_x) == ulp_bits_)
      row.put_known(ulp_text);
    else
      row.put_real(probe.minus_x);
  }
  row.end_line();
  file_.write_record({row_.data(), static_cast<std::size_t>(row.end() - row_.data())});
}

}  // namespace ulpscope::report
