#include "cli/command_line.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace plova {

namespace {

bool ParseNumber(const std::string& s, double& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && std::isfinite(out);
}

std::vector<std::string> SplitCommas(const std::string& s) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (c == ',') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

bool ParseSlot(const std::string& v, SlotSet& slots, std::string& error) {
    if (v.size() < 2 || v[1] != '=' || v[0] < 'A' || v[0] > 'F') {
        error =
            "--slot wants LETTER=FORMAT[,NUMERIC[,COMMENT]] with a letter A to F, not '" + v + "'";
        return false;
    }
    std::vector<std::string> parts = SplitCommas(v.substr(2));
    if (parts.size() > 3) {
        error = "--slot " + v.substr(0, 1) + " names more than three files";
        return false;
    }
    parts.resize(3);
    SlotFiles& f = slots[static_cast<std::size_t>(v[0] - 'A')];
    f.format = parts[0];
    f.numeric = parts[1];
    f.comment = parts[2];
    if (f.format.empty() && (!f.numeric.empty() || !f.comment.empty())) {
        error = "--slot " + v.substr(0, 1) + " has no format data file";
        return false;
    }
    return true;
}

} // namespace

std::string UsageText() {
    return "usage: plova                                  the desktop program\n"
           "       plova check SLOTS                      print the messages of the screen "
           "drawing\n"
           "       plova render SLOTS -o OUT [-o OUT...]  write .png, .pdf, .svg, .wmf or .emf "
           "files\n"
           "SLOTS: --slot A=FORMAT[,NUMERIC[,COMMENT]] (A to F), --saved [DIR], --example\n"
           "render options: --screen-dpi N (96), --printer-dpi N (600), --select X1,Y1,X2,Y2 "
           "(mm)\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args, SavedLoader saved,
                             ExampleLoader example) {
    ParseResult r;
    CommandLine cl;
    if (args.empty()) {
        r.line = cl;
        return r;
    }
    std::size_t i = 0;
    const std::string& cmd = args[0];
    if (cmd == "check") {
        cl.command = CommandLine::Command::Check;
    } else if (cmd == "render") {
        cl.command = CommandLine::Command::Render;
    } else if (cmd == "-h" || cmd == "--help" || cmd == "help") {
        cl.command = CommandLine::Command::Help;
        r.line = cl;
        return r;
    } else if (cmd == "--version") {
        cl.command = CommandLine::Command::Version;
        r.line = cl;
        return r;
    } else {
        r.error = "unknown command '" + cmd + "' (want check or render)";
        return r;
    }
    ++i;
    bool anySlots = false;
    auto need = [&](const std::string& opt) -> const std::string* {
        if (i + 1 >= args.size()) {
            r.error = opt + " needs a value";
            return nullptr;
        }
        return &args[++i];
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--slot") {
            const std::string* v = need(a);
            if (!v || !ParseSlot(*v, cl.slotSet, r.error)) return r;
            anySlots = true;
        } else if (a.rfind("--slot=", 0) == 0) {
            if (!ParseSlot(a.substr(7), cl.slotSet, r.error)) return r;
            anySlots = true;
        } else if (a == "--example") {
            if (!example(cl.slotSet, r.error)) return r;
            anySlots = true;
        } else if (a == "--saved") {
            std::string dir;
            if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-')
                dir = args[++i];
            if (!saved(dir, cl.slotSet, r.error)) return r;
            anySlots = true;
        } else if (a == "-o" || a == "--output") {
            if (cl.command != CommandLine::Command::Render) {
                r.error = "-o belongs to plova render";
                return r;
            }
            const std::string* v = need(a);
            if (!v) return r;
            cl.outputs.push_back(*v);
        } else if (a == "--screen-dpi" || a == "--printer-dpi") {
            const std::string* v = need(a);
            if (!v) return r;
            double d = 0;
            if (!ParseNumber(*v, d) || d < 10 || d > 4800) {
                r.error =
                    a + " wants a resolution between 10 and 4800 dots per inch, not '" + *v + "'";
                return r;
            }
            (a == "--screen-dpi" ? cl.screenDpi : cl.printerDpi) = d;
        } else if (a == "--select") {
            const std::string* v = need(a);
            if (!v) return r;
            std::vector<std::string> p = SplitCommas(*v);
            double n[4];
            bool ok = p.size() == 4;
            for (std::size_t k = 0; ok && k < 4; ++k) ok = ParseNumber(p[k], n[k]);
            if (!ok) {
                r.error = "--select wants X1,Y1,X2,Y2 in page millimetres, not '" + *v + "'";
                return r;
            }
            cl.select = std::make_pair(PointMm{float(n[0]), float(n[1])},
                                       PointMm{float(n[2]), float(n[3])});
        } else {
            r.error = "unknown option '" + a + "'";
            return r;
        }
    }
    if (!anySlots) {
        r.error = "no slots given (use --slot, --saved or --example)";
        return r;
    }
    if (cl.command == CommandLine::Command::Render) {
        if (cl.outputs.empty()) {
            r.error = "plova render needs at least one -o OUT";
            return r;
        }
        for (const std::string& o : cl.outputs) {
            auto dot = o.rfind('.');
            std::string ext = dot == std::string::npos ? "" : o.substr(dot);
            for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
            if (ext != ".png" && ext != ".pdf" && ext != ".wmf" && ext != ".emf" && ext != ".svg") {
                r.error = "cannot tell the kind of output '" + o +
                          "' (end it in .png, .pdf, .svg, .wmf or .emf)";
                return r;
            }
        }
    }
    r.line = cl;
    return r;
}

} // namespace plova
