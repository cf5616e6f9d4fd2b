/*
 * Turns the argument list into a CommandLine or one error text. ParseCommandLine picks the
 * command, parses the rest once as a whole for syntax and line-wide options, then splits it at
 * --page and has ParsePage parse each part again into a SlotSet of its own. The render options
 * come last, because the check of "-o -" needs the number of pages. The helpers return false with
 * the error filled in, and the first error ends the parse; the result's line is assigned only when
 * nothing failed.
 */
#include "cli/command_line.h"

#include "cli/options.h"

#include <QCommandLineParser>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace plova {

namespace {

using Command = CommandLine::Command;

// Arguments are bytes (file names need not be UTF-8): each byte goes through the parser as one
// Latin-1 character and comes back unchanged.
QString FromBytes(const std::string& s) {
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}
std::string ToBytes(const QString& s) {
    return s.toLatin1().toStdString();
}

// Run on the whole-line parser and on each page's parser alike, so that both accept the same
// options and a page cannot fail on a name the whole line passed.
void AddOptions(QCommandLineParser& p) {
    // With this mode "-abc" means -a -b -c, which the group scan in TakesSeparateValue relies on.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    p.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    for (const OptionRow& row : kOptions) {
        QStringList names;
        if (row.shortName) names << QString::fromLatin1(row.shortName);
        names << QString::fromLatin1(row.name);
        QCommandLineOption o(names, QString::fromLatin1(row.description));
        if (row.valueName) o.setValueName(QString::fromLatin1(row.valueName));
        p.addOption(o);
    }
    // ParsePage reads no value from a plain --saved, so ParseCommandLine rewrites "--saved=DIR" to
    // this option, which has one. It is hidden because users do not type it.
    QCommandLineOption dir(QString::fromLatin1(kSavedDir));
    dir.setValueName(QStringLiteral("DIR"));
    dir.setFlags(QCommandLineOption::HiddenFromHelp);
    p.addOption(dir);
}

// Takes a long or a short name without its dashes; null when the table has no such option.
const OptionRow* FindRow(const QString& name) {
    for (const OptionRow& row : kOptions)
        if (name == QLatin1String(row.name) ||
            (row.shortName && name == QLatin1String(row.shortName)))
            return &row;
    return nullptr;
}

// Tells whether the argument after this one is its value. It must judge as the Qt parser does, or
// SplitPages would take a value for a page break or the reverse.
bool TakesSeparateValue(const QString& arg) {
    if (arg.startsWith(QLatin1String("--"))) {
        // "--name=value" finds no row, as the "=value" is still part of the text looked up. That
        // gives the right answer: the value is already attached.
        const OptionRow* row = FindRow(arg.mid(2));
        return row && row->valueName;
    }
    // A group of short options ends in the one whose value is the next argument.
    if (arg.size() < 2 || arg[0] != u'-') return false;
    // The first letter that takes a value decides. If -o takes one, "-o" wants the next argument,
    // while in "-oname" the rest of the group is the value and nothing more is taken.
    for (qsizetype i = 1; i < arg.size(); ++i) {
        const OptionRow* row = FindRow(arg.mid(i, 1));
        if (!row) return false;
        if (row->valueName) return i + 1 == arg.size();
    }
    return false;
}

// The arguments of each page: split at --page where it is not the value of an option.
std::vector<QStringList> SplitPages(const QStringList& args) {
    // There is one page even without --page. A --page at the very start leaves the first page
    // empty, which ParsePage then refuses for having no slots.
    std::vector<QStringList> pages(1);
    bool valueNext = false, positionalOnly = false;
    for (const QString& a : args) {
        // The --page itself is dropped. After an option that wants a value, or after "--", it is
        // kept as an ordinary argument.
        if (!valueNext && !positionalOnly && a == QLatin1String("--page")) {
            pages.emplace_back();
            continue;
        }
        pages.back() << a;
        // An argument taken as a value is not examined further, so a value that looks like an
        // option or like "--" changes nothing for those after it.
        if (valueNext) {
            valueNext = false;
        } else if (!positionalOnly) {
            positionalOnly = a == QLatin1String("--");
            valueNext = TakesSeparateValue(a);
        }
    }
    return pages;
}

// The whole text must be one finite number: "12x", " 12", "+12", "inf" and "nan" all fail. out may
// have been written even then ("12x" leaves 12), so use it only on true.
bool ParseNumber(const std::string& s, double& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && std::isfinite(out);
}

// Empty parts are kept: "a,,c" gives "a", "", "c", and an empty text gives one empty part. The
// result is thus never empty.
std::vector<std::string> SplitCommas(const std::string& s) {
    std::vector<std::string> parts(1);
    for (char c : s) {
        if (c == ',')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// "A=REST": the slot's index and REST.
bool SlotLetter(const std::string& opt, const std::string& v, std::size_t& slot, std::string& rest,
                std::string& error) {
    // Capitals only. "C=x" gives slot 2 and "x"; "C=" is accepted with an empty rest.
    if (v.size() < 2 || v[1] != '=' || v[0] < 'A' || v[0] > 'F') {
        error = "--" + opt + " wants a slot letter A to F and =, not '" + v + "'";
        return false;
    }
    slot = static_cast<std::size_t>(v[0] - 'A');
    rest = v.substr(2);
    return true;
}

bool ParseSlot(const std::string& v, SlotSet& slotSet, std::string& error) {
    std::size_t slot = 0;
    std::string rest;
    if (!SlotLetter("slot", v, slot, rest, error)) return false;
    std::vector<std::string> parts = SplitCommas(rest);
    if (parts.size() > 3) {
        error = "--slot " + v.substr(0, 1) +
                " names more than three files (a path with commas goes in --fmt, --num or --cmt)";
        return false;
    }
    // Files not named become empty, and the slot is replaced as a whole: "A=f.txt" also clears the
    // numeric and comment files an earlier option gave slot A.
    parts.resize(3);
    slotSet[slot] = {parts[0], parts[1], parts[2]};
    return true;
}

bool ParseOneFile(const std::string& opt, const std::string& v, SlotSet& slotSet,
                  std::string& error) {
    std::size_t slot = 0;
    std::string path;
    if (!SlotLetter(opt, v, slot, path, error)) return false;
    // Unlike --slot, this sets one file and leaves the slot's other two, so "--slot A=f.txt --num
    // A=n.txt" gives both.
    SlotFiles& f = slotSet[slot];
    (opt == "fmt" ? f.format : opt == "num" ? f.numeric : f.comment) = path;
    return true;
}

// One page's slotSet, its options applied in the order given (a later one wins).
bool ParsePage(const QStringList& args, int pageNo, SavedLoader saved, ExampleLoader example,
               SlotSet& slotSet, std::string& error) {
    QCommandLineParser p;
    AddOptions(p);
    p.parse(QStringList{QStringLiteral("plova")} + args); // already checked whole
    const QStringList positional = p.positionalArguments();
    // optionNames() lists every occurrence in order, but values() keeps a separate list per
    // option. For "--slot A=a --fmt B=b --slot C=c" the second --slot must take value 1 of its own
    // list, "C=c"; the count kept here picks it.
    std::map<QString, qsizetype> used; // values taken so far, per option
    bool any = false, sawSaved = false;
    // Names with no branch below, such as --lint or -o, are passed over: they hold for the whole
    // line and are read from the whole-line parser.
    for (const QString& name : p.optionNames()) {
        const std::string opt = ToBytes(name);
        if (opt == "example") {
            if (!example(slotSet, error)) return false;
            any = true;
        } else if (opt == "saved" || opt == kSavedDir) {
            std::string dir;
            // "--saved=DIR" carries its folder. The first plain --saved takes the page's first
            // positional argument, wherever on the page it stands; without one, or for a later
            // plain --saved, dir stays empty.
            if (opt == kSavedDir) {
                dir = ToBytes(p.values(name).at(used[name]++));
            } else if (!sawSaved && !positional.isEmpty()) {
                dir = ToBytes(positional.front());
            }
            if (opt == "saved") sawSaved = true;
            if (!saved(dir, slotSet, error)) return false;
            any = true;
        } else if (opt == "slot" || opt == "fmt" || opt == "num" || opt == "cmt") {
            const std::string v = ToBytes(p.values(name).at(used[name]++));
            if (!(opt == "slot" ? ParseSlot(v, slotSet, error)
                                : ParseOneFile(opt, v, slotSet, error)))
                return false;
            any = true;
        }
    }
    const std::string page = pageNo > 1 ? "page " + std::to_string(pageNo) + ": " : "";
    // Only a plain --saved uses up a positional argument, so "--saved=DIR x" is refused for its x.
    if (positional.size() > (sawSaved ? 1 : 0)) {
        error = page + "unexpected argument '" + ToBytes(positional.back()) + "'";
        return false;
    }
    if (!any) {
        error = page + "no slots given (use --slot, --saved or --example)";
        return false;
    }
    // A slot with all three files empty passes here; a page with nothing but such slots is refused
    // later in ParseCommandLine.
    for (std::size_t i = 0; i < slotSet.size(); ++i) {
        const SlotFiles& f = slotSet[i];
        if (f.format.empty() && (!f.numeric.empty() || !f.comment.empty())) {
            error = page + "slot " + std::string(1, char('A' + i)) + " has no format data file";
            return false;
        }
    }
    return true;
}

// The bounds of the resolutions (dots per inch). The screen picture is held whole in memory
// (557 MB at 1200 dpi); the printer's devices take whole dots per inch.
constexpr double kMinDpi = 10, kMaxScreenDpi = 1200, kMaxPrinterDpi = 4800;

// When the option is absent, out keeps its value, which is how the caller's default survives. Both
// bounds are allowed, and with whole set 300.5 is refused.
bool ParseDpi(const QCommandLineParser& p, const char* name, double lo, double hi, bool whole,
              double& out, std::string& error) {
    if (!p.isSet(QLatin1String(name))) return true;
    const std::string v = ToBytes(p.value(QLatin1String(name)));
    double d = 0;
    if (!ParseNumber(v, d) || d < lo || d > hi || (whole && d != std::floor(d))) {
        error = std::string("--") + name + " wants " +
                (whole ? "a whole number of dots per inch" : "a resolution in dots per inch") +
                " from " + std::to_string(int(lo)) + " to " + std::to_string(int(hi)) + ", not '" +
                v + "'";
        return false;
    }
    out = d;
    return true;
}

// The largest PNG drawn from the printer drawing: 2^28 pixels (1 GiB of picture), A4 at 1200 dpi.
constexpr double kMaxRasterPixels = double(1 << 28);

// cl.pages must be filled before this call, as the test for several pages on standard output
// counts them.
bool ParseRenderOptions(const QCommandLineParser& p, CommandLine& cl, std::string& error) {
    double raster = 0;
    if (!ParseDpi(p, "printer-dpi", kMinDpi, kMaxPrinterDpi, true, cl.printerDpi, error) ||
        !ParseDpi(p, "raster-dpi", kMinDpi, kMaxPrinterDpi, true, raster, error))
        return false;
    // Set only when the option was given: an empty rasterDpi skips the size check below.
    if (p.isSet(QStringLiteral("raster-dpi"))) cl.rasterDpi = raster;
    if (p.isSet(QStringLiteral("select"))) {
        const std::string v = ToBytes(p.value(QStringLiteral("select")));
        std::vector<std::string> parts = SplitCommas(v);
        double n[4];
        bool ok = parts.size() == 4;
        for (std::size_t k = 0; ok && k < 4; ++k) ok = ParseNumber(parts[k], n[k]);
        if (!ok) {
            error = "--select wants X1,Y1,X2,Y2 in page millimetres, not '" + v + "'";
            return false;
        }
        // What lies off the sheet cannot be drawn: the rectangle is cut to the page, and one
        // with no part on it is a mistake, not an empty picture.
        auto cut = [](double mm, double hi) { return std::clamp(mm, 0.0, hi); };
        // For example "-10,20,100,400" becomes 0,20 to 100,297.
        const double x1 = cut(n[0], kPageWidthMm), x2 = cut(n[2], kPageWidthMm);
        const double y1 = cut(n[1], kPageHeightMm), y2 = cut(n[3], kPageHeightMm);
        // Only a rectangle that had an area and lost it in the cut is refused: "220,10,250,50"
        // ends with both x at 210. One given without width or height, such as "50,10,50,80",
        // passes this test.
        const bool hadArea = n[0] != n[2] && n[1] != n[3];
        if (hadArea && (x1 == x2 || y1 == y2)) {
            error = "--select " + v + " lies off the page (0,0 to 210,297 mm)";
            return false;
        }
        cl.select = std::make_pair(PointMm{float(x1), float(y1)}, PointMm{float(x2), float(y2)});
    }
    cl.tight = p.isSet(QStringLiteral("tight"));
    cl.keepGoing = p.isSet(QStringLiteral("keep-going"));
    if (cl.tight && cl.select) {
        error = "--tight and --select are two crops; give one";
        return false;
    }
    if (cl.rasterDpi) {
        // The size is checked on the selected part, so a smaller --select allows a higher
        // resolution. Without --select the default window counts.
        const MetaWindow w =
            cl.select ? ComputeMetaWindow(cl.select->first, cl.select->second) : MetaWindow{};
        const double perTwip = *cl.rasterDpi / 1440.0;
        // Each side is rounded to whole pixels first. A window of 14400 by 14400 twips (10 inches)
        // gives 12000 squared, 144 million pixels, at 1200 dpi and passes; at 2400 dpi it gives
        // 576 million and is refused. The product is a double, so it cannot overflow as an int
        // would.
        if (std::round(w.extX * perTwip) * std::round(w.extY * perTwip) > kMaxRasterPixels) {
            error = "--raster-dpi " + ToBytes(p.value(QStringLiteral("raster-dpi"))) +
                    " makes a picture of more than 2^28 pixels; take a lower resolution or a "
                    "smaller --select";
            return false;
        }
    }

    std::optional<OutputKind> format;
    if (p.isSet(QStringLiteral("format"))) {
        format = KindNamed(ToBytes(p.value(QStringLiteral("format"))));
        if (!format) {
            error = "--format wants " + KindList() + ", not '" +
                    ToBytes(p.value(QStringLiteral("format"))) + "'";
            return false;
        }
    }
    bool toStdout = false;
    for (const QString& v : p.values(QStringLiteral("output"))) {
        OutputTarget t;
        t.path = ToBytes(v);
        if (t.path.empty()) {
            error = "-o wants a file name";
            return false;
        }
        // A recognised ending wins over --format, which serves only "-" and names whose ending
        // tells no kind. One --format can therefore stand beside outputs of other kinds.
        std::optional<OutputKind> kind = t.path == "-" ? std::nullopt : KindOfPath(t.path);
        if (!kind) kind = format;
        if (!kind) {
            error = "cannot tell the kind of output '" + t.path + "' (end it in " + KindList(".") +
                    ", or give --format)";
            return false;
        }
        t.kind = *kind;
        if (t.path == "-") {
            if (toStdout) {
                error = "-o - is given twice (standard output takes one output)";
                return false;
            }
            toStdout = true;
            // Files can be numbered page by page, but a stream is one piece, so the kind itself
            // must hold several pages.
            if (cl.pages.size() > 1 && !RowOf(t.kind).holdsSeveralPages) {
                error = "-o - cannot hold several pages of " + std::string(RowOf(t.kind).name) +
                        " (give a file name: NAME-1, NAME-2, ... are written)";
                return false;
            }
        }
        cl.outputs.push_back(t);
    }
    if (cl.outputs.empty()) {
        error = "plova render needs at least one -o OUT";
        return false;
    }
    if (toStdout && p.isSet(QStringLiteral("watch"))) {
        error = "--watch writes its outputs whole again and again; -o - cannot be (name a file)";
        return false;
    }
    return true;
}

// Counts the slot files given as exactly "-" over all pages together, since the pages share one
// standard input.
int StandardInputUses(const std::vector<SlotSet>& pages) {
    int n = 0;
    for (const SlotSet& page : pages)
        for (const SlotFiles& f : page)
            n += (f.format == "-") + (f.numeric == "-") + (f.comment == "-");
    return n;
}

} // namespace

// "out/fig.pdf" with page 2 gives "out/fig-2.pdf", and "a.tar.gz" gives "a.tar-2.gz". In
// "v1.2/fig" the last dot lies before the name, so the number goes at the end: "v1.2/fig-2".
std::string NumberedPath(const std::string& path, int page) {
    const auto slash = path.rfind('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    const auto dot = path.rfind('.');
    const std::string n = "-" + std::to_string(page);
    // An ending is a dot after the first character of the name (".hidden" has none).
    if (dot == std::string::npos || dot <= base) return path + n;
    return path.substr(0, dot) + n + path.substr(dot);
}

// args starts with the command, not with the program's name. The loaders are called during the
// parse, so a saved list that cannot be loaded fails here like a mistyped option.
ParseResult ParseCommandLine(const std::vector<std::string>& args, SavedLoader saved,
                             ExampleLoader example) {
    ParseResult r;
    CommandLine cl;
    // An empty line is no error: the caller gets a CommandLine with its default values.
    if (args.empty()) {
        r.line = cl;
        return r;
    }
    const std::string& cmd = args[0];
    if (cmd == "check") {
        cl.command = Command::Check;
    } else if (cmd == "render") {
        cl.command = Command::Render;
    } else if (cmd == "view") {
        cl.command = Command::View;
    } else if (cmd == "-h" || cmd == "--help" || cmd == "help") {
        cl.command = Command::Help;
        if (args.size() > 1 && args[1] == "check") cl.helpFor = Command::Check;
        if (args.size() > 1 && args[1] == "render") cl.helpFor = Command::Render;
        if (args.size() > 1 && args[1] == "view") cl.helpFor = Command::View;
        r.line = cl;
        return r;
    } else if (cmd == "-V" || cmd == "--version") {
        cl.command = Command::Version;
        r.line = cl;
        return r;
    } else {
        r.error = "unknown command '" + cmd + "' (want check, render or view)";
        return r;
    }

    QStringList rest;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // substr(7) begins at the "=", so the folder follows the hidden option's name unchanged,
        // even when it is empty.
        rest << (a.rfind("--saved=", 0) == 0
                     ? FromBytes("--" + std::string(kSavedDir) + a.substr(7))
                     : FromBytes(a));
    }
    // Asking for help is answered whatever else the line holds.
    for (const QString& a : rest) {
        // After "--" a "-h" is a plain argument, not a call for help.
        if (a == QLatin1String("--")) break;
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            cl.helpFor = cl.command;
            cl.command = Command::Help;
            r.line = cl;
            return r;
        }
    }
    QCommandLineParser whole;
    AddOptions(whole);
    // Unknown options and missing values are caught here, before any page is read.
    if (!whole.parse(QStringList{QStringLiteral("plova")} + rest)) {
        r.error = ToBytes(whole.errorText());
        // Qt ends its message with a full stop; the other errors here have none.
        if (!r.error.empty() && r.error.back() == '.') r.error.pop_back();
        return r;
    }
    if (whole.isSet(QStringLiteral("version"))) {
        cl.command = Command::Version;
        r.line = cl;
        return r;
    }
    // Options of the other command are a wrong line, not silently ignored.
    for (const OptionRow& row : kOptions) {
        const bool view = cl.command == Command::View;
        // Both stands for check and render, so for view it counts as foreign too. Options of any
        // other scope pass with every command.
        const bool other = (row.scope == OptionScope::Render && cl.command != Command::Render) ||
                           (row.scope == OptionScope::Check && cl.command != Command::Check) ||
                           (row.scope == OptionScope::Both && view);
        if (other && whole.isSet(QLatin1String(row.name))) {
            const char* owner = row.scope == OptionScope::Both    ? "check and plova render"
                                : row.scope == OptionScope::Check ? "check"
                                                                  : "render";
            r.error = std::string(row.shortName ? "-" : "--") +
                      (row.shortName ? row.shortName : row.name) + " belongs to plova " + owner;
            return r;
        }
    }
    cl.lint = whole.isSet(QStringLiteral("lint"));
    if (whole.isSet(QStringLiteral("messages"))) {
        const std::string style = ToBytes(whole.value(QStringLiteral("messages")));
        const std::optional<MessageStyle> parsed = ParseMessageStyle(style);
        if (!parsed) {
            r.error = "--messages wants lines, gnu or json, not '" + style + "'";
            return r;
        }
        cl.messageStyle = *parsed;
    }
    const std::vector<QStringList> pageArgs = SplitPages(rest);
    for (std::size_t i = 0; i < pageArgs.size(); ++i) {
        // Each page starts from a fresh set: nothing carries over from the page before.
        SlotSet slotSet;
        if (!ParsePage(pageArgs[i], int(i) + 1, saved, example, slotSet, r.error)) return r;
        cl.pages.push_back(slotSet);
    }
    for (std::size_t i = 0; i < cl.pages.size(); ++i) {
        const SlotSet& page = cl.pages[i];
        // Catches what ParsePage lets through, such as "--slot A=" alone, where an option was
        // given but no slot ended up with a format file.
        if (std::none_of(page.begin(), page.end(),
                         [](const SlotFiles& f) { return !f.format.empty(); })) {
            r.error = (cl.pages.size() > 1 ? "page " + std::to_string(i + 1) + ": " : "") +
                      std::string("no slot names a format data file: nothing to draw");
            return r;
        }
    }
    // A stream can be read only once, so a second "-" would find nothing left.
    if (StandardInputUses(cl.pages) > 1) {
        r.error = "standard input (-) can be one slot file only";
        return r;
    }
    cl.watch = whole.isSet(QStringLiteral("watch"));
    // The window and the watch read the files again at every change: a stream cannot be.
    if ((cl.command == Command::View || cl.watch) && StandardInputUses(cl.pages) > 0) {
        r.error = std::string(cl.watch ? "--watch" : "plova view") +
                  " reads its files again after each change; standard input (-) cannot be";
        return r;
    }
    if (cl.command == Command::View && cl.pages.size() > 1) {
        r.error = "plova view shows one page; --page is for plova check and plova render";
        return r;
    }
    if (!ParseDpi(whole, "screen-dpi", kMinDpi, kMaxScreenDpi, false, cl.screenDpi, r.error))
        return r;
    // For check and view, the render settings in cl keep their defaults.
    if (cl.command == Command::Render && !ParseRenderOptions(whole, cl, r.error)) return r;
    r.line = cl;
    return r;
}

} // namespace plova
