/*
 * Checks how the tour, merge, budget and speed options are read, through parse_plot_command_line
 * alone: the defaults, one full set of values, and a table of refused values with the exact
 * message for each.
 */
#include "plotopt/command_line.h"

#include <gtest/gtest.h>

namespace {
TEST(PlotCommandLine, TourMergeBudgetAndSpeeds) {
  const PlotCommandLine plain = parse_plot_command_line({"A.PL2"});
  EXPECT_FALSE(plain.tour);
  EXPECT_FALSE(plain.merge);
  EXPECT_LT(plain.budget_seconds, 0.0);
  // Compared with a default-built PlotterSpeeds, so the test need not repeat the number.
  EXPECT_EQ(plain.speeds.pen_up, PlotterSpeeds{}.pen_up);

  // One value is joined with = and the other stands as its own argument, so both spellings are
  // covered. A CHANGE of 0 is allowed, unlike a speed of 0.
  const PlotCommandLine given =
      parse_plot_command_line({"--tour", "--merge", "--budget=2.5", "--speeds", "100,50.5,0.25,0", "A.PL2"});
  EXPECT_EQ(given.usage_error, "");
  EXPECT_TRUE(given.tour);
  EXPECT_TRUE(given.merge);
  EXPECT_DOUBLE_EQ(given.budget_seconds, 2.5);
  EXPECT_DOUBLE_EQ(given.speeds.pen_up, 100.0);
  EXPECT_DOUBLE_EQ(given.speeds.pen_down, 50.5);
  EXPECT_DOUBLE_EQ(given.speeds.lift_seconds, 0.25);
  EXPECT_DOUBLE_EQ(given.speeds.change_seconds, 0.0);
  EXPECT_DOUBLE_EQ(parse_plot_command_line({"--budget", "0", "A.PL2"}).budget_seconds, 0.0);

  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } refused[] = {
      {{"--budget", "-1", "A.PL2"}, "option --budget takes seconds (0 or more), not -1"},
      {{"--budget=soon", "A.PL2"}, "option --budget takes seconds (0 or more), not soon"},
      {{"--budget=nan", "A.PL2"}, "option --budget takes seconds (0 or more), not nan"},
      {{"--speeds=400,200,0.1", "A.PL2"},
       "option --speeds takes UP,DOWN,LIFT,CHANGE (two speeds above 0, two times), not 400,200,0.1"},
      {{"--speeds=0,200,0.1,4", "A.PL2"},
       "option --speeds takes UP,DOWN,LIFT,CHANGE (two speeds above 0, two times), not 0,200,0.1,4"},
      {{"--speeds=400,200,0.1,4,5", "A.PL2"},
       "option --speeds takes UP,DOWN,LIFT,CHANGE (two speeds above 0, two times), not 400,200,0.1,4,5"},
      {{"--speeds=400,200,-1,4", "A.PL2"},
       "option --speeds takes UP,DOWN,LIFT,CHANGE (two speeds above 0, two times), not 400,200,-1,4"},
      {{"--budget", "A.PL2"}, "option --budget takes seconds (0 or more), not A.PL2"},
  };
  // In the last row --budget takes A.PL2 as its value, which leaves no file; the budget message
  // must still be the one reported.
  for (const auto& c : refused) EXPECT_EQ(parse_plot_command_line(c.arguments).usage_error, c.error);
}
}  // namespace
