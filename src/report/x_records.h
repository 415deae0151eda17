// The records of each x, which the sweep writes: templates over the type of
// their destination, so that a sweep given the results file's own final
// type writes every record by a direct call. Their layouts, as constant data
// next to the line each one gives (columns as in report/records.cpp).
//
// The records with number fields take an optional field memo, which the
// sweep shares among the records of a range (records/field_memo.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/compiled_layout.h"
#include "records/field_memo.h"
#include "records/list.h"
#include "report/records.h"

namespace ulpscope::report {
namespace x_layouts {

using namespace records::layout_items;

// One layout item per line, so that a change shows as the item it changes.
// clang-format off
// "" then "x:  1.000000000000000D+00  0.5000000000000000    1            2.220446049250313D-16"
inline constexpr std::array x_line{
    record_break(),
    text(),
    scientific(22, 15),
    tab(27),
    general(23, 16),
    tab(50),
    integer(records::runtime_width),
    tab(62),
    scientific(22, 15),
};
// "x1: 1.000000000000000D+00  0.5000000000000001" (held)
inline constexpr std::array x1_x2_probe{
    text(),
    scientific(22, 15),
    tab(27),
    general(23, 16),
    hold(),
};
// "x3: -1.000000000000000D+00-0.5000000000000000" (held)
inline constexpr std::array x3_probe{
    text(),
    tab(5),
    scientific(22, 15),
    tab(27),
    general(23, 16),
    hold(),
};
// "x1 =x" or "x1 >x        x1-x =  2.220446049250313D-16"
inline constexpr std::array x1_comparison{
    text(),
    item_stop(),
    tab(14),
    text(),
    scientific(22, 15),
};
// "x2 =x"
inline constexpr std::array x2_equal{
    text(),
    tab(14),
    text(),
    item_stop(),
    scientific(22, 15),
};
// "x2 >x        x2-x =  1.110223024625157D-16"
inline constexpr std::array x2_greater{
    text(),
    tab(14),
    text(),
    scientific(22, 15),
};
// "x3 =x" or "x3 >x        x3-x =  2.775557561562891E-17"
inline constexpr std::array x3_comparison{
    text(),
    tab(14),
    text(),
    item_stop(),
    general(22, 15),
};
// clang-format on

// Of one length for every probe, so that each record's columns are known
// where it is compiled.
struct probe_texts {
  records::fixed_text<3> label;       // "x1:"
  records::fixed_text<5> equal;       // "x1 =x"
  records::fixed_text<5> greater;     // "x1 >x"
  records::fixed_text<7> difference;  // "x1-x = "
};

inline constexpr std::array<probe_texts, 3> texts_of{{
    {"x1:", "x1 =x", "x1 >x", "x1-x = "},
    {"x2:", "x2 =x", "x2 >x", "x2-x = "},
    {"x3:", "x3 =x", "x3 >x", "x3-x = "},
}};

constexpr const probe_texts& texts(probe_name probe) { return texts_of[static_cast<std::size_t>(probe)]; }

}  // namespace x_layouts

// Requires: width_now is the digit count of `exponent`.
template <typename sink_type>
void write_x_record(sink_type& file, double x, double fraction, std::int32_t exponent, double u, std::int32_t width_now,
                    records::field_memo* memo = nullptr) {
  records::write_compiled_record<x_layouts::x_line>(file, width_now, memo, records::fixed_text{"x: "}, x, fraction,
                                                    exponent, u);
}

template <typename sink_type>
void write_after_x_record(sink_type& file) {
  records::write_empty_list_record(file);
}

template <typename sink_type>
void write_x3_lead_record(sink_type& file) {
  records::write_empty_list_record(file);
}

template <typename sink_type>
void write_probe_record(sink_type& file, probe_name probe, double value, double fraction,
                        records::field_memo* memo = nullptr) {
  if (probe == probe_name::x3) {
    records::write_compiled_record<x_layouts::x3_probe>(file, 0, memo, x_layouts::texts(probe).label, value, fraction);
  } else {
    records::write_compiled_record<x_layouts::x1_x2_probe>(file, 0, memo, x_layouts::texts(probe).label, value,
                                                           fraction);
  }
}

template <typename sink_type>
void write_equal_record(sink_type& file, probe_name probe) {
  const records::fixed_text equal = x_layouts::texts(probe).equal;
  switch (probe) {
    case probe_name::x1: records::write_compiled_record<x_layouts::x1_comparison>(file, 0, nullptr, equal); return;
    case probe_name::x2: records::write_compiled_record<x_layouts::x2_equal>(file, 0, nullptr, equal); return;
    case probe_name::x3: records::write_compiled_record<x_layouts::x3_comparison>(file, 0, nullptr, equal); return;
  }
}

template <typename sink_type>
void write_greater_record(sink_type& file, probe_name probe, double difference, records::field_memo* memo = nullptr) {
  const x_layouts::probe_texts& shown = x_layouts::texts(probe);
  switch (probe) {
    case probe_name::x1:
      records::write_compiled_record<x_layouts::x1_comparison>(file, 0, memo, shown.greater, shown.difference,
                                                               difference);
      return;
    case probe_name::x2:
      records::write_compiled_record<x_layouts::x2_greater>(file, 0, memo, shown.greater, shown.difference, difference);
      return;
    case probe_name::x3:
      records::write_compiled_record<x_layouts::x3_comparison>(file, 0, memo, shown.greater, shown.difference,
                                                               difference);
      return;
  }
}

}  // namespace ulpscope::report
