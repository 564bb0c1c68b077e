#include <gtest/gtest.h>
#include "foundation/SxText.h"

TEST (UntrustedText, InvalidBytesBecomeReplacementCharacters)
{
    struct Case { std::string in; juce::String out; };
    const juce::String bad = juce::String::charToString ((juce::juce_wchar) 0xfffd);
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
