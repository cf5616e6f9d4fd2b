// Placeholder until the reader lands.
#include "model/format_data.h"
namespace plova {
ReadOutcome ReadFixedPart(ItemReader&, const ReadContext&, float, float, FormatData&) {
    return ReadOutcome::EndSlot;
}
void ReadSeriesLine(ItemReader&, const ReadContext&, SeriesStyle&, LegendCount&) {}
} // namespace plova
