// ulpscope-plot on the CSV of a real sweep: what it drew, point by point, in
// the SVG against the CSV's rows; its PNG; its refusals. Without gnuplot the
// drawing tests skip and say so.
//
// The one fact to know: gnuplot writes each plot of the picture as a group
// <g id="gnuplot_plot_N..."> and each point as a <use> of a point glyph at
// translate(column,line), so the points of a plot are countable, and the
// points on one level of a panel share their line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "run_tool.h"

namespace {

namespace fs = std::filesystem;

// The program `name` as the search path finds it; empty when it is not there.
fs::path on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && ::access((fs::path(folder) / name).c_str(), X_OK) == 0) return fs::path(folder) / name;
  return {};
}

// The CSV as rows of fields, the header line left out.
std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    for (std::string field; std::getline(parts, field, ',');) fields.push_back(field);
    rows.push_back(fields);
  }
  return rows;
}

double number(const std::string& text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

struct point {
  double column;
  double line;
};

// Every point glyph of each plot group, by group id ("1a", "2a", "1b", ...).
std::map<std::string, std::vector<point>> points_by_plot(const std::string& svg) {
  std::map<std::string, std::vector<point>> points;
  const std::string group = "<g id=\"gnuplot_plot_";
  for (auto at = svg.find(group); at != std::string::npos;) {
    const auto id_start = at + group.size();
    const auto id_end = svg.find('"', id_start);
    const std::string id = svg.substr(id_start, id_end - id_start);
    const auto next = svg.find(group, id_end);
    const std::string body = svg.substr(id_end, next == std::string::npos ? std::string::npos : next - id_end);
    auto& glyphs = points[id];
    for (auto use = body.find("<use xlink:href='#gpPt"); use != std::string::npos;
         use = body.find("<use xlink:href='#gpPt", use + 1)) {
      const auto open = body.find("translate(", use) + 10;
      const auto comma = body.find(',', open);
      glyphs.push_back(
          {number(body.substr(open, comma - open)), number(body.substr(comma + 1, body.find(')', comma) - comma - 1))});
    }
    at = next;
  }
  return points;
}

// A sweep through zero by a step that leaves odd and even significands, and
// one on to infinity, whose x gnuplot cannot place.
constexpr const char* answers =
    "p\n-2 2 0.01\ny\n1.7976931348623151e308 1.7976931348623155e308 1.1975041857208318e292\nn\n";

class Plot : public testing::Test {
 protected:
  void SetUp() override {
    if (on_path("gnuplot").empty())
      GTEST_SKIP() << "gnuplot not found on PATH (Debian: gnuplot-nox); ulpscope-plot is not tested";
    const auto run = e2e::run_tool({.input = answers, .folder = folder.path(), .command = tool_with_csv()});
    ASSERT_EQ(run.status, 0) << run.errors;
  }
  static std::vector<std::string> tool_with_csv() {
    std::vector<std::string> command = e2e::tool_command();
    command.push_back("--csv");
    return command;
  }
  e2e::run_result plot(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{ULPSCOPE_PLOT_SCRIPT};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return e2e::run_tool({.folder = folder.path(), .command = command});
  }
  e2e::scratch_folder folder;
};

TEST_F(Plot, SvgHasOnePointPerRowWhereTheValueIsFinite) {
  const auto drawn = plot({"p.csv", "p.svg"});
  ASSERT_EQ(drawn.status, 0) << drawn.errors;
  const auto rows = csv_rows(e2e::read_file(folder / "p.csv"));
  ASSERT_EQ(rows.size(), 405u);

  // What each panel can place: an x gnuplot can place (finite, below 2^1023
  // in magnitude), and for the probes a finite distance from x in ulps; and
  // the probes that rounded back to x.
  std::size_t placed_x = 0, x2_placed = 0, x3_placed = 0, x2_back = 0, x3_back = 0;
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 17u);
    if (!(std::fabs(number(row[4])) < 0x1p1023)) continue;
    ++placed_x;
    const double ulp = number(row[7]);
    if (std::isfinite(number(row[13]) / ulp)) ++x2_placed, x2_back += row[12] == "equal";
    if (std::isfinite(number(row[16]) / ulp)) ++x3_placed, x3_back += row[15] == "equal";
  }
  ASSERT_EQ(placed_x, 400u);  // not the five x of the second range
  EXPECT_EQ(drawn.errors, "ulpscope-plot: 5 of 405 rows left out: x infinite, NaN, or 2^1023 or more in magnitude\n");
  ASSERT_GT(x2_back, 0u);
  ASSERT_LT(x2_back, x2_placed);  // some x2 rounded up: the panel has two levels

  // Panel 1: the ULP(x) staircase (a line, plot 1a) and its points (plot 2a);
  // panels 2 and 3: the probes' points, one legend sample each.
  const auto points = points_by_plot(e2e::read_file(folder / "p.svg"));
  ASSERT_EQ(points.count("1a") + points.count("2a") + points.count("1b") + points.count("1c"), 4u);
  EXPECT_EQ(points.at("1a").size(), 0u);
  EXPECT_EQ(points.at("2a").size(), placed_x);
  EXPECT_EQ(points.at("1b").size(), x2_placed + 1);
  EXPECT_EQ(points.at("1c").size(), x3_placed + 1);

  // The lowest level of a probe's panel is x itself: as many points there as
  // rows where the probe compared equal to x.
  const auto lowest_level_count = [](std::vector<point> glyphs) {
    // The legend's sample stands right of every point of the plot.
    glyphs.erase(std::max_element(glyphs.begin(), glyphs.end(),
                                  [](const point& a, const point& b) { return a.column < b.column; }));
    double lowest = -1;
    for (const point& glyph : glyphs) lowest = std::max(lowest, glyph.line);
    return static_cast<std::size_t>(
        std::count_if(glyphs.begin(), glyphs.end(), [lowest](const point& glyph) { return glyph.line == lowest; }));
  };
  EXPECT_EQ(lowest_level_count(points.at("1b")), x2_back);
  EXPECT_EQ(lowest_level_count(points.at("1c")), x3_back);
}

TEST_F(Plot, PngByDefaultBesideTheCsv) {
  const auto drawn = plot({"p.csv"});
  ASSERT_EQ(drawn.status, 0) << drawn.errors;
  EXPECT_EQ(e2e::read_file(folder / "p.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST_F(Plot, RefusesWhatItCannotDraw) {
  const auto wrong_kind = plot({"p.csv", "p.jpg"});
  EXPECT_EQ(wrong_kind.status, 2);
  EXPECT_EQ(wrong_kind.errors, "ulpscope-plot: p.jpg: the picture's name must end in .png or .svg\n");
  const auto results_file = plot({"p.rez", "p.svg"});
  EXPECT_EQ(results_file.status, 1);
  EXPECT_EQ(results_file.errors, "ulpscope-plot: p.rez is not a CSV file of ulpscope --csv\n");
  EXPECT_FALSE(fs::exists(folder / "p.svg"));

  // A sweep of nothing has nothing to draw.
  const auto empty = e2e::run_tool({.input = "e\n2 1 1\nn\n", .folder = folder.path(), .command = tool_with_csv()});
  ASSERT_EQ(empty.status, 0);
  const auto nothing = plot({"e.csv", "e.svg"});
  EXPECT_EQ(nothing.status, 1);
  EXPECT_EQ(nothing.errors, "ulpscope-plot: e.csv holds no x to draw\n");
}

// Where gnuplot is missing (it is only suggested by the package), the script
// says what to install.
TEST(PlotWithoutGnuplot, SaysWhatToInstall) {
  e2e::scratch_folder folder;
  e2e::write_file(folder / "p.csv", "range,xStart,xEnd,xStep,x\n1,1,1,1,1\n");
  fs::create_directory(folder / "bin");
  for (const char* program : {"sh", "head", "awk"}) fs::create_symlink(on_path(program), folder / "bin" / program);
  const auto run = e2e::run_tool({.folder = folder.path(),
                                  .command = {ULPSCOPE_PLOT_SCRIPT, "p.csv"},
                                  .environment = {"PATH=" + (folder / "bin").string()}});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "ulpscope-plot: gnuplot is needed to draw (Debian: apt install gnuplot-nox)\n");
  EXPECT_FALSE(fs::exists(folder / "p.png"));
}

}  // namespace
