// Placeholder until the reader lands.
#include "model/graph_data.h"
namespace plova {
ReadOutcome ReadSeriesBlock(ItemReader&, const ReadContext&, const FormatData&, SeriesStyle&,
                            GraphData&, bool&) {
    return ReadOutcome::EndSlot;
}
} // namespace plova
