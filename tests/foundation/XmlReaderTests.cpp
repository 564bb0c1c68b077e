/*
 * Checks the XML parser for text from outside against JUCE's own writer, against small good and
 * broken documents, and against its limits on nesting and attributes. A null result means the text
 * was refused.
 */
#include <gtest/gtest.h>
#include "foundation/SxXmlReader.h"

TEST (XmlReader, ReadsWhatJuceWrites)
{
    juce::XmlElement root ("plist");
    auto* dict = root.createNewChildElement ("dict");
    dict->createNewChildElement ("key")->addTextElement ("a<&>\"'b");
    dict->createNewChildElement ("string")->addTextElement (juce::String::fromUTF8 ("caf\xc3\xa9 \xe2\x82\xac"));
    dict->setAttribute ("attr", "x\"y");

    for (auto format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine() })
    {
        auto parsed = parseUntrustedXml (root.toString (format));
        ASSERT_NE (parsed, nullptr);
        // The false makes attribute order count too. The default format breaks lines between
        // elements, so equality also shows that this white space does not become text.
        EXPECT_TRUE (parsed->isEquivalentTo (&root, false));
    }
}

TEST (XmlReader, Cases)
{
    struct Case { const char* xml; const char* expectedSubText; };
    // A null expectation means the text must be refused. In the second case 65 and hexadecimal 42
    // are A and B, and the CDATA part keeps its angle brackets as text. Anything after the root
    // element is ignored.
    const Case cases[] = {
        { "<a>x</a>", "x" },
        { "<?xml version=\"1.0\"?><!-- c --><!DOCTYPE plist [<!ENTITY e \"v\">]><a>&#65;&#x42;<![CDATA[<c>]]></a>", "AB<c>" },
        { "<a><b/> <c>1</c></a>", "1" },
        { "<a>x</a>trailing", "x" },
        { "<a>x</b>", nullptr },
        { "<a>x", nullptr },
        { "<a", nullptr },
        { "<a b=c></a>", nullptr },
        { "<a>&bogus;</a>", nullptr },
        { "<a>&#0;</a>", nullptr },
        { "<a>&#xD800;</a>", nullptr },
        { "<?unterminated", nullptr },
        { "<8NNN></8NNN>", nullptr },
        { "", nullptr },
        { "<a><?x?><!--", nullptr },
    };

    for (auto& c : cases)
    {
        auto parsed = parseUntrustedXml (c.xml);

        if (c.expectedSubText == nullptr)
        {
            EXPECT_EQ (parsed, nullptr) << c.xml;
        }
        else
        {
            ASSERT_NE (parsed, nullptr) << c.xml;
            EXPECT_EQ (parsed->getAllSubText(), c.expectedSubText) << c.xml;
        }
    }
}

TEST (XmlReader, NestingIsBounded)
{
    // The tags are balanced, so only the depth can be the reason for refusal. Without a bound, a
    // parser that recurses per level could run out of stack.
    const auto deep = juce::String::repeatedString ("<a>", 100000) + juce::String::repeatedString ("</a>", 100000);
    EXPECT_EQ (parseUntrustedXml (deep), nullptr);

    const auto fine = juce::String::repeatedString ("<a>", 50) + juce::String::repeatedString ("</a>", 50);
    EXPECT_NE (parseUntrustedXml (fine), nullptr);
}

TEST (XmlReader, AttributesAreBoundedAndChildrenKeepTheirOrder)
{
    const auto attributes = [] (int count)
    {
        juce::MemoryOutputStream text;
        text << "<a";

        for (int i = 0; i < count; ++i)
            text << " n" << i << "=\"" << i << "\"";

        text << "/>";
        return text.toString();
    };

    // 1024 attributes are the most one element may have; the numbered names keep them distinct.
    EXPECT_NE (parseUntrustedXml (attributes (1024)), nullptr);
    EXPECT_EQ (parseUntrustedXml (attributes (1025)), nullptr);

    const auto xml = parseUntrustedXml ("<a>one<b/>two<c>three</c><d/></a>");
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->toString (juce::XmlElement::TextFormat().withoutHeader().singleLine()), "<a>one<b/>two<c>three</c><d/></a>");
}
