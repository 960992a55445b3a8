/*
 * Writes bench/run's table rows on stdout and formats numbers and ratio verdicts for them.
 */
#include "bench/support/Report.h"

#include <cstdio>

void PrintRow(const std::string& measure, const std::string& figure, const std::string& target,
              const std::string& verdict) {
    std::printf("ROW|%s|%s|%s|%s\n", measure.c_str(), figure.c_str(), target.c_str(),
                verdict.c_str());
    // Each row reaches stdout as soon as it is printed.
    std::fflush(stdout);
}

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string RatioVerdict(double ratio, const std::string& against, bool met) {
    return Fixed(ratio, 2) + "x " + against + (met ? ": met" : ": MISSED");
}
