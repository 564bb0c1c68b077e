/*
 * Parses XML text into a tree of JUCE elements by recursive descent, with limits on nesting depth
 * and on attributes per element. A single cursor, p, moves forward through the text and is shared
 * by all the reading methods, each of which leaves it just after what it accepted. The prolog is
 * skipped first, then parseElement reads the root and calls itself for each child. A failure at
 * any level returns null up through every caller, so the result is a complete root element or
 * nothing.
 */
#include "SxXmlReader.h"
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    class Reader
    {
    public:
        // Keeps pointers into the text without copying it, so the text has to outlive the reader.
        Reader (const char* text, size_t length, int depthLimit)
            : p (text), end (text + length), maxDepth (depthLimit) {}

        std::unique_ptr<juce::XmlElement> parseDocument()
        {
            if (! skipProlog())
                return nullptr;

            if (! lookingAt ("<"))
                return nullptr;

            // Reading stops at the end of the root element; whatever follows it is not looked at.
            return parseElement (0);
        }

    private:
        const char* p;
        const char* const end;
        const int maxDepth;
        // No form the program reads carries more on one element.
        static constexpr int maxAttributes = 1024;

        bool lookingAt (const char* s) const
        {
            const size_t n = std::strlen (s);
            // The length test comes first so that the comparison cannot run past the end.
            return (size_t) (end - p) >= n && std::memcmp (p, s, n) == 0;
        }

        static bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

        void skipSpace()
        {
            while (p < end && isSpace (*p))
                ++p;
        }

        // Moves past the next occurrence of s; false when there is none.
        bool skipPast (const char* s)
        {
            const size_t n = std::strlen (s);

            for (; (size_t) (end - p) >= n; ++p)
            {
                if (std::memcmp (p, s, n) == 0)
                {
                    p += n;
                    return true;
                }
            }

            // After a failed search the cursor is at the end, so nothing more can be read.
            p = end;
            return false;
        }

        bool skipMisc()
        {
            for (;;)
            {
                skipSpace();

                // Only an unclosed instruction or comment is a failure; any other text, or none at
                // all, ends the loop with success.
                if (lookingAt ("<?"))      { if (! skipPast ("?>")) return false; }
                else if (lookingAt ("<!--")) { if (! skipPast ("-->")) return false; }
                else return true;
            }
        }

        bool skipProlog()
        {
            if (lookingAt ("\xef\xbb\xbf"))
                p += 3;

            if (! skipMisc())
                return false;

            if (lookingAt ("<!DOCTYPE"))
            {
                // An internal subset in brackets may hold '>' characters.
                int brackets = 0;
                // Starts after the nine characters just matched. Declarations inside the brackets
                // are passed over without being stored, so a reference to an entity defined there
                // fails later in readEntity.
                for (p += 9; p < end; ++p)
                {
                    if (*p == '[') ++brackets;
                    else if (*p == ']') --brackets;
                    else if (*p == '>' && brackets <= 0) { ++p; break; }
                }

                if (p >= end)
                    return false;
            }

            return skipMisc();
        }

        // Bytes from 0x80 up are accepted as they are, which lets names in any script through
        // without decoding them. The unsigned parameter matters because std::isalpha is undefined
        // for negative values.
        static bool isNameStart (unsigned char c) { return std::isalpha (c) || c == '_' || c == ':' || c >= 0x80; }
        static bool isNameChar (unsigned char c)  { return isNameStart (c) || std::isdigit (c) || c == '-' || c == '.'; }

        bool readName (juce::String& name)
        {
            const char* start = p;

            if (p >= end || ! isNameStart ((unsigned char) *p))
                return false;

            while (p < end && isNameChar ((unsigned char) *p))
                ++p;

            name = juce::String::fromUTF8 (start, (int) (p - start));
            return true;
        }

        static void appendCodePoint (std::string& out, uint32_t cp)
        {
            // Writes UTF-8 of one to four bytes; U+20AC becomes E2 82 AC. The range has already
            // been checked by readEntity.
            if (cp < 0x80) out += (char) cp;
            else if (cp < 0x800) { out += (char) (0xc0 | (cp >> 6)); out += (char) (0x80 | (cp & 0x3f)); }
            else if (cp < 0x10000) { out += (char) (0xe0 | (cp >> 12)); out += (char) (0x80 | ((cp >> 6) & 0x3f)); out += (char) (0x80 | (cp & 0x3f)); }
            else { out += (char) (0xf0 | (cp >> 18)); out += (char) (0x80 | ((cp >> 12) & 0x3f)); out += (char) (0x80 | ((cp >> 6) & 0x3f)); out += (char) (0x80 | (cp & 0x3f)); }
        }

        // Decodes the entity at p (just after '&'); false on an unknown or broken one.
        bool readEntity (std::string& out)
        {
            // The semicolon is part of each name, so an entity without one does not match.
            static const std::pair<const char*, char> named[] = {
                { "amp;", '&' }, { "lt;", '<' }, { "gt;", '>' }, { "quot;", '"' }, { "apos;", '\'' }
            };

            for (auto& [name, c] : named)
            {
                if (lookingAt (name))
                {
                    p += std::strlen (name);
                    out += c;
                    return true;
                }
            }

            if (p >= end || *p != '#')
                return false;

            ++p;
            const bool hex = p < end && (*p == 'x' || *p == 'X');
            if (hex)
                ++p;

            uint32_t cp = 0;
            int digits = 0;

            for (; p < end && *p != ';'; ++p, ++digits)
            {
                const int d = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *p);
                if (d < 0 || (! hex && d > 9) || digits > 8)
                    return false;
                // Builds the number digit by digit: hexadecimal 41 is 4 x 16 + 1 = 65, the letter
                // A, the same as decimal 65.
                cp = cp * (hex ? 16u : 10u) + (uint32_t) d;
            }

            // Zero would end the text early for code that reads it as a C string, and surrogate
            // halves have no valid UTF-8 form.
            if (p >= end || digits == 0 || cp == 0 || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
                return false;

            ++p;
            appendCodePoint (out, cp);
            return true;
        }

        bool readAttributeValue (std::string& value)
        {
            if (p >= end || (*p != '"' && *p != '\''))
                return false;

            // The value ends at the same kind of quote that opened it, so the other kind may
            // appear inside.
            const char quote = *p++;

            while (p < end && *p != quote)
            {
                // A bare less-than sign is refused inside a value; it has to be written as an
                // entity.
                if (*p == '<')
                    return false;

                if (*p == '&')
                {
                    ++p;
                    if (! readEntity (value))
                        return false;
                }
                else
                {
                    value += *p++;
                }
            }

            if (p >= end)
                return false;

            ++p;
            return true;
        }

        static bool isAllSpace (const std::string& s)
        {
            for (char c : s)
                if (! isSpace (c))
                    return false;
            return true;
        }

        std::unique_ptr<juce::XmlElement> parseElement (int depth)
        {
            // Each nested element is one more recursive call, so this limit also bounds the stack.
            // The root has depth 0: a limit of 2 accepts three levels.
            if (depth > maxDepth)
                return nullptr;

            // Both callers arrive with the cursor on the opening bracket, so it is stepped over
            // without a test.
            ++p; // '<'
            juce::String tag;
            if (! readName (tag))
                return nullptr;

            auto element = std::make_unique<juce::XmlElement> (tag);
            int numAttributes = 0;

            for (;;)
            {
                const char* before = p;
                skipSpace();

                if (lookingAt ("/>"))
                {
                    p += 2;
                    return element;
                }

                if (lookingAt (">"))
                {
                    ++p;
                    break;
                }

                juce::String attributeName;
                // An unmoved cursor means no space came before the name, so two attributes written
                // without a gap between them are refused.
                if (p == before || ! readName (attributeName))
                    return nullptr;

                skipSpace();
                if (! lookingAt ("="))
                    return nullptr;
                ++p;
                skipSpace();

                std::string value;
                // JUCE looks for each attribute among those before it.
                if (! readAttributeValue (value) || ++numAttributes > maxAttributes)
                    return nullptr;

                // A repeated name replaces the earlier value in JUCE, yet each occurrence counts
                // towards the limit.
                element->setAttribute (attributeName, juce::String::fromUTF8 (value.data(), (int) value.size()));
            }

            std::string text;
            // JUCE appends a child by walking to the last one; the children
            // are gathered here and put in front one by one at the end, so a
            // long list costs linear time.
            std::vector<std::unique_ptr<juce::XmlElement>> children;

            auto flushText = [&]
            {
                // Runs of white space alone, such as indentation between elements, produce no text
                // element. Other text keeps its surrounding spaces.
                if (! text.empty() && ! isAllSpace (text))
                    children.emplace_back (juce::XmlElement::createTextElement (juce::String::fromUTF8 (text.data(), (int) text.size())));
                text.clear();
            };

            auto adoptChildren = [&]
            {
                // Going backwards restores the order: for a, b, c the last is put in front first,
                // then b, then a. Each release hands the child over to the element; until then the
                // vector frees the children on an early return.
                for (auto child = children.rbegin(); child != children.rend(); ++child)
                    element->prependChildElement (child->release());
            };

            while (p < end)
            {
                if (*p == '&')
                {
                    ++p;
                    if (! readEntity (text))
                        return nullptr;
                }
                else if (*p != '<')
                {
                    text += *p++;
                }
                else if (lookingAt ("<![CDATA["))
                {
                    p += 9;
                    const char* start = p;
                    if (! skipPast ("]]>"))
                        return nullptr;
                    // The cursor is already past the three closing characters, so they are taken
                    // off again. The content goes in without entity decoding and joins the text
                    // around it.
                    text.append (start, (size_t) (p - 3 - start));
                }
                else if (lookingAt ("<!--"))
                {
                    // The collected text is not flushed here, so text on both sides of a comment
                    // becomes one text element.
                    if (! skipPast ("-->"))
                        return nullptr;
                }
                else if (lookingAt ("<?"))
                {
                    if (! skipPast ("?>"))
                        return nullptr;
                }
                else if (lookingAt ("</"))
                {
                    // Text after the last child has to be stored before the children are adopted.
                    flushText();
                    p += 2;
                    juce::String closing;
                    if (! readName (closing) || closing != tag)
                        return nullptr;
                    skipSpace();
                    if (! lookingAt (">"))
                        return nullptr;
                    ++p;
                    adoptChildren();
                    return element;
                }
                else
                {
                    // Flushing first keeps text and child elements in document order. Any other
                    // markup starting with an exclamation mark also lands here and fails, because
                    // no name can start with that character.
                    flushText();
                    auto child = parseElement (depth + 1);
                    if (child == nullptr)
                        return nullptr;
                    children.push_back (std::move (child));
                }
            }

            return nullptr; // ran out of text before the closing tag
        }
    };
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text, int maxDepth)
{
    // The pointer belongs to the string, which outlives the reader in this call.
    const char* utf8 = text.toRawUTF8();
    Reader reader (utf8, std::strlen (utf8), maxDepth);
    return reader.parseDocument();
}
