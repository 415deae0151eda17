// Compiled layouts against the interpreter: the same layout and items give
// the same records, cut in the same places, on small layouts that show each
// rule where the two could part (items running out, run-time widths, fields
// too narrow, text widths, breaks and holds, the memo).
#include "records/compiled_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "recording_sink.h"
#include "records/field_memo.h"

namespace ulpscope::records {
namespace {

using namespace layout_items;
using test_support::recording_sink;
using namespace std::string_literals;

constexpr std::array stop_then_number{text(), tab(14), text(), item_stop(), scientific(22, 15)};
constexpr std::array number_line{record_break(),  text(),  scientific(22, 15),    tab(27),
                                 general(23, 16), tab(50), integer(runtime_width)};
constexpr std::array held_pair{text(), tab(5), scientific(22, 15, 'E'), hold()};
constexpr std::array text_widths{text(3), literal("|"), text(6), literal("|"), integer(3)};
constexpr std::array tabs_back{text(), tab(4),         scientific(22, 15), tab(3), literal("|"), tab(40),
                               text(), record_break(), tab(600),           text(), tab(3),       text()};

// The records of `write` into a fresh sink.
template <typename writer>
std::vector<std::string> records_of(writer write) {
  recording_sink sink;
  write(sink);
  return sink.records;
}

TEST(CompiledRecord, EndsWhereTheItemsRunOut) {
  const std::string_view equal = "x2 =x";
  const std::string_view greater = "x2 >x";
  const std::string_view difference = "x2-x = ";
  EXPECT_EQ(records_of([&](recording_sink& s) { write_compiled_record<stop_then_number>(s, 0, nullptr, equal); }),
            std::vector{"x2 =x\r\n"s});
  EXPECT_EQ(records_of([&](recording_sink& s) {
              write_compiled_record<stop_then_number>(s, 0, nullptr, greater, difference, 0x1p-53);
            }),
            records_of([&](recording_sink& s) {
              write_formatted_record(s, stop_then_number,
                                     std::array{text_item(greater), text_item(difference), real_item(0x1p-53)});
            }));
  // Out of items in the middle of a line: the record ends after the x field.
  EXPECT_EQ(records_of([](recording_sink& s) {
              write_compiled_record<number_line>(s, 0, nullptr, std::string_view{"x: "}, 1.0);
            }),
            (std::vector{"\r\n"s, "x:  1.000000000000000D+00\r\n"s}));
}

TEST(CompiledRecord, FieldsAsTheInterpreterGivesThem) {
  struct number_case {
    double x;
    double fraction;
    std::int32_t exponent;
    std::int32_t width_now;
  };
  const std::array cases{
      number_case{1.0, 0.5, 1, 1},
      number_case{-0x1p-1022, -0.5, -1021, 5},
      number_case{-0x1p-1022, -0.5, -1021, 2},  // too narrow: asterisks
      number_case{5e-324, 0.5, -1073, 0},       // width 0: the field is empty
      number_case{1e300, 0.7, 997, 3},
      number_case{0.0, 0.0, 0, 1},
  };
  for (const number_case& c : cases) {
    const std::string_view label = "x: ";
    EXPECT_EQ(records_of([&](recording_sink& s) {
                write_compiled_record<number_line>(s, c.width_now, nullptr, label, c.x, c.fraction, c.exponent);
              }),
              records_of([&](recording_sink& s) {
                write_formatted_record(
                    s, number_line,
                    std::array{text_item(label), real_item(c.x), real_item(c.fraction), integer_item(c.exponent)},
                    c.width_now);
              }))
        << c.x << " width " << c.width_now;
  }
  const std::string_view cut = "abcdef";
  const std::string_view short_text = "ab";
  EXPECT_EQ(records_of([&](recording_sink& s) {
              write_compiled_record<text_widths>(s, 0, nullptr, cut, short_text, std::int32_t{-42});
              write_compiled_record<text_widths>(s, 0, nullptr, short_text, cut, std::int32_t{1000});
            }),
            (std::vector{"abc|    ab|-42\r\n"s, " ab|abcdef|***\r\n"s}));
}

// Texts of the items' own length move every column after them: shorter and
// longer than the tab that follows, and records longer than the stack holds.
TEST(CompiledRecord, TextsOfAnyLengthAsTheInterpreterGivesThem) {
  const std::array lengths{std::size_t{0},  std::size_t{2},   std::size_t{3},   std::size_t{7},
                           std::size_t{30}, std::size_t{480}, std::size_t{2000}};
  for (const std::size_t length : lengths) {
    const std::string first(length, 'a');
    const std::string later(length, 'b');
    const std::string_view ab = "ab";
    const auto compiled = records_of([&](recording_sink& s) {
      write_compiled_record<tabs_back>(s, 0, nullptr, std::string_view{first}, 0.1, std::string_view{later},
                                       std::string_view{later}, ab);
    });
    const auto interpreted = records_of([&](recording_sink& s) {
      write_formatted_record(
          s, tabs_back,
          std::array{text_item(first), real_item(0.1), text_item(later), text_item(later), text_item(ab)});
    });
    ASSERT_EQ(compiled.size(), 2u) << length;
    EXPECT_EQ(compiled, interpreted) << length;
  }
  // The interpreter's own case: the far tab, then back over the long text.
  const std::string long_text(2000, 'z');
  const auto far_tab = records_of([&](recording_sink& s) {
    write_compiled_record<tabs_back>(s, 0, nullptr, std::string_view{}, 0.1, std::string_view{},
                                     std::string_view{long_text}, std::string_view{"ab"});
  });
  ASSERT_EQ(far_tab.size(), 2u);
  EXPECT_EQ(far_tab[1], "  ab" + std::string(595, ' ') + long_text + "\r\n");
}

// A text whose length is in its type gives the records its characters give,
// in fields of its own length and of a width alike.
TEST(CompiledRecord, FixedTextsAsTheirCharacters) {
  constexpr fixed_text greater{"x2 >x"};
  constexpr fixed_text difference{"x2-x = "};
  constexpr fixed_text cut{"abcdef"};
  constexpr fixed_text two{"ab"};
  constexpr fixed_text thirty{"a fixed text of thirty letters"};
  static_assert(std::is_same_v<decltype(difference), const fixed_text<7>>);
  EXPECT_EQ(
      records_of([&](recording_sink& s) {
        write_compiled_record<stop_then_number>(s, 0, nullptr, greater, difference, 0x1p-53);
        write_compiled_record<text_widths>(s, 0, nullptr, cut, two, std::int32_t{-42});
        write_compiled_record<tabs_back>(s, 0, nullptr, two, 0.1, thirty, two, thirty);
        write_compiled_record<tabs_back>(s, 0, nullptr, thirty, 0.1, two, thirty, two);
      }),
      records_of([&](recording_sink& s) {
        write_compiled_record<stop_then_number>(s, 0, nullptr, greater.view(), difference.view(), 0x1p-53);
        write_compiled_record<text_widths>(s, 0, nullptr, cut.view(), two.view(), std::int32_t{-42});
        write_compiled_record<tabs_back>(s, 0, nullptr, two.view(), 0.1, thirty.view(), two.view(), thirty.view());
        write_compiled_record<tabs_back>(s, 0, nullptr, thirty.view(), 0.1, two.view(), thirty.view(), two.view());
      }));
}

TEST(CompiledRecord, HeldRecordAndMemoGiveTheSameText) {
  field_memo memo;
  const std::string_view label = "x3:";
  const std::vector<std::string> compiled = records_of([&](recording_sink& s) {
    write_compiled_record<held_pair>(s, 0, &memo, label, 0.1);
    write_compiled_record<held_pair>(s, 0, &memo, label, 0.1);  // from the memo
  });
  const std::vector<std::string> expected(2, "x3:  1.000000000000000E-01");
  EXPECT_EQ(compiled, expected);
}

}  // namespace
}  // namespace ulpscope::records
