#pragma once

// The product facts both windows show, kept in one place.
namespace ProductTexts {
inline constexpr const char* kWebAddress = "https://tincturo.test";
inline constexpr const char* kMainCopyright = "(c) 2026 Tincturo team";
inline constexpr const char* kAboutCopyright = "(c) 2026 Tincturo team";
inline constexpr const char* kReleaseDate = "15 December 2026";
inline constexpr const char* kAuthor = "Tincturo developers";
} // namespace ProductTexts
