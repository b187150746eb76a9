// What tells the races apart beside their colour, the same on the map, its legend and the
// charts: a marker shape for each race, and a short name to write in the sectors it completes.
#pragma once

#include <array>
#include <string>

#include "state/run_values.h"

namespace quorbix {

// Appends the path of race `race`'s marker relative to its centre ("m...", to follow "Mx y"),
// of `radius` in the drawing's units: five shapes filled, the same five hollow, and a cross.
void AppendMarkerPathFromCentre(std::string& out, int race, double radius);
// Circle markers, which a picture may draw as circles.
bool IsCircleMarker(int race);
// Hollow markers and the cross are drawn by their outline alone; the others are filled.
bool IsHollowMarker(int race);
// The paint of race `race`'s markers of `radius` on the dark ground, as attributes with the
// blank before each: filled ones outlined in the ground's colour, hollow ones filled with it.
// Race 0, planets of no counted owner, is a filled circle.
std::string MarkerPaint(int race, double radius);
void AppendMarkerPaint(std::string& out, int race, double radius);
// A whole marker element centred on (x, y).
std::string MarkerElement(int race, double x, double y, double radius);
void AppendMarkerElement(std::string& out, int race, double x, double y, double radius);

// Each present race's short name, CP850: a name of four characters or fewer whole, else the
// initials of its first three words, or the first three letters of a one-word name; the race
// number added to one that another present race has too. Empty for absent races.
std::array<std::string, kRaceCount + 1> RaceShortNames(const ReportInput& input);

}  // namespace quorbix
