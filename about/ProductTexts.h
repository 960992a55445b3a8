#pragma once

// The product facts both windows show, kept in one place.
namespace ProductTexts {
inline constexpr const char* WebAddress = "https://tincturo.test";
inline constexpr const char* MainCopyright = "(c) 2026 Tincturo team";
inline constexpr const char* AboutCopyright = "(c) 2026 Tincturo team";
inline constexpr const char* ReleaseDate = "15 December 2026";
inline constexpr const char* Author = "Tincturo developers";
} // namespace ProductTexts
