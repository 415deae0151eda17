// The layouts of the results file, as constant data next to the line each one
// gives. Columns count from 1 within each record; a held probe record puts the
// comparison record's column 1 at column 50 of the line.
#include "report/records.h"

#include <array>
#include <string_view>

#include "records/format.h"
#include "records/list.h"

namespace ulpscope::report {
namespace {

using records::layout_item;
using records::real_item;
using records::text_item;
using namespace records::layout_items;

constexpr std::string_view hyphen = "-";

// One layout item per line, so that a change shows as the item it changes.
// clang-format off
// " Model: x =s*2^exponent*fractie"
constexpr std::array<layout_item, 1> text_line{text()};
// "" then " x: real(8)" then " ULP(x) =2**(exponent(x) -53)"
constexpr std::array two_texts_after_empty_line{
    record_break(),
    text(),
    record_break(),
    text(),
};
// 71 hyphens
constexpr std::array separator{
    repeat(71),
    literal(hyphen),
    end_repeat(),
};
// "      x                    fractie(x)            exponent(x)  ULP(x)"
constexpr std::array column_header{
    tab(6),
    text(),
    tab(28),
    text(),
    tab(50),
    text(),
    tab(62),
    text(),
};
// clang-format on

// The less records are list records, and only x1 and x2 have one.
struct less_texts {
  std::string_view less;        // "x1 <x"
  std::string_view difference;  // ";\tx1-x ="
};

constexpr std::array<less_texts, 2> less_texts_of{{
    {"x1 <x", ";\tx1-x ="},
    {"x2 <x", ";\tx2-x ="},
}};

template <std::size_t n>
void write(record_sink& file, records::layout shape, const std::array<records::item, n>& items,
           records::field_memo* memo = nullptr) {
  records::write_formatted_record(file, shape, items, 0, memo);
}

void write_text_line(record_sink& file, std::string_view text) { write(file, text_line, std::array{text_item(text)}); }

void write_list_text(record_sink& file, std::string_view text) {
  const std::array items{text_item(text)};
  records::write_list_record(file, items);
}

void write_empty_record(record_sink& file) { records::write_empty_list_record(file); }

}  // namespace

void write_preamble(record_sink& file) {
  write_text_line(file, " Model: x =s*2^exponent*fractie");
  write_text_line(file, " exponent =exponent(x); fractie =fraction(x);");
  write(file, two_texts_after_empty_line,
        std::array{text_item(" x: real(8)"), text_item(" ULP(x) =2**(exponent(x) -53)")});
  write_empty_record(file);
  write_list_text(file, "x1 =x +ULP(x)");
  write_list_text(file, "x2 =x +ULP(x)/2.");
  write_list_text(file, "[x3 =x +ULP(x)/4.]");
}

void write_range_record(record_sink& file) { write_empty_record(file); }

void write_separator_record(record_sink& file) { records::write_formatted_record(file, separator, {}); }

void write_header_block(record_sink& file) {
  write_separator_record(file);
  write(file, column_header,
        std::array{text_item(" x"), text_item("fractie(x)"), text_item("exponent(x)"), text_item(" ULP(x)")});
}

void write_less_record(record_sink& file, probe_name probe, double difference) {
  if (probe == probe_name::x3) return;
  const less_texts& texts = less_texts_of[static_cast<std::size_t>(probe)];
  const std::array items{text_item(texts.less), text_item(texts.difference), real_item(difference)};
  records::write_list_record(file, items);
}

}  // namespace ulpscope::report
