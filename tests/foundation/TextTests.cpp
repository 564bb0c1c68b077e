/*
 * Checks the two converters for text from outside: raw bytes to a juce::String, and JUCE's counted
 * base64 to a memory block. Each runs over a table of inputs, good and bad.
 */
#include <gtest/gtest.h>
#include "foundation/SxText.h"

TEST (UntrustedText, InvalidBytesBecomeReplacementCharacters)
{
    struct Case { std::string in; juce::String out; };
    const juce::String bad = juce::String::charToString ((juce::juce_wchar) 0xfffd);
    // Each rejected byte here gives one replacement character, so the three surrogate bytes give
    // three. The literal after a\x80 is split because the hex escape would otherwise take in the b
    // as another digit.
    const Case cases[] = {
        { "plain", "plain" },
        { "caf\xc3\xa9", juce::String::fromUTF8 ("caf\xc3\xa9") },
        { "<M\xec", "<M" + bad },                       // sequence cut by the end
        { "a\x80" "b", "a" + bad + "b" },               // stray continuation byte
        { "\xc0\xaf", bad + bad },                       // overlong form
        { "\xed\xa0\x80", bad + bad + bad },             // surrogate
        { "\xf4\x90\x80\x80", bad + bad + bad + bad },   // beyond U+10FFFF
        { std::string ("ab\0cd", 5), "ab" },             // a zero byte ends the text
        { "", "" },
    };

    for (auto& c : cases)
        EXPECT_EQ (stringFromUntrustedUTF8 (c.in.data(), c.in.size()), c.out) << c.in;
}

TEST (UntrustedText, Base64CountMustBeFilledByItsCharacters)
{
    const juce::MemoryBlock genuine ("abcdefghij", 10);
    const auto written = genuine.toBase64Encoding();

    struct Case { const char* what; juce::String text; bool accepted; size_t size; };
    // Each character carries 6 bits, so the count may be at most three quarters of the number of
    // characters.
    const Case cases[] = {
        { "what the toolkit writes", written, true, 10 },
        { "empty block", juce::MemoryBlock().toBase64Encoding(), true, 0 },
        { "negative count", "-1.AAAAAAAA", false, 99 },
        { "count beyond the characters", "2000000000.AAAAAAAA", false, 99 },
        { "count one byte beyond", "7.AAAAAAAA", false, 99 },      // 8 characters hold 6 bytes
        { "count just filled", "6.AAAAAAAA", true, 6 },
        { "count with more digits than any block", "00000000001.AAAA", false, 99 },
        { "no count", ".AAAA", false, 99 },
        { "no dot", "AAAA", false, 99 },
        { "count not a number", "1e3.AAAA", false, 99 },
    };

    for (auto& c : cases)
    {
        // No accepted case gives 99 bytes, so finding 99 afterwards shows that a refused text left
        // the block's size alone.
        juce::MemoryBlock block (99);
        EXPECT_EQ (decodeUntrustedBase64 (c.text, block), c.accepted) << c.what;
        EXPECT_EQ (block.getSize(), c.size) << c.what;
    }

    juce::MemoryBlock back;
    ASSERT_TRUE (decodeUntrustedBase64 (written, back));
    EXPECT_EQ (back, genuine);
}
