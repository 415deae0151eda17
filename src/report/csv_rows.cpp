// The CSV rows; see csv_rows.h. A row is built in one fixed buffer that keeps
// the range columns of the current range at its start.
#include "report/csv_rows.h"

#include <charconv>
#include <cstring>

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

// Appends to a row: each put_* writes its column and the comma after it.
class row_builder {
 public:
  explicit row_builder(char* at) : at_(at) {}
  char* end() const { return at_; }

  void put_real(double value) {
    at_ += textio::write_shortest_text(value, at_);
    *at_++ = ',';
  }
  void put_integer(std::int32_t value) {
    at_ = std::to_chars(at_, at_ + 11, value).ptr;
    *at_++ = ',';
  }
  void put_word(std::string_view word) {
    std::memcpy(at_, word.data(), word.size());
    at_ += word.size();
    *at_++ = ',';
  }
  // The comma after the last column becomes the line end.
  void end_line() { at_[-1] = '\n'; }

 private:
  char* at_;
};

}  // namespace

void csv_rows::begin_range(std::int32_t number, double x_start, double x_end, double x_step) {
  row_builder row(row_.data());
  row.put_integer(number);
  row.put_real(x_start);
  row.put_real(x_end);
  row.put_real(x_step);
  range_length_ = static_cast<std::size_t>(row.end() - row_.data());
}

void csv_rows::write_row(const csv_values& values) {
  row_builder row(row_.data() + range_length_);
  row.put_real(values.x);
  row.put_real(values.fraction);
  row.put_integer(values.exponent);
  row.put_real(values.ulp);
  for (const csv_probe& probe : values.probes) {
    row.put_real(probe.value);
    row.put_word(word_of(probe.vs_x));
    row.put_real(probe.minus_x);
  }
  row.end_line();
  file_.write_record({row_.data(), static_cast<std::size_t>(row.end() - row_.data())});
}

}  // namespace ulpscope::report
