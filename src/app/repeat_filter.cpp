/*
 * Passes messages on to shown_, dropping those whose content and file state were seen before while
 * repeats are held.
 */
#include "app/repeat_filter.h"

namespace plova {

void RepeatFilter::Report(std::string_view title, std::string_view text) {
    ReportAt(Message{title, text, Severity::Warning, {}, 0, 0});
}

void RepeatFilter::ReportAt(const Message& m) {
    const std::string file(m.file);
    std::string key = std::to_string(m.slotNo) + '\x1f' + std::string(m.title) + '\x1f' +
                      std::string(m.text) + '\x1f' + file + '\x1f' + std::to_string(m.line) +
                      '\x1f' + stateOf_(file);
    // Recorded even when nothing is held, so a later held drawing knows it.
    const bool repeated = !seen_.insert(std::move(key)).second;
    if (repeated && hold_) return;
    shown_.ReportAt(m);
}

} // namespace plova
