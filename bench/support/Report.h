#pragma once

#include <string>

// One line of bench/run's table, written to stdout as "ROW|measure|figure|target|verdict";
// bench/run collects these lines from every benchmark program and lays them out.
void PrintRow(const std::string& measure, const std::string& figure, const std::string& target = "",
              const std::string& verdict = "");

// A number with a fixed count of decimals.
std::string Fixed(double value, int decimals);

// "1.52x floor: met" / "2.31x floor: MISSED"
std::string RatioVerdict(double ratio, const std::string& against, bool met);
