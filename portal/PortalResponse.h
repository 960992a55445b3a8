#pragma once

#include "colour/TColor.h"

#include <cstddef>
#include <string>
#include <string_view>

struct sd_bus_message;
struct SdBusLibrary;

// What the body of a portal request's `Response` signal says, read without trusting it: the
// signature must be exactly (u, a{sv}), `color` a (ddd) of three finite numbers within 0..1,
// and no more than a few entries are looked at, whatever size the dictionary has.
enum class PortalResponseKind {
    Picked,            // `colour` holds the colour
    Cancelled,         // response 1: the user backed out
    EndedWithoutColor, // response 2: the desktop's picker ended some other way
    NotAColor,         // anything else: a malformed or foreign answer
};

struct PortalResponse {
    PortalResponseKind kind = PortalResponseKind::NotAColor;
    TColor color = clBlack;
};

PortalResponse ReadPortalResponse(const SdBusLibrary& bus, sd_bus_message* signal);

// How far outside 0..1 a component may be and still count as 0 or 1: the portal's back-ends
// compute colours in single precision (GdkRGBA's floats), whose rounding stays below 1e-7 near
// 1, and anything within 1e-6 of an end rounds to the same byte as the end itself. A value
// further out is no colour of the screen.
inline constexpr double kPortalComponentSlack = 1e-6;

// The colour of the portal's three components (0..1 each); false for a value that is no number
// or lies outside 0..1 by more than kPortalComponentSlack.
bool PortalComponentsToColor(double red, double green, double blue, TColor* color);

// An error text from the bus, made fit to show: control characters become spaces and a text
// longer than maxBytes is cut at a character boundary and ends with "...".
std::string ShortBusText(std::string_view text, std::size_t maxBytes = 120);
