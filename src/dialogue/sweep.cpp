// The sweep of one range and the records of each x.
//
// x is accumulated by repeated addition of the step, never recomputed from the
// start, and the sweep count is three double operations in a fixed order: both
// are visible in the results file. The number fields of a range share one
// field memo, so a value shown twice (x2 = x, x3 = x, x1 - x = u, the u of a
// binade) is rendered once, and the width of the exponent field is kept from
// one x to the next of the same exponent; each record is still written on
// its own as soon as it is complete.
//
// The CSV row of an x compares every probe with x and subtracts x from it,
// where the results file does so only for the probes it shows; those double
// operations are made in write_csv_row alone, and only when a CSV file is
// written, so a run without one computes exactly what it always did.
#include "dialogue/sweep.h"

#include <cstdint>

#include "binary64/run_arithmetic.h"
#include "probe/probe.h"
#include "report/records.h"
#include "report/x_records.h"

namespace ulpscope::dialogue {
namespace run = binary64::run;

using report::probe_name;

namespace {

template <typename sink_type>
void write_comparison(sink_type& file, probe_name name, double probe_value, double x, records::field_memo& memo) {
  switch (probe::compare(probe_value, x)) {
    case probe::ordering::equal: report::write_equal_record(file, name); return;
    case probe::ordering::greater:
      report::write_greater_record(file, name, run::subtract(probe_value, x), &memo);
      return;
    case probe::ordering::less:
    case probe::ordering::unordered: report::write_less_record(file, name, run::subtract(probe_value, x)); return;
  }
}

// The CSV row of x: every probe, its comparison with x and probe - x, all
// under the run modes, as the results file's own operations are. These are
// the only double operations the CSV file adds to a run.
void write_csv_row(report::csv_rows& csv, double x, double u, std::int32_t e, const probe::probes& p) {
  const auto probe_of = [x](double value) {
    return report::csv_probe{value, probe::compare(value, x), run::subtract(value, x)};
  };
  csv.write_row({x, probe::fraction(x), e, u, {probe_of(p.x1), probe_of(p.x2), probe_of(p.x3)}});
}

template <typename sink_type>
double x_records_to(sink_type& file, double x, double previous_ulp, records::field_memo& memo,
                    probe::digit_count_memo& widths, report::csv_rows* csv) {
  const double u = probe::ULP(x);
  const probe::probes p = probe::make_probes(x, u);
  if (!run::equal(u, previous_ulp)) report::write_header_block(file);

  const std::int32_t e = probe::exponent(x);
  const std::int32_t width_now = widths(e);
  report::write_x_record(file, x, probe::fraction(x), e, u, width_now, &memo);
  report::write_after_x_record(file);

  report::write_probe_record(file, probe_name::x1, p.x1, probe::fraction(p.x1), &memo);
  write_comparison(file, probe_name::x1, p.x1, x, memo);
  report::write_probe_record(file, probe_name::x2, p.x2, probe::fraction(p.x2), &memo);
  write_comparison(file, probe_name::x2, p.x2, x, memo);

  if (run::greater(p.x2, x)) {
    report::write_x3_lead_record(file);
    report::write_probe_record(file, probe_name::x3, p.x3, probe::fraction(p.x3), &memo);
    if (run::greater(p.x3, x))
      report::write_greater_record(file, probe_name::x3, run::subtract(p.x3, x), &memo);
    else if (run::equal(p.x3, x))
      report::write_equal_record(file, probe_name::x3);
  }
  if (csv != nullptr) write_csv_row(*csv, x, u, e, p);
  return u;
}

template <typename sink_type>
void sweep_range_to(sink_type& file, double x_start, double x_end, double x_step, sweep_watcher* watcher,
                    report::csv_rows* csv) {
  // Step 1: the count, (xEnd + xStep - xStart) / xStep in that order, truncated.
  const std::int32_t count =
      run::truncate_to_int32(run::divide(run::subtract(run::add(x_end, x_step), x_start), x_step));
  // Step 2: x by repeated addition of the step.
  double x = x_start;
  const double step = x_step;
  double previous_ulp = 0.0;
  records::field_memo memo;
  probe::digit_count_memo widths;
  for (std::int32_t left = count; left > 0; --left) {
    previous_ulp = x_records_to(file, x, previous_ulp, memo, widths, csv);
    x = run::add(x, step);
    if (watcher != nullptr && left % sweep_watcher::x_between_looks == 0) watcher->swept(count - left + 1, count);
  }
}

}  // namespace

double write_x_records(records::record_sink& file, double x, double previous_ulp, records::field_memo& memo,
                       report::csv_rows* csv) {
  probe::digit_count_memo widths;
  return x_records_to(file, x, previous_ulp, memo, widths, csv);
}

double write_x_records(streams::results_sink& file, double x, double previous_ulp, records::field_memo& memo,
                       report::csv_rows* csv) {
  probe::digit_count_memo widths;
  return x_records_to(file, x, previous_ulp, memo, widths, csv);
}

void sweep_range(records::record_sink& file, double x_start, double x_end, double x_step, sweep_watcher* watcher,
                 report::csv_rows* csv) {
  sweep_range_to(file, x_start, x_end, x_step, watcher, csv);
}

void sweep_range(streams::results_sink& file, double x_start, double x_end, double x_step, sweep_watcher* watcher,
                 report::csv_rows* csv) {
  sweep_range_to(file, x_start, x_end, x_step, watcher, csv);
}

}  // namespace ulpscope::dialogue
