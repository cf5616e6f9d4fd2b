// The message lines of the headless commands in their three styles, and what becomes of control
// characters from the files' text.

#include "cli/message_lines.h"

#include <gtest/gtest.h>

#include <sstream>

namespace plova {
namespace {

TEST(MessageLines, EachStyleOfEachKindOfMessage) {
    const Message xmn{" 1st Format Data Error",
                      "XMN を XMX より小さく設定して下さい。描画を中断します。",
                      Severity::Error,
                      "/d/f.dat",
                      4,
                      1};
    // The empty title still leaves its tab in the Lines style, so a reader can split every line at
    // the first tab.
    const Message equalX{
        "", "ゼロで割られます。IPL=0 にして描画を継続します。", Severity::Warning, "n.dat", 12, 5};
    const Message noLine{" 2nd Graph Data Error", "開けません", Severity::Error, "gone.dat", 0, 2};
    const Message page{
        "Format Data Error", "ページを越えます。印刷はできません。", Severity::Error, {}, 0, 0};
    struct Case {
        const Message* m;
        MessageStyle style;
        std::string line;
    } cases[] = {
        {&xmn, MessageStyle::Lines, std::string(xmn.title) + "\t" + std::string(xmn.text)},
        {&equalX, MessageStyle::Lines, "\t" + std::string(equalX.text)},
        {&xmn, MessageStyle::Gnu, "/d/f.dat:4: error: " + std::string(xmn.text)},
        {&equalX, MessageStyle::Gnu, "n.dat:12: warning: " + std::string(equalX.text)},
        {&noLine, MessageStyle::Gnu, "gone.dat: error: 開けません"},
        {&page, MessageStyle::Gnu, "plova: error: ページを越えます。印刷はできません。"},
        {&xmn, MessageStyle::Json,
         "{\"slot\":\"A\",\"title\":\" 1st Format Data Error\",\"text\":\"" +
             std::string(xmn.text) + "\",\"severity\":\"error\",\"file\":\"/d/f.dat\",\"line\":4}"},
        {&page, MessageStyle::Json,
         "{\"slot\":null,\"title\":\"Format Data Error\",\"text\":\"" + std::string(page.text) +
             "\",\"severity\":\"error\",\"file\":null,\"line\":null}"},
    };
    for (const Case& c : cases) EXPECT_EQ(MessageLine(*c.m, c.style), c.line);
}

// The path literal is split after \x9B because a hex escape swallows all hex digits that follow
// it, and the 2 of "2J" would otherwise join it.
TEST(MessageLines, ControlCharactersNeverReachTheTerminalRaw) {
    // A path with an escape sequence, a newline and a C1 control (CSI, U+009B).
    const std::string path = "/d/a\x1b]0;owned\x07\nb\xC2\x9B"
                             "2J.dat";
    const std::string text = "「" + path + "」";
    const Message held{"", text, Severity::Error, path, 3, 6};
    EXPECT_EQ(MessageLine(held, MessageStyle::Lines),
              "\t「/d/a\\x1b]0;owned\\x07\\nb\\u009b2J.dat」");
    // The first 30 characters cover the escaped path up to the 2 of "2J": the ESC and BEL escapes
    // count four each, the newline two and the C1 control six.
    EXPECT_EQ(MessageLine(held, MessageStyle::Gnu).substr(0, 30),
              "/d/a\\x1b]0;owned\\x07\\nb\\u009b2");
    const std::string json = MessageLine(held, MessageStyle::Json);
    EXPECT_EQ(json.find('\x1b'), std::string::npos);
    EXPECT_EQ(json.find('\n'), std::string::npos);
    EXPECT_NE(json.find("\\u001b]0;owned\\u0007\\nb"), std::string::npos);
    // Ordinary text, Japanese included, is left as it is.
    EXPECT_EQ(EscapeControls("粒径 [µm] \"a\\b\""), "粒径 [µm] \"a\\b\"");
}

} // namespace
} // namespace plova
