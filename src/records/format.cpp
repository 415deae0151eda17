// The layout interpreter of formatted records, for layouts chosen at run time
// (the field renderers are in fields.cpp, the record being built in
// record_buffer.h, the same layouts compiled in compiled_layout.h). With a
// field memo, a number field whose value that field showed before copies the
// text from the memo instead of rendering it.
#include "records/format.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "number/byte_copy.h"
#include "records/compiled_layout.h"
#include "records/field_memo.h"
#include "records/fields.h"
#include "records/record_buffer.h"

namespace ulpscope::records {
namespace {

using detail::record_buffer;

// ---- The interpreter ------------------------------------------------------

struct layout_run {
  layout_run(record_sink& destination, std::span<const item> all_items, std::int32_t width, field_memo* fields)
      : sink(destination), items(all_items), width_now(width), memo(fields) {}

  record_sink& sink;
  std::span<const item> items;
  std::int32_t width_now;
  field_memo* memo;  // nullptr: every field is rendered
  std::size_t next_item = 0;
  record_buffer record;
};

int field_width(const layout_item& field, std::int32_t width_now) {
  const std::int32_t width = field.width == runtime_width ? width_now : field.width;
  return static_cast<int>(std::clamp<std::int32_t>(width, 0, detail::max_field_width));
}

bool kind_fits(layout_op op, item::kind kind) {
  switch (op) {
    case layout_op::text_field: return kind == item::kind::text;
    case layout_op::integer_field: return kind == item::kind::integer;
    default: return kind == item::kind::real;
  }
}

// One data field for one item. An item of another kind than the field's
// cannot be shown and fills the field with asterisks, like a value too wide.
void write_data_field(layout_run& run, const layout_item& field, const item& value) {
  const int width = field_width(field, run.width_now);
  if (!kind_fits(field.op, value.type)) {
    run.record.advance(
        number::detail::fill_asterisks(run.record.field_at_position(static_cast<std::size_t>(width)), width));
    return;
  }
  const std::size_t room =
      field.op == layout_op::text_field && width == 0 ? value.text.size() : static_cast<std::size_t>(width);
  char* out = run.record.field_at_position(room);
  std::size_t written = 0;
  switch (field.op) {
    case layout_op::text_field: written = render_text_field(value.text, width, out); break;
    case layout_op::integer_field: written = render_integer_field(value.integer, width, out); break;
    default: written = detail::render_number_field(run.memo, field, value.real, width, out); break;
  }
  run.record.advance(written);
}

bool is_data_field(layout_op op) {
  return op == layout_op::text_field || op == layout_op::integer_field || op == layout_op::scientific_field ||
         op == layout_op::general_field;
}

// The index of the repeat_end that closes the group opened at `begin`, or the
// layout's size when it is never closed (the group then runs to the end).
std::size_t matching_repeat_end(layout shape, std::size_t begin) {
  int depth = 0;
  for (std::size_t i = begin + 1; i < shape.size(); ++i) {
    if (shape[i].op == layout_op::repeat_begin) ++depth;
    if (shape[i].op == layout_op::repeat_end && depth-- == 0) return i;
  }
  return shape.size();
}

// Carries out `shape`; false when a data field or item stop found no item
// left, which ends the record there.
bool carry_out(layout_run& run, layout shape) {
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const layout_item& step = shape[i];
    const bool items_left = run.next_item < run.items.size();
    if (is_data_field(step.op)) {
      if (!items_left) return false;
      write_data_field(run, step, run.items[run.next_item++]);
      continue;
    }
    switch (step.op) {
      case layout_op::literal_text: {
        number::detail::copy_bytes(run.record.field_at_position(step.literal.size()), step.literal.data(),
                                   step.literal.size());
        run.record.advance(step.literal.size());
        break;
      }
      case layout_op::column_tab: run.record.move_to_column(step.width); break;
      case layout_op::record_break: run.record.deliver(run.sink); break;
      case layout_op::item_stop:
        if (!items_left) return false;
        break;
      case layout_op::line_hold: run.record.hold(); break;
      case layout_op::repeat_begin: {
        const std::size_t end = matching_repeat_end(shape, i);
        const layout inner = shape.subspan(i + 1, end - i - 1);
        for (int round = 0; round < step.width; ++round) {
          if (!carry_out(run, inner)) return false;
        }
        i = end;
        break;
      }
      default: break;  // a repeat_end without its beginning closes nothing
    }
  }
  return true;
}

}  // namespace

void write_formatted_record(record_sink& sink, layout shape, std::span<const item> items, std::int32_t width_now,
                            field_memo* memo) {
  layout_run run(sink, items, width_now, memo);
  carry_out(run, shape);  // out of items or out of layout: either way the record ends
  run.record.deliver(sink);
}

}  // namespace ulpscope::records
