/*
 * Runs byte strings through PrintableText::of and compares the shown text. The rows sit on both
 * sides of each limit: the last valid character, U+10FFFF, passes while the four bytes after it
 * are escaped one by one.
 */
#include <gtest/gtest.h>
#include "foundation/PrintableText.h"

using namespace std::string_literals;

// Only whole, shortest UTF-8 sequences of characters that are not controls,
// bidirectional ones included, pass; every other byte is shown as \xNN, one
// by one.
TEST (PrintableText, ShowsEveryByteThatIsNotPartOfAValidCharacter)
{
    // The backslash is escaped too, so text that already contains \x0a cannot be mistaken for an
    // escaped byte. The s suffix keeps the zero byte, which would end a plain literal. E0 80 8A
    // would decode to a line feed, which is why longer forms than needed are refused. After a
    // sequence cut short, reading goes on at the next byte, so the z still shows.
    const struct { const char* what; std::string text, shown; } cases[] = {
        { "plain text", "Lumivale 1.0", "Lumivale 1.0" },
        { "characters of two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf",
          "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf" },
        { "C0 controls, delete and the backslash", "a\nb\x1b\x7f\\\0"s, "a\\x0ab\\x1b\\x7f\\x5c\\x00" },
        { "C1 controls", "\xc2\x80\xc2\x9b\xc2\x9f\xc2\xa0", "\\xc2\\x80\\xc2\\x9b\\xc2\\x9f\xc2\xa0" },
        { "lead bytes F5 to FF", "\xf5\x80\x80\x80\xf8\xfe\xff", "\\xf5\\x80\\x80\\x80\\xf8\\xfe\\xff" },
        { "C0 and C1, which only start overlong forms", "\xc0\xaf\xc1\xbf", "\\xc0\\xaf\\xc1\\xbf" },
        { "overlong forms of three and four bytes", "\xe0\x80\x8a\xe0\x81\x9b\xf0\x8f\xbf\xbf",
          "\\xe0\\x80\\x8a\\xe0\\x81\\x9b\\xf0\\x8f\\xbf\\xbf" },
        { "a surrogate", "\xed\xa0\x80\xed\xbf\xbf", "\\xed\\xa0\\x80\\xed\\xbf\\xbf" },
        { "beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80" },
        { "stray continuation bytes", "x\xff\x80\x80", "x\\xff\\x80\\x80" },
        { "a sequence cut short, then text", "\xe2\x82z\xf0\x9f\x98", "\\xe2\\x82z\\xf0\\x9f\\x98" },
        { "the right-to-left override", "a\xe2\x80\xae" "bc", "a\\xe2\\x80\\xaebc" },
        { "marks, embeddings, overrides and isolates", "\xd8\x9c\xe2\x80\x8e\xe2\x80\x8f\xe2\x80\xaa\xe2\x80\xad\xe2\x81\xa6\xe2\x81\xa9",
          "\\xd8\\x9c\\xe2\\x80\\x8e\\xe2\\x80\\x8f\\xe2\\x80\\xaa\\xe2\\x80\\xad\\xe2\\x81\\xa6\\xe2\\x81\\xa9" },
        { "their neighbours pass", "\xd8\x9b\xe2\x80\x8d\xe2\x80\x90\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa",
          "\xd8\x9b\xe2\x80\x8d\xe2\x80\x90\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PrintableText::of (c.text), c.shown) << c.what;
}
