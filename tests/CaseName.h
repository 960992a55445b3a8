#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// Names a parameterised case after a text of its own (`text(param)`), as test lists and
// `ctest -R` see it: what a test name cannot hold becomes '_', and the case's index keeps two
// cases with the same text apart.
template <typename Text> auto CaseNamedBy(Text text) {
    return [text](const auto& info) {
        std::string name;
        for (const char c : std::string(text(info.param))) {
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name + "_" + std::to_string(info.index);
    };
}
