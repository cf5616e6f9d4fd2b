/*
 * Checks the choice between UTF-8 and CP932 for raw bytes, the decoding of either into UTF-8 and
 * the way back into CP932. Input that cannot be converted is marked in the output and is no error:
 * decoding writes U+FFFD, encoding writes "?". Some detection cases are also decoded in the
 * expected encoding, which holds both functions to the same view of a character cut off by the end
 * of the data.
 */
#include "model/text_codec.h"

#include <gtest/gtest.h>

namespace plova {
namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool valid;
};

TEST(IsValidUtf8, AcceptsWellFormedTextOnly) {
    // The rejected sequences have plausible lead bytes but break a rule: C0 AF spells "/" in two
    // bytes where one is enough, ED A0 80 would be U+D800, a surrogate, and F4 90 80 80 would be
    // U+110000. In the last case 82 is a continuation byte with nothing before it.
    const Utf8Case cases[] = {
        {"empty", "", true},
        {"ascii", "XMN, 1.5", true},
        {"japanese", "ＭＳ Ｐ明朝", true},
        {"four-byte", "\xF0\x9F\x98\x80", true},
        {"nul is a character", std::string("a\0b", 3), true},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three-byte", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"cut sequence", "\xE3\x81", false},
        {"stray continuation", "a\x80", false},
        {"cp932 hiragana", "\x82\xA0", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.name;
}

TEST(DetectEncoding, Utf8WhenValidElseCp932) {
    // Plain ASCII is the same in both encodings and is reported as UTF-8. The CP932 bytes below
    // start with 96, which cannot begin a UTF-8 character.
    EXPECT_EQ(DetectEncoding("plain ascii"), TextEncoding::Utf8);
    EXPECT_EQ(DetectEncoding("\xEF\xBB\xBF明朝"), TextEncoding::Utf8);
    EXPECT_EQ(DetectEncoding("\x96\xBE\x92\xA9"), TextEncoding::Cp932); // 明朝 in CP932
}

// An empty `utf8` means that just the detection is checked for that case.
struct DetectCase {
    const char* name;
    std::string bytes;
    TextEncoding enc;
    std::string utf8; // the whole text decoded in that encoding
};

// A file cut inside its last character (a copy broken off) stays UTF-8 when the rest shows it
// is: the cut character is one U+FFFD. Where the rest could as well be Shift-JIS it is that.
TEST(DetectEncoding, AFileCutInsideItsLastCharacter) {
    const std::string fffd = "\xEF\xBF\xBD";
    // E5 AD is the start of 字 (E5 AD 97), and complete characters before it settle the matter for
    // UTF-8. C3 BD C4 also looks like a two-byte character and a cut one, yet each byte is a
    // half-width kana in CP932, so that reading wins. E0 80 is no cut character, because after E0
    // the next byte has to be A0 or higher.
    const DetectCase cases[] = {
        {"two of three bytes", "テスト\r\n漢\xE5\xAD", TextEncoding::Utf8, "テスト\r\n漢" + fffd},
        {"one of three bytes", "漢字\xE5", TextEncoding::Utf8, "漢字" + fffd},
        {"three of four bytes", "字\xF0\x9F\x98", TextEncoding::Utf8, "字" + fffd},
        {"one of two bytes", "字\xC3", TextEncoding::Utf8, "字" + fffd},
        {"half-width kana that looks like two-byte UTF-8", "\xC3\xBD\xC4", TextEncoding::Cp932,
         "ﾃｽﾄ"},
        {"a bad byte before the end", "字\xFF\xE5\xAD", TextEncoding::Cp932, ""},
        {"a start that no sequence has", "字\xE0\x80", TextEncoding::Cp932, ""},
        {"nothing but a cut start", "\xE5\xAD", TextEncoding::Cp932, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DetectEncoding(c.bytes), c.enc) << c.name;
        if (!c.utf8.empty()) {
            EXPECT_EQ(DecodeText(c.bytes, c.enc), c.utf8) << c.name;
        }
    }
}

TEST(UnreadBomEncoding, NamesTheByteOrderMarksOfUtf16AndUtf32) {
    // The explicit length is needed because a plain literal would stop at its first NUL. The
    // literal is split so that the hex escape does not swallow the "a" as another digit.
    EXPECT_EQ(UnreadBomEncoding(std::string("\xFF\xFE"
                                            "a\0",
                                            4)),
              "UTF-16LE");
    EXPECT_EQ(UnreadBomEncoding(std::string("\xFE\xFF\0a", 4)), "UTF-16BE");
    // This mark begins with FF FE, the whole mark of UTF-16LE, so the longer one has to be
    // recognised first.
    EXPECT_EQ(UnreadBomEncoding(std::string("\xFF\xFE\0\0", 4)), "UTF-32LE");
    EXPECT_EQ(UnreadBomEncoding(std::string("\0\0\xFE\xFF", 4)), "UTF-32BE");
    // The UTF-8 mark gives an empty name because text starting with it can be decoded; a lone FF
    // is too short to be a mark.
    EXPECT_EQ(UnreadBomEncoding("\xEF\xBB\xBF"
                                "a"),
              "");
    EXPECT_EQ(UnreadBomEncoding("\xFF"), "");
    EXPECT_EQ(UnreadBomEncoding(""), "");
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string utf8;
};

TEST(DecodeText, Cp932) {
    // 81 60 becomes U+FF5E, the fullwidth tilde, as in the Windows table, and not U+301C. In an
    // unassigned pair just the lead byte is replaced: after 85 the 40 is read again by itself and
    // gives "@".
    const DecodeCase cases[] = {
        {"face name", "\x82\x6C\x82\x72\x20\x82\x6F\x96\xBE\x92\xA9", "ＭＳ Ｐ明朝"},
        {"half-width katakana", "\xB1\xB2", "ｱｲ"},
        {"backslash stays", "a\\b", "a\\b"},
        {"wave dash as Windows has it", "\x81\x60", "\xEF\xBD\x9E"},
        {"NEC circled digit", "\x87\x40", "①"},
        {"unassigned pair", "a\x85\x40z", "a\xEF\xBF\xBD@z"},
        {"undefined byte", "a\xA0z", "a\xEF\xBF\xBDz"},
        {"lead byte cut at the end", "a\x82", "a\xEF\xBF\xBD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeText(c.bytes, TextEncoding::Cp932), c.utf8) << c.name;
}

TEST(DecodeText, Utf8DropsTheBomAndReplacesBadBytes) {
    EXPECT_EQ(DecodeText("\xEF\xBB\xBF明朝", TextEncoding::Utf8), "明朝");
    // A bad byte is one U+FFFD; so is a character cut short by the end, whatever it had left.
    EXPECT_EQ(DecodeText("a\xFFz\xE3\x81", TextEncoding::Utf8), "a\xEF\xBF\xBDz\xEF\xBF\xBD");
    // Here "z" interrupts the character, not the end of the data, so E3 and 81 are replaced one by
    // one. The same two bytes at the very end give a single U+FFFD.
    EXPECT_EQ(DecodeText("a\xE3\x81z", TextEncoding::Utf8), "a\xEF\xBF\xBD\xEF\xBF\xBDz");
}

struct EncodeCase {
    const char* name;
    std::string utf8;
    std::string cp932;
};

TEST(Utf8ToCp932, MapsWhatCp932HoldsAndMarksTheRest) {
    // Marks are counted per character: 😀 has four bytes in UTF-8 but leaves one "?". The fullwidth
    // tilde goes back to 81 60, the reverse of its decoding above.
    const EncodeCase cases[] = {
        {"proportional mincho", "ＭＳ Ｐ明朝", "\x82\x6C\x82\x72\x20\x82\x6F\x96\xBE\x92\xA9"},
        {"gothic", "ＭＳ ゴシック", "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E"},
        {"ascii", "x = 1.5", "x = 1.5"},
        {"fullwidth tilde", "～", "\x81\x60"},
        {"euro sign has no place", "a€b", "a?b"},
        {"one mark per character", "😀😀", "??"},
        {"bad UTF-8 byte", "a\xFFz", "a?z"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932) << c.name;
}

// The characters CP932 lacks but holds in a form of the same meaning, and the ones it cannot
// hold at all: only the latter are lost (and marked).
TEST(Utf8ToCp932, WritesTheCp932FormOfWhatItLacksAndSaysWhatIsLost) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string cp932;
        bool lost;
    };
    // Substitution is no loss: the micro sign U+00B5 is written as the Greek mu, 83 CA, and the
    // no-break space as an ordinary one. U+FFFD also turns into "?", but the flag stays false
    // because the original character had gone before this call.
    const Case cases[] = {
        {"micro sign as mu", "粒径 [\u00B5m]", "\x97\xB1\x8C\x61 [\x83\xCAm]", false},
        {"mu itself", "\u03BCm", "\x83\xCAm", false},
        {"ohm sign as omega", "R [\u2126]", "R [\x83\xB6]", false},
        {"A with ring as the angstrom sign", "[\u00C5]", "[\x81\xF0]", false},
        {"angstrom sign itself", "[\u212B]", "[\x81\xF0]", false},
        {"kelvin sign as K", "T [\u212A]", "T [K]", false},
        {"middle dot", "N\u00B7m", "N\x81\x45m", false},
        {"no-break space", "1\u00A0mm", "1 mm", false},
        {"degree and plus-minus need nothing", "\u00B1\u00B0C", "\x81\x7D\x81\x8B\x43", false},
        {"e acute has no form", "Temp\u00E9rature", "Temp?rature", true},
        {"superscript two has no form", "m\u00B2", "m?", true},
        {"ascii", "x = 1.5", "x = 1.5", false},
        {"a replacement character was lost in reading", "L\uFFFD", "L?", false},
    };
    for (const auto& c : cases) {
        // Starting from the opposite value proves that the function writes the flag both ways and
        // does not just raise it.
        bool lost = !c.lost;
        EXPECT_EQ(Utf8ToCp932(c.utf8, &lost), c.cp932) << c.name;
        EXPECT_EQ(lost, c.lost) << c.name;
    }
    // The substitute comes back as UTF-8, not as CP932 bytes. An empty result has two meanings, no
    // substitute needed ("a") or none available (U+00E9), so it does not by itself signal a loss.
    EXPECT_EQ(Cp932Form("\u00B5"), "\u03BC");
    EXPECT_TRUE(Cp932Form("a").empty());
    EXPECT_TRUE(Cp932Form("\u00E9").empty());
}

TEST(Utf8Length, CountsCodePoints) {
    EXPECT_EQ(Utf8Length(""), 0u);
    EXPECT_EQ(Utf8Length("abc"), 3u);
    // Six characters in 16 bytes: five of three bytes and the blank between them.
    EXPECT_EQ(Utf8Length("ＭＳ Ｐ明朝"), 6u);
    EXPECT_EQ(Utf8Length("😀a"), 2u);
}

} // namespace
} // namespace plova
