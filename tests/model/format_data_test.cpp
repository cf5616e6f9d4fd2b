/*
 * Checks how a slot's format data is read: which values are replaced, which messages appear, when
 * reading ends and what a broken file leaves behind. Tests edit single lines of a good FormatFile,
 * turn it into bytes and pass it through ReadFixed, or pass one line through ReadSeries, with a
 * RecordingReporter collecting the messages. Tables of CheckCase run in both modes through
 * ExpectCase, since silent reading replaces the same values but reports nothing and skips the
 * checks that end a slot. The results land in a FormatData or LegendCount owned by the test, so it
 * can also see what was stored before an error.
 */
#include "model/format_data.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/errors.h"
#include "model/item_reader.h"
#include "recording_reporter.h"

namespace plova {
namespace {

using test::Message;
using test::Msg;
using test::RecordingReporter;

// A format data file whose value lines a test can replace; every check passes as it stands.
struct FormatFile {
    // The items are XAxisLength, XMN, XMX, XLG, FrameLeftOffset, legend text size, CommentTextSize
    // and FNT, in that order. The number in a member's name is its line in the file, counted from
    // 1.
    std::string line4 = "100,0,10,0,15,10,10,0";
    // YAxisLength, YMN, YMX, YLG and the distance from the row's top down to the frame.
    std::string line6 = "80,0,5,0,20";
    // Number size, XND, XDV and XDS; line11 holds the same four for Y.
    std::string line9 = "10,1,5,0";
    std::string line11 = "10,2,5,0";
    // Title size, XLP and the text; line16 does the same for Y.
    std::string line14 = "12,1,X title";
    // The quotes keep the comma inside the title instead of ending the item there.
    std::string line16 = "12,1,\"Y, title\"";
    std::vector<std::string> series;

    // Gives 18 lines before the series lines. Value lines sit between label lines that the reader
    // skips by position, so adding or moving a line here shifts everything read after it.
    std::string Bytes() const {
        const std::vector<std::string> lines = {"format of slot",
                                                "x axis",
                                                "length,min,max,log,left,legend,comment,font",
                                                line4,
                                                "y axis",
                                                line6,
                                                "x numbers",
                                                "size,decimals,divisions,shift",
                                                line9,
                                                "y numbers",
                                                line11,
                                                "x title",
                                                "size,place,text",
                                                line14,
                                                "y title",
                                                line16,
                                                "series",
                                                "kind,size,colour,type,curve,legend,x,label"};
        std::string s;
        for (const auto& l : lines) s += l + "\r\n";
        for (const auto& l : series) s += l + "\r\n";
        return s;
    }
};

// A check that ends the slot throws DataError(Checked) after its message: EndSlot here.
enum class ReadOutcome { Go, EndSlot };

struct FixedRun {
    ReadOutcome outcome;
    std::vector<Message> messages;
};

// Runs ReadFixedPart over the file's bytes and turns the exception of an ending check into
// EndSlot, keeping the messages sent before it. The caller passes fd in, so values set beforehand
// show which fields the read left alone.
FixedRun ReadFixed(const FormatFile& f, FormatData& fd, Mode mode = Mode::Reporting, int slotNo = 1,
                   float slotLeft = 25, float rowTop = 10) {
    RecordingReporter rep;
    auto in = ItemReader::FromBytes(f.Bytes());
    ReadOutcome out = ReadOutcome::Go;
    try {
        ReadFixedPart(*in, {mode, &rep, slotNo}, slotLeft, rowTop, fd);
    } catch (const DataError& e) {
        // Other kinds, such as OutOfRange or EndOfFile, go on to the test, so a broken file cannot
        // pass for an ended slot.
        if (e.kind() != DataError::Kind::Checked) throw;
        out = ReadOutcome::EndSlot;
    }
    return {out, rep.messages};
}

// The title for slot 1, ReadFixed's default; tests with another slot number build their own.
const std::string kTitle = " 1st Format Data Error";

TEST(ReadFixedPart, ReadsEveryFieldOfAGoodFile) {
    FormatData fd;
    const FixedRun r = ReadFixed({}, fd, Mode::Reporting, 2, 120, 10);
    EXPECT_EQ(r.outcome, ReadOutcome::Go);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(fd.XAxisLength, 100);
    EXPECT_EQ(fd.XMX, 10);
    EXPECT_EQ(fd.CommentTextSize, 10);
    EXPECT_EQ(fd.YAxisLength, 80);
    EXPECT_EQ(fd.YMX, 5);
    EXPECT_EQ(fd.XND, 1);
    EXPECT_EQ(fd.YND, 2);
    EXPECT_EQ(fd.XTitle, "X title");
    EXPECT_EQ(fd.YTitle, "Y, title");
    EXPECT_EQ(fd.YLP, 1);
    // The slot's left 120 plus the offset 15.
    EXPECT_EQ(fd.FrameLeft, 135);
    EXPECT_EQ(fd.OriginX, 135);
    // The row's top 10 plus the offset 20; adding the Y axis length 80 puts OriginY at 110, the
    // bottom of the frame.
    EXPECT_EQ(fd.FrameTop, 30);
    EXPECT_EQ(fd.OriginY, 110);
    // FNT 0 picks these two faces. The names contain full-width letters and must match character
    // for character.
    EXPECT_EQ(fd.NumberFace, "ＭＳ Ｐ明朝");
    EXPECT_EQ(fd.FixedFace, "ＭＳ 明朝");
}

struct CheckCase {
    const char* name;
    // Changes a file that passes every check, so whatever the case expects comes from this edit
    // alone.
    std::function<void(FormatFile&)> edit;
    std::vector<std::string_view> messages; // reporting mode, all under the format title
    ReadOutcome outcome;
    // Looks at the fields after the read; null where there is nothing to look at.
    std::function<bool(const FormatData&)> holds;
};

// Replacements: made in both modes, with the message on screen only.
const std::vector<CheckCase>& Replacements() {
    // Built on the first call and kept, so the returned reference stays valid. Each limit is tried
    // from outside, where the value is replaced, and some also from just inside, where it must
    // stay as read.
    static const std::vector<CheckCase> cases = {
        {"XLG 2",
         [](FormatFile& f) { f.line4 = "100,0,10,2,15,10,10,0"; },
         {msg::Xlg},
         ReadOutcome::Go,
         [](const FormatData& d) { return d.XLG == 0; }},
        {"XLG -1",
         [](FormatFile& f) { f.line4 = "100,0,10,-1,15,10,10,0"; },
         {msg::Xlg},
         ReadOutcome::Go,
         [](const FormatData& d) { return d.XLG == 0; }},
        {"XLG 1 passes",
         [](FormatFile& f) { f.line4 = "100,0,1,1,15,10,10,0"; },
         {},
         ReadOutcome::Go,
         [](const FormatData& d) { return d.XLG == 1; }},
        {"FNT 2",
         [](FormatFile& f) { f.line4 = "100,0,10,0,15,10,10,2"; },
         {msg::Fnt},
         ReadOutcome::Go,
         [](const FormatData& d) { return d.FNT == 0 && d.NumberFace == "ＭＳ Ｐ明朝"; }},
        {"FNT 1 gothic",
         [](FormatFile& f) { f.line4 = "100,0,10,0,15,10,10,1"; },
         {},
         ReadOutcome::Go,
         [](const FormatData& d) {
             // FNT 1 has to switch both faces together, the proportional one and the fixed one.
             return d.NumberFace == "ＭＳ Ｐゴシック" && d.FixedFace == "ＭＳ ゴシック";
         }},
        {"YLG 5",
         [](FormatFile& f) { f.line6 = "80,0,5,5,20"; },
         {msg::Ylg},
         ReadOutcome::Go,
         [](const FormatData& d) { return d.YLG == 0; }},
        {"XND 7",
         [](FormatFile& f) { f.line9 = "10,7,5,0"; },
         {msg::Xnd},
         ReadOutcome::Go,
         [](const FormatData& d) { return d.XND == 0; }},
        {"XND -1",
         [](FormatFile& f) { f.line9 = "10,-1,5,0"; },
         {msg::Xnd},
         ReadOutcome::Go,
         [](const FormatData& d) { return d.XND == 0; }},
        {"XDV 0.5",
         [](FormatFile& f) { f.line9 = "10,1,0.5,0"; },
         {msg::Xdv},
         ReadOutcome::Go,
         [](const FormatData& d) { return d.XDV == 1; }},
        {"XDV 1 passes",
         [](FormatFile& f) { f.line9 = "10,1,1,0"; },
         {},
         ReadOutcome::Go,
         [](const FormatData& d) { return d.XDV == 1; }},
        {"XDV 2.5 passes",
         [](FormatFile& f) { f.line9 = "10,1,2.5,0"; },
         {},
         ReadOutcome::Go,
         [](const FormatData& d) { return d.XDV == 2.5f; }},
        {"XDS 1",
         [](FormatFile& f) { f.line9 = "10,1,5,1"; },
         {msg::Xds},
         ReadOutcome::Go,
         [](const FormatData& d) { return d.XDS == 0; }},
        {"XDS -1",
         [](FormatFile& f) { f.line9 = "10,1,5,-1"; },
         {msg::Xds},
         ReadOutcome::Go,
         [](const FormatData& d) { return d.XDS == 0; }},
        {"XDS 0.99 passes",
         [](FormatFile& f) { f.line9 = "10,1,5,0.99"; },
         {},
         ReadOutcome::Go,
         [](const FormatData& d) { return d.XDS == 0.99f; }},
        {"YND 9",
         [](FormatFile& f) { f.line11 = "10,9,5,0"; },
         {msg::Ynd},
         ReadOutcome::Go,
         [](const FormatData& d) { return d.YND == 0; }},
        {"YDV 0",
         [](FormatFile& f) { f.line11 = "10,2,0,0"; },
         {msg::Ydv},
         ReadOutcome::Go,
         [](const FormatData& d) { return d.YDV == 1; }},
        {"YDS 1.5",
         [](FormatFile& f) { f.line11 = "10,2,5,1.5"; },
         {msg::Yds},
         ReadOutcome::Go,
         [](const FormatData& d) { return d.YDS == 0; }},
        {"XLP 3",
         [](FormatFile& f) { f.line14 = "12,3,X"; },
         {msg::Xlp},
         ReadOutcome::Go,
         [](const FormatData& d) { return d.XLP == 1 && d.FrameTop == 30; }},
        {"YLP -1",
         [](FormatFile& f) { f.line16 = "12,-1,Y"; },
         {msg::Ylp},
         ReadOutcome::Go,
         [](const FormatData& d) { return d.YLP == 1; }},
        {"XLP 2 lowers the frame by the number and title sizes",
         [](FormatFile& f) {
             // Number size 3 and title size 4 add 7 to the usual top of 30, giving 37, and the
             // origin follows at 37 + 80 = 117.
             f.line9 = "3,1,5,0";
             f.line14 = "4,2,X";
         },
         {},
         ReadOutcome::Go,
         [](const FormatData& d) { return d.FrameTop == 37 && d.OriginY == 117; }},
        {"XLP 2 takes the sizes whatever their sign",
         [](FormatFile& f) {
             // The sizes are added with their signs: -3 + 4 = 1, so the top moves from 30 to 31
             // and the origin to 111.
             f.line9 = "-3,1,5,0";
             f.line14 = "4,2,X";
         },
         {},
         ReadOutcome::Go,
         [](const FormatData& d) { return d.FrameTop == 31 && d.OriginY == 111; }},
    };
    return cases;
}

// Checks that end the slot: made on screen only.
const std::vector<CheckCase>& Endings() {
    // The last cases lie just inside a limit and must go through, so that a check grown too strict
    // shows up as well.
    static const std::vector<CheckCase> cases = {
        {"XMN = XMX",
         [](FormatFile& f) { f.line4 = "100,5,5,0,15,10,10,0"; },
         {msg::XmnXmx},
         ReadOutcome::EndSlot,
         nullptr},
        {"XMN > XMX",
         [](FormatFile& f) { f.line4 = "100,6,5,0,15,10,10,0"; },
         {msg::XmnXmx},
         ReadOutcome::EndSlot,
         nullptr},
        {"YMN > YMX",
         [](FormatFile& f) { f.line6 = "80,9,5,0,20"; },
         {msg::YmnYmx},
         ReadOutcome::EndSlot,
         nullptr},
        {"XND 6: XMN 10 too wide",
         [](FormatFile& f) {
             // Six decimals leave no room for 10. XMX 20 is too wide too, yet only XMN is
             // reported: it is checked first and ends the slot.
             f.line4 = "100,10,20,0,15,10,10,0";
             f.line9 = "10,6,5,0";
         },
         {msg::XmnDigits},
         ReadOutcome::EndSlot,
         nullptr},
        {"XND 6: XMN -10 too wide",
         [](FormatFile& f) {
             // The limit holds for the size of the number, so -10 is as much too wide as 10.
             f.line4 = "100,-10,5,0,15,10,10,0";
             f.line9 = "10,6,5,0";
         },
         {msg::XmnDigits},
         ReadOutcome::EndSlot,
         nullptr},
        {"XND 6: XMX 10 too wide",
         [](FormatFile& f) {
             // XMN 0 fits, so the check gets as far as XMX.
             f.line4 = "100,0,10,0,15,10,10,0";
             f.line9 = "10,6,5,0";
         },
         {msg::XmxDigits},
         ReadOutcome::EndSlot,
         nullptr},
        {"XND 0: XMX 1e7 too wide",
         [](FormatFile& f) {
             // With no decimals the limit is much higher: 1e7 is too wide, while 9999999 fits in
             // the last case.
             f.line4 = "100,0,1e7,0,15,10,10,0";
             f.line9 = "10,0,5,0";
         },
         {msg::XmxDigits},
         ReadOutcome::EndSlot,
         nullptr},
        {"YND 6: YMX 10 too wide",
         [](FormatFile& f) {
             // The Y limits follow YND in the same way; YMN 0 fits, so YMX is the one reported.
             f.line11 = "10,6,5,0";
             f.line6 = "80,0,10,0,20";
         },
         {msg::YmxDigits},
         ReadOutcome::EndSlot,
         nullptr},
        {"YND 6: YMN -10 too wide",
         [](FormatFile& f) {
             f.line6 = "80,-10,5,0,20";
             f.line11 = "10,6,5,0";
         },
         {msg::YmnDigits},
         ReadOutcome::EndSlot,
         nullptr},
        {"an XND replaced by 0 widens the limit",
         [](FormatFile& f) {
             // XND 8 becomes 0 before the widths are checked, so XMX 10 is measured against the
             // limit for no decimals and passes. With XND 6 the same XMX ends the slot.
             f.line4 = "100,0,10,0,15,10,10,0";
             f.line9 = "10,8,5,0";
         },
         {msg::Xnd},
         ReadOutcome::Go,
         nullptr},
        {"XND 6: XMN 9.99 fits",
         [](FormatFile& f) {
             // XMX has to be above XMN and still below 10, hence 9.995.
             f.line4 = "100,9.99,9.995,0,15,10,10,0";
             f.line9 = "10,6,5,0";
         },
         {},
         ReadOutcome::Go,
         nullptr},
        {"XND 0: 9999999 fits",
         [](FormatFile& f) {
             f.line4 = "100,-9999999,9999999,0,15,10,10,0";
             f.line9 = "10,0,5,0";
         },
         {},
         ReadOutcome::Go,
         nullptr},
    };
    return cases;
}

// Runs one case in one mode. Silent mode expects no messages and always Go, whatever the case
// says, while the fields must satisfy holds in both modes.
void ExpectCase(const CheckCase& c, Mode mode) {
    FormatFile f;
    c.edit(f);
    FormatData fd;
    const FixedRun r = ReadFixed(f, fd, mode);
    std::vector<Message> want;
    if (mode == Mode::Reporting)
        for (auto text : c.messages) want.push_back(Msg(kTitle, text));
    EXPECT_EQ(r.messages, want) << c.name;
    // The ending checks are not made in silent mode, so even XMN = XMX reads through to the end.
    const ReadOutcome outcome = mode == Mode::Silent ? ReadOutcome::Go : c.outcome;
    EXPECT_EQ(r.outcome, outcome) << c.name;
    // Calling an empty std::function would throw, so cases with a null holds stop here.
    if (c.holds) {
        EXPECT_TRUE(c.holds(fd)) << c.name;
    }
}

TEST(ReadFixedPart, ReplacementsOnScreen) {
    for (const auto& c : Replacements()) ExpectCase(c, Mode::Reporting);
}

TEST(ReadFixedPart, ReplacementsSilently) {
    for (const auto& c : Replacements()) ExpectCase(c, Mode::Silent);
}

TEST(ReadFixedPart, EndingChecksOnScreen) {
    for (const auto& c : Endings()) ExpectCase(c, Mode::Reporting);
}

TEST(ReadFixedPart, EndingChecksAreNotMadeSilently) {
    for (const auto& c : Endings()) ExpectCase(c, Mode::Silent);
}

// Every replacement at once: the messages come in reading order.
FormatFile AllWrong() {
    // Both ranges stay valid, and XMX 10 fits once XND 7 has become 0. An ending check would
    // otherwise cut the list of messages short.
    FormatFile f;
    f.line4 = "100,0,10,2,15,10,10,3";
    f.line6 = "80,0,5,-1,20";
    f.line9 = "10,7,0,1";
    f.line11 = "10,-2,0.5,-1";
    f.line14 = "12,5,X";
    f.line16 = "12,9,Y";
    return f;
}

TEST(ReadFixedPart, MessagesInReadingOrder) {
    FormatData fd;
    const FixedRun r = ReadFixed(AllWrong(), fd, Mode::Reporting, 3);
    const std::string t = " 3rd Format Data Error";
    // Within a line the order is that of its items: XLG before FNT, then XND, XDV, XDS.
    const std::vector<Message> want = {Msg(t, msg::Xlg), Msg(t, msg::Fnt), Msg(t, msg::Ylg),
                                       Msg(t, msg::Xnd), Msg(t, msg::Xdv), Msg(t, msg::Xds),
                                       Msg(t, msg::Ynd), Msg(t, msg::Ydv), Msg(t, msg::Yds),
                                       Msg(t, msg::Xlp), Msg(t, msg::Ylp)};
    EXPECT_EQ(r.messages, want);
    EXPECT_EQ(r.outcome, ReadOutcome::Go);
}

TEST(ReadFixedPart, SilentReplacesTheSameWithoutAWord) {
    // Both results are held to the same values, so a replacement tied to the message would leave
    // quiet with the bad value and fail.
    FormatData loud, quiet;
    ReadFixed(AllWrong(), loud, Mode::Reporting);
    const FixedRun r = ReadFixed(AllWrong(), quiet, Mode::Silent);
    EXPECT_TRUE(r.messages.empty());
    for (const FormatData* d : {&loud, &quiet}) {
        EXPECT_EQ(d->XLG, 0);
        EXPECT_EQ(d->FNT, 0);
        EXPECT_EQ(d->YLG, 0);
        EXPECT_EQ(d->XND, 0);
        EXPECT_EQ(d->XDV, 1);
        EXPECT_EQ(d->XDS, 0);
        EXPECT_EQ(d->YND, 0);
        EXPECT_EQ(d->YDV, 1);
        EXPECT_EQ(d->YDS, 0);
        EXPECT_EQ(d->XLP, 1);
        EXPECT_EQ(d->YLP, 1);
    }
}

struct TitleCase {
    int slotNo;
    std::string title;
};

TEST(ReadFixedPart, TitleBySlot) {
    // The message and its number are the same for every slot; just the title depends on the slot
    // number.
    const TitleCase cases[] = {{1, " 1st Format Data Error"},
                               {2, " 2nd Format Data Error"},
                               {3, " 3rd Format Data Error"},
                               {4, " 4th Format Data Error"},
                               {5, ""},
                               {6, ""}};
    FormatFile f;
    f.line4 = "100,0,10,2,15,10,10,0";
    for (const auto& c : cases) {
        FormatData fd;
        const FixedRun r = ReadFixed(f, fd, Mode::Reporting, c.slotNo);
        EXPECT_EQ(r.messages, std::vector<Message>{Msg(c.title, msg::Xlg)}) << c.slotNo;
    }
}

TEST(ReadFixedPart, AnEndedSlotLeavesLaterFieldsAlone) {
    FormatData fd;
    fd.NumberFace = "previous";
    fd.YAxisLength = 123;
    FormatFile f;
    // Three things would draw attention here: the equal range, XLG 2 and the changed font. The
    // range check comes first and ends the slot.
    f.line4 = "100,5,5,2,15,10,10,1";
    const FixedRun r = ReadFixed(f, fd);
    EXPECT_EQ(r.messages, std::vector<Message>{Msg(kTitle, msg::XmnXmx)});
    EXPECT_EQ(fd.XLG, 2); // read, but never looked at
    EXPECT_EQ(fd.FNT, 1);
    // The faces are chosen from FNT only after the range check, so the old name stays.
    EXPECT_EQ(fd.NumberFace, "previous");
    EXPECT_EQ(fd.YAxisLength, 123);
}

TEST(ReadFixedPart, FieldsReadBeforeAnErrorKeepTheirNewValues) {
    FormatData fd;
    fd.FrameLeftOffset = 77;
    FormatFile f;
    // 40000 stands in the place of XLG, the fourth item. XMX, the third, is stored by then, while
    // the fifth, FrameLeftOffset, is not yet read and keeps its 77.
    f.line4 = "100,1,2,40000,15,10,10,0";
    try {
        ReadFixed(f, fd);
        // FAIL leaves the test at once, so the field checks below run only after the expected
        // error.
        FAIL() << "no error";
    } catch (const DataError& e) {
        EXPECT_EQ(e.kind(), DataError::Kind::OutOfRange);
    }
    EXPECT_EQ(fd.XMX, 2);
    EXPECT_EQ(fd.FrameLeftOffset, 77);
}

TEST(ReadFixedPart, AFileEndingEarly) {
    FormatData fd;
    fd.YNumberSize = 55;
    FormatFile f;
    const std::string whole = f.Bytes();
    std::size_t cut = 0; // just after line 9
    for (int i = 0; i < 9; ++i) cut = whole.find("\r\n", cut) + 2;
    auto in = ItemReader::FromBytes(whole.substr(0, cut));
    RecordingReporter rep;
    try {
        // Called directly because the shortened bytes no longer come from a FormatFile, which is
        // all ReadFixed accepts.
        ReadFixedPart(*in, {Mode::Reporting, &rep, 1}, 25, 10, fd);
        FAIL() << "no error";
    } catch (const DataError& e) {
        EXPECT_EQ(e.kind(), DataError::Kind::EndOfFile);
    }
    EXPECT_EQ(fd.XNumberSize, 10);
    EXPECT_EQ(fd.YNumberSize, 55);
}

TEST(ReadFixedPart, OneItemTooManyTakesTheNextLabelAsValues) {
    FormatData fd;
    FormatFile f;
    f.line4 += ",99";
    const FixedRun r = ReadFixed(f, fd);
    // Line 5 ("y axis") gives YAxisLength; line 6 is read from its first item on.
    EXPECT_EQ(fd.YAxisLength, 0);
    // 80, meant as the axis length, becomes YMN and the following 0 becomes YMX, so the range
    // check ends the slot.
    EXPECT_EQ(fd.YMN, 80);
    EXPECT_EQ(fd.YMX, 0);
    EXPECT_EQ(r.messages, std::vector<Message>{Msg(kTitle, msg::YmnYmx)});
}

TEST(ReadFixedPart, OneItemTooFewTakesTheLabelAsTheLastItem) {
    FormatData fd;
    FormatFile f;
    f.line4 = "100,0,10,0,15,10,10";
    const FixedRun r = ReadFixed(f, fd);
    // FNT is line 5, line 6 is skipped as a label, and lines 7 and 8 give the Y values.
    EXPECT_EQ(fd.FNT, 0);
    EXPECT_EQ(fd.YAxisLength, 0);
    EXPECT_EQ(fd.YMN, 0);
    EXPECT_EQ(fd.YMX, 0);
    EXPECT_EQ(r.messages, std::vector<Message>{Msg(kTitle, msg::YmnYmx)});
}

TEST(ReadFixedPart, ExactlyEighteenLinesLeaveNothingToRead) {
    FormatData fd;
    auto in = ItemReader::FromBytes(FormatFile{}.Bytes());
    // No reporter is needed even in reporting mode, as the good file gives no message.
    ASSERT_NO_THROW(ReadFixedPart(*in, {Mode::Reporting, nullptr, 1}, 25, 10, fd));
    in->SkipLine();
    in->SkipLine();
    EXPECT_TRUE(in->AtEnd());
}

// --- series lines ---

struct SeriesRun {
    std::vector<Message> messages;
    SeriesStyle ss;
};

// Reads one line into a new style but counts in the caller's lc, so a count can run on over
// several calls. Nothing is caught here: a DataError goes straight to the test.
SeriesRun ReadSeries(const std::string& line, Mode mode, LegendCount& lc, int slotNo = 1) {
    RecordingReporter rep;
    auto in = ItemReader::FromBytes(line + "\r\n");
    SeriesRun r;
    ReadSeriesLine(*in, {mode, &rep, slotNo}, r.ss, lc);
    r.messages = rep.messages;
    return r;
}

TEST(ReadSeriesLine, ReadsTheEightItems) {
    LegendCount lc;
    // Also covers a blank before a number and a comma inside a quoted label.
    const SeriesRun r = ReadSeries("2, 1.5,3,-2,4,1,12.5,\"a, b\"", Mode::Reporting, lc);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(r.ss.MarkerKind, 2);
    EXPECT_EQ(r.ss.MarkerSize, 1.5f);
    EXPECT_EQ(r.ss.PCL, 3);
    EXPECT_EQ(r.ss.LTP, -2); // no lower bound
    EXPECT_EQ(r.ss.IPL, 4);
    EXPECT_EQ(r.ss.RPS, 1);
    EXPECT_EQ(r.ss.LegendOffsetX, 12.5f);
    EXPECT_EQ(r.ss.SeriesLabel, "a, b");
    // RPS 1 raises the count at index 1.
    EXPECT_EQ(lc[1], 1);
}

struct SeriesCase {
    const char* line;
    std::vector<std::string_view> messages;
    // The values expected after any replacement, the same in both modes.
    std::int16_t PCL, LTP, RPS;
};

TEST(ReadSeriesLine, Replacements) {
    // PCL may be 0 to 15, LTP at most 5 and RPS 0 to 2; anything else becomes 0. They are the
    // third, fourth and sixth items, and when all three are wrong the messages come in that order.
    const SeriesCase cases[] = {
        {"0,1,16,0,0,0,0,s", {msg::Pcl}, 0, 0, 0},
        {"0,1,-1,0,0,0,0,s", {msg::Pcl}, 0, 0, 0},
        {"0,1,15,5,0,2,0,s", {}, 15, 5, 2},
        {"0,1,2,6,0,0,0,s", {msg::Ltp}, 2, 0, 0},
        {"0,1,2,-3,0,0,0,s", {}, 2, -3, 0},
        {"0,1,2,0,0,3,0,s", {msg::Rps}, 2, 0, 0},
        {"0,1,2,0,0,-1,0,s", {msg::Rps}, 2, 0, 0},
        {"0,1,20,9,0,7,0,s", {msg::Pcl, msg::Ltp, msg::Rps}, 0, 0, 0},
    };
    for (const Mode mode : {Mode::Reporting, Mode::Silent}) {
        for (const auto& c : cases) {
            // A new count for each case, so the sum below is 1 or 0 for this line alone.
            LegendCount lc;
            const SeriesRun r = ReadSeries(c.line, mode, lc, 4);
            std::vector<Message> want;
            if (mode == Mode::Reporting)
                for (auto text : c.messages) want.push_back(Msg(" 4th Format Data Error", text));
            EXPECT_EQ(r.messages, want) << c.line;
            EXPECT_EQ(r.ss.PCL, c.PCL) << c.line;
            EXPECT_EQ(r.ss.LTP, c.LTP) << c.line;
            EXPECT_EQ(r.ss.RPS, c.RPS) << c.line;
            // A replaced RPS counts nowhere.
            EXPECT_EQ(lc[1] + lc[2], c.RPS != 0 ? 1 : 0) << c.line;
        }
    }
}

TEST(ReadSeriesLine, LegendCountSeenByEachSeries) {
    LegendCount lc;
    auto in = ItemReader::FromBytes("0,1,1,0,0,2,0,a\r\n0,1,1,0,0,0,0,b\r\n0,1,1,0,0,2,0,c\r\n");
    SeriesStyle ss;
    std::vector<std::int32_t> seen;
    for (int k = 0; k < 3; ++k) {
        ReadSeriesLine(*in, {Mode::Silent, nullptr, 1}, ss, lc);
        // The count is noted right after each line because it includes that series: 1 after a,
        // still 1 after b with RPS 0, and 2 after c.
        seen.push_back(lc[2]);
    }
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 1, 2}));
    EXPECT_EQ(lc[1], 0);
}

TEST(ReadSeriesLine, AnEmptyLineAfterTheLastSeriesCannotBeRead) {
    // The second CR LF forms an empty line of its own, unlike the one that merely closes the last
    // series.
    auto in = ItemReader::FromBytes("0,1,1,0,0,2,0,a\r\n\r\n");
    SeriesStyle ss;
    LegendCount lc;
    ReadSeriesLine(*in, {Mode::Reporting, nullptr, 1}, ss, lc);
    // A loop that runs until AtEnd would go round once more here and meet the exception below.
    ASSERT_FALSE(in->AtEnd());
    EXPECT_THROW(ReadSeriesLine(*in, {Mode::Reporting, nullptr, 1}, ss, lc), DataError);
}

} // namespace
} // namespace plova
