/*
 * Keeps four short texts compiled into the program and hands them out as pairs of name and bytes.
 * Each text is one constant built from neighbouring string literals, which the compiler joins. A
 * call to namedTextResources() copies the characters of each into a memory block of its own, so
 * the caller owns what it gets and calls share nothing but the constants.
 */
#include "UiNamedResources.h"

// The small files that ride along with the images and are looked up by name.
namespace uiimages
{
    namespace
    {
        // A property list dictionary pairs a key with the element right after it, so a new
        // entitlement needs both its key and its value line, inside the dict element.
        const char* const entitlements =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n"
            "<dict>\n"
            "\t<key>com.apple.security.app-sandbox</key>\n\t<true/>\n"
            "\t<key>com.apple.security.files.user-selected.read-write</key>\n\t<true/>\n"
            "\t<key>com.apple.security.network.client</key>\n\t<true/>\n"
            "\t<key>com.apple.security.print</key>\n\t<true/>\n"
            "</dict>\n"
            "</plist>\n";

        const char* const licence =
            "Lumivale\n"
            "========\n\n"
            "Lumivale redraws photographs as hand-drawn pictures: chalk, charcoal,\n"
            "pastel, pencil and more, built up in layers you can tune.\n\n"
            "The program, its artwork and its resource pack are generated from the\n"
            "project's own sources at build time. You may use the pictures you make\n"
            "with Lumivale for any purpose, private or commercial.\n\n"
            "The software is provided \"as is\", without warranty of any kind, express\n"
            "or implied, including but not limited to the warranties of\n"
            "merchantability, fitness for a particular purpose and noninfringement.\n"
            "In no event shall the authors be liable for any claim, damages or other\n"
            "liability arising from the use of the software.\n";

        const char* const credits =
            "Lumivale is built with these libraries, each under its own licence:\n\n"
            "  JUCE            user interface, graphics and image codecs\n"
            "  libjpeg-turbo   JPEG reading and writing\n"
            "  libpng          PNG reading and writing\n"
            "  libtiff         TIFF reading and writing\n"
            "  OpenJPEG        JPEG 2000 writing\n"
            "  Exiv2           photo metadata\n"
            "  LibRaw          camera raw files\n"
            "  CImg            image filters\n"
            "  zlib            compression\n"
            "  Mesa            OpenGL drawing\n\n"
            "Our thanks to their authors and maintainers.\n";

        // Descriptions line up after 18 characters, by spaces alone, so the columns hold only in a
        // fixed-width font. The list is plain text with no tie to the key handling: a changed
        // shortcut has to be changed here too.
        const char* const shortcuts =
            "Keyboard shortcuts\n"
            "------------------\n\n"
            "  Ctrl+O          Open a photo\n"
            "  Ctrl+S          Save the picture\n"
            "  Ctrl+Shift+S    Save the project\n"
            "  Ctrl+P          Print\n"
            "  Ctrl+Z          Undo\n"
            "  Ctrl+Shift+Z    Redo\n"
            "  Ctrl+Plus       Zoom in\n"
            "  Ctrl+Minus      Zoom out\n"
            "  Space (hold)    Pan the picture\n"
            "  O (hold)        Show the original photo\n"
            "  R               Random style\n";

        // The length comes from strlen, so the block holds no terminating zero and readers must go
        // by its size. It also means text only: data with a zero byte inside would be cut there.
        juce::MemoryBlock text (const char* t) { return juce::MemoryBlock (t, std::strlen (t)); }
    }

    std::vector<std::pair<juce::String, juce::MemoryBlock>> namedTextResources()
    {
        // The first string of each pair is the lookup name; changing it breaks whoever asks for
        // the old one.
        return { { "entitlements_plist", text (entitlements) },
                 { "license_txt", text (licence) },
                 { "credits_txt", text (credits) },
                 { "shortcuts_txt", text (shortcuts) } };
    }
}
