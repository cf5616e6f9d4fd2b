#pragma once
// Axis geometry shared by the frame, the axis numbers and the series routines: where the
// divisions lie, how a value becomes a page coordinate, and the cell of an axis text.

#include <cstdint>

#include "model/format_data.h"

namespace plova {

// Fraction of the axis length at division k: (k + S) / D in 32-bit float arithmetic, as the
// axis numbers compute it.
float DivisionT(double k, float divisions, float shift);

// Division indices first..last (whole numbers held in doubles, so that division counts beyond
// the 64-bit range still give an answer). Empty when last < first.
struct DivisionRange {
    double first = 0, last = -1;
    double Count() const { return last < first ? 0 : last - first + 1; }
};

// The loop "k = 0, 1, … while k <= D" of the X grid, also used by the numbers of both axes,
// cut down to the k whose fraction can lie in [tLo, tHi] (one index of slack on each side, so
// the caller still tests the rounded t itself). An infinite D puts every fraction at 0: only
// k = 0 is returned. NaN in D or S gives an empty range.
DivisionRange DivisionsUpTo(float divisions, float shift, double tLo = 0, double tHi = 1);

// The Y grid loop "k = 0 … D rounded half to even", cut down in the same way. The counter is
// not limited to 16 bits: a D of 32767.5 or more runs on to its rounded value like any other.
DivisionRange DivisionsToRounded(float divisions, float shift, double tLo = 0, double tHi = 1);

// Page mm of an axis value (32-bit result; infinite when the value lies absurdly far out).
float ValueToPageX(const FormatData& fd, float v);
float ValueToPageY(const FormatData& fd, float v);

// Whether values can be mapped at all: finite, non-empty ranges and a finite frame. The screen
// refuses such files when it reads them; a file changed afterwards can still bring them to a
// print or metafile pass.
bool AxisRangesUsable(const FormatData& fd);

} // namespace plova
