#include "fltk/FltkOptions.h"

#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(FltkOptionsTest, OptionsAreReadWithoutTouchingAPreferenceFile) {
    // FLTK would read and rewrite $HOME/.fltk the first time an option is asked for.
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("tincturo-fltk-home-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    const char* previousHome = std::getenv("HOME");
    const std::string kept = previousHome != nullptr ? previousHome : "";
    setenv("HOME", home.c_str(), 1);

    SetFltkOptions();
    EXPECT_FALSE(Fl::option(Fl::OPTION_ARROW_FOCUS));
    EXPECT_TRUE(Fl::option(Fl::OPTION_VISIBLE_FOCUS));
    // FLTK's text drag swallowed the release of a drag in a field: a drag selects instead.
    EXPECT_FALSE(Fl::option(Fl::OPTION_DND_TEXT));
    EXPECT_FALSE(Fl::option(Fl::OPTION_SHOW_TOOLTIPS));
    EXPECT_FALSE(Fl::option(Fl::OPTION_FNFC_USES_GTK));
    EXPECT_TRUE(std::filesystem::is_empty(home)) << "FLTK wrote under " << home;

    if (previousHome != nullptr) {
        setenv("HOME", kept.c_str(), 1);
    }
    std::filesystem::remove_all(home);
}

} // namespace
