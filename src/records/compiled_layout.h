// Formatted records from constant layouts, compiled: the same layouts and the
// same records as write_formatted_record, as straight-line code.
//
//   constexpr std::array x2_equal{text(), tab(14), text(), item_stop(), scientific(22, 15)};
//   write_compiled_record<x2_equal>(sink, 0, nullptr, std::string_view{"x2 =x"})
//       -> sink gets "x2 =x\r\n", as write_formatted_record gives it
//
// The one fact to know: the layout is a template argument, so every step, the
// item each data field takes and the step where the items run out are known
// to the compiler; only the values are read at run time. The items are
// arguments of their own types (std::string_view or fixed_text for a text
// field, double for a scientific or general one, std::int32_t for an integer
// one), and a field given an item of another kind does not compile. Repeat
// groups are left to the interpreter.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "number/byte_copy.h"
#include "records/field_memo.h"
#include "records/fields.h"
#include "records/format.h"
#include "records/record_buffer.h"

namespace ulpscope::records {

// A text item whose length is part of its type: every column after it is
// then known to the compiler too. For the labels of the sweep's records.
//   constexpr fixed_text label{"x1:"};  // fixed_text<3>
template <std::size_t length>
struct fixed_text {
  consteval fixed_text(const char (&text)[length + 1]) : data(text) {}
  constexpr std::string_view view() const { return {data, length}; }
  const char* data;
};
template <std::size_t size>
fixed_text(const char (&)[size]) -> fixed_text<size - 1>;

namespace detail {

template <typename>
inline constexpr bool is_fixed_text = false;
template <std::size_t length>
inline constexpr bool is_fixed_text<fixed_text<length>> = true;

// The characters of a text item.
template <typename text_type>
constexpr std::string_view text_of(const text_type& text) {
  if constexpr (is_fixed_text<text_type>) {
    return text.view();
  } else {
    return text;
  }
}

// Field widths beyond this are taken as this; no layout comes near it.
inline constexpr int max_field_width = 32767;

// A scientific or general field, from the memo when it has the text.
[[gnu::always_inline]] inline std::size_t render_number_field(field_memo* memo, const layout_item& field, double value,
                                                              int width, char* out) {
  if (memo != nullptr) {
    if (const char* known = memo->find(value, field, width)) {
      copy_characters(out, known, static_cast<std::size_t>(width));
      return static_cast<std::size_t>(width);
    }
  }
  const std::size_t written = field.op == layout_op::scientific_field
                                  ? render_scientific_field(value, width, field.digits, field.letter, out)
                                  : render_general_field(value, width, field.digits, out);
  if (memo != nullptr && written == static_cast<std::size_t>(width)) memo->remember(value, field, width, out);
  return written;
}

// An integer right-aligned in `width` columns, its digits written in place
// from the right; asterisks when it does not fit.
inline std::size_t render_integer_in_place(std::int32_t value, int width, char* out) {
  if (width <= 0) return 0;
  std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char* at = out + width;
  do {
    if (at == out) return number::detail::fill_asterisks(out, width);
    *--at = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) {
    if (at == out) return number::detail::fill_asterisks(out, width);
    *--at = '-';
  }
  fill_blank_columns(out, static_cast<std::size_t>(at - out));
  return static_cast<std::size_t>(width);
}

constexpr bool is_data_op(layout_op op) {
  return op == layout_op::text_field || op == layout_op::integer_field || op == layout_op::scientific_field ||
         op == layout_op::general_field;
}

// The item a step takes: the count of data fields before it.
template <const auto& shape>
constexpr std::size_t item_of_step(std::size_t step) {
  std::size_t taken = 0;
  for (std::size_t i = 0; i < step; ++i)
    if (is_data_op(shape[i].op)) ++taken;
  return taken;
}

// The step where `item_count` items run out (a data field or item stop with
// no item left), or the layout's size: the record ends there.
template <const auto& shape>
constexpr std::size_t end_of_record(std::size_t item_count) {
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const layout_op op = shape[i].op;
    if ((is_data_op(op) || op == layout_op::item_stop) && item_of_step<shape>(i) >= item_count) return i;
  }
  return shape.size();
}

template <typename value_type>
constexpr bool fits_field(layout_op op) {
  switch (op) {
    case layout_op::text_field: return std::is_same_v<value_type, std::string_view> || is_fixed_text<value_type>;
    case layout_op::integer_field: return std::is_same_v<value_type, std::int32_t>;
    default: return std::is_same_v<value_type, double>;
  }
}

// The characters the steps may take of the record's storage: a tab its
// column, a field its width, a literal its length, and what the items add (a
// text field without width its item's length, an integer field of the
// run-time width that width). Their sum and the terminator bound every record
// the layout makes, as no step moves the position further than that.
constexpr std::size_t room_of_layout_item(const layout_item& field) {
  switch (field.op) {
    case layout_op::column_tab: return static_cast<std::size_t>(std::max<int>(field.width, 1));
    case layout_op::literal_text: return field.literal.size();
    case layout_op::text_field:
    case layout_op::integer_field:
    case layout_op::scientific_field:
    case layout_op::general_field: return static_cast<std::size_t>(std::clamp<int>(field.width, 0, max_field_width));
    default: return 0;
  }
}

template <const auto& shape, std::size_t step, typename items_type>
constexpr std::size_t room_of_item(std::int32_t width_now, const items_type& items) {
  constexpr layout_item field = shape[step];
  if constexpr (field.op == layout_op::text_field && field.width <= 0) {
    return text_of(std::get<item_of_step<shape>(step)>(items)).size();
  } else if constexpr (field.op == layout_op::integer_field && field.width == runtime_width) {
    return static_cast<std::size_t>(std::clamp<std::int32_t>(width_now, 0, max_field_width));
  } else {
    return 0;
  }
}

template <const auto& shape, std::size_t... steps>
constexpr std::size_t room_of_layout(std::index_sequence<steps...>) {
  return (record_terminator.size() + ... + room_of_layout_item(shape[steps]));
}

template <const auto& shape, typename items_type, std::size_t... steps>
constexpr std::size_t room_of_items(std::int32_t width_now, const items_type& items, std::index_sequence<steps...>) {
  return (std::size_t{0} + ... + room_of_item<shape, steps>(width_now, items));
}

// One step. A field with a width writes exactly that many characters
// (records/fields.h), so the position after it is known here, and with it
// every column up to the next text of the items' own length.
template <const auto& shape, std::size_t step, typename sink_type, typename items_type>
[[gnu::always_inline]] inline void carry_out_step(record_line& record, sink_type& sink, std::int32_t width_now,
                                                  field_memo* memo, const items_type& items) {
  constexpr layout_item field = shape[step];
  static_assert(field.op != layout_op::repeat_begin && field.op != layout_op::repeat_end,
                "repeat groups are carried out by write_formatted_record");
  if constexpr (is_data_op(field.op)) {
    const auto& value = std::get<item_of_step<shape>(step)>(items);
    static_assert(fits_field<std::remove_cvref_t<decltype(value)>>(field.op), "an item of another kind than its field");
    char* out = record.field_at_position();
    if constexpr (field.op == layout_op::text_field && field.width <= 0) {
      const std::string_view text = text_of(value);
      copy_characters(out, text.data(), text.size());
      record.advance(text.size());
    } else if constexpr (field.op == layout_op::text_field) {
      render_text_field(text_of(value), field.width, out);
      record.advance(static_cast<std::size_t>(std::min<int>(field.width, max_field_width)));
    } else if constexpr (field.op == layout_op::integer_field) {
      const int width = field.width == runtime_width ? std::clamp<std::int32_t>(width_now, 0, max_field_width)
                                                     : std::clamp<int>(field.width, 0, max_field_width);
      record.advance(render_integer_in_place(value, width, out));
    } else {
      constexpr int width = std::clamp<int>(field.width, 0, max_field_width);
      render_number_field(memo, field, value, width, out);
      record.advance(static_cast<std::size_t>(width));
    }
  } else if constexpr (field.op == layout_op::literal_text) {
    copy_characters(record.field_at_position(), field.literal.data(), field.literal.size());
    record.advance(field.literal.size());
  } else if constexpr (field.op == layout_op::column_tab) {
    record.move_to_column(field.width);
  } else if constexpr (field.op == layout_op::record_break) {
    record.deliver(sink);
  } else if constexpr (field.op == layout_op::line_hold) {
    record.hold();
  }
}

// The steps, then the record to `sink`, in `storage` of at least the room of
// the layout and its items.
template <const auto& shape, typename sink_type, typename items_type, std::size_t... steps>
[[gnu::always_inline]] inline void carry_out_record(char* storage, sink_type& sink, std::int32_t width_now,
                                                    field_memo* memo, const items_type& items,
                                                    std::index_sequence<steps...>) {
  record_line record(storage);
  (carry_out_step<shape, steps>(record, sink, width_now, memo, items), ...);
  record.deliver(sink);
}

// A record longer than the stack storage, from the heap.
template <const auto& shape, typename sink_type, typename items_type, typename steps_type>
[[gnu::cold, gnu::noinline]] void carry_out_long_record(std::size_t room, sink_type& sink, std::int32_t width_now,
                                                        field_memo* memo, const items_type& items, steps_type steps) {
  const auto storage = std::make_unique_for_overwrite<char[]>(room);
  carry_out_record<shape>(storage.get(), sink, width_now, memo, items, steps);
}

}  // namespace detail

// Carries out the constant layout `shape` over `items`, handing each finished
// record to `sink` (any type with write_record(std::string_view)); otherwise
// as write_formatted_record.
// One function per layout and sink: inlined into a caller that writes several
// records, it grows that caller past the inliner's limits, and the field
// helpers within stop being inlined.
template <const auto& shape, typename sink_type, typename... item_types>
[[gnu::noinline]] void write_compiled_record(sink_type& sink, std::int32_t width_now, field_memo* memo,
                                             item_types... items) {
  // Step 1: the steps carried out, and the storage they need at most, sized
  // once here so that no field checks it. A layout whose own columns pass the
  // stack storage always takes the heap.
  const auto all_items = std::tie(items...);
  constexpr auto steps = std::make_index_sequence<detail::end_of_record<shape>(sizeof...(items))>{};
  constexpr std::size_t room_of_layout = detail::room_of_layout<shape>(steps);
  const std::size_t room = room_of_layout + detail::room_of_items<shape>(width_now, all_items, steps);
  if constexpr (room_of_layout > detail::record_room_on_stack) {
    return detail::carry_out_long_record<shape>(room, sink, width_now, memo, all_items, steps);
  } else {
    if (room > detail::record_room_on_stack) [[unlikely]] {
      return detail::carry_out_long_record<shape>(room, sink, width_now, memo, all_items, steps);
    }
    // Step 2: the record, on the stack.
    std::array<char, detail::record_room_on_stack> storage;
    detail::carry_out_record<shape>(storage.data(), sink, width_now, memo, all_items, steps);
  }
}

}  // namespace ulpscope::records
