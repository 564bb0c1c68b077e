/*
 * Checks what happens to names, addresses, downloads, cached pictures and flag files when their
 * content comes from outside. Names, pictures and flags go straight through the onlinecontent
 * functions, while downloads go through SxDownload::fetch against a LocalHttpServer that each
 * download test starts for itself. A test reuses one MemoryBlock for its fetches, so what an
 * earlier fetch left there must not show after a failed one.
 */
#include "OnlineTestSupport.h"
#include "foundation/SxPropertySet.h"
#include "platform/SxDownload.h"

using namespace lumivale::test;

TEST (OnlineContent, NamesFromOutsideBecomeOnePlainFileName)
{
    // A leading dot and each unwanted character become one underscore, while later dots stay:
    // ../../etc/passwd loses its first dot and three slashes and gives _._.._etc_passwd. The two
    // UTF-8 bytes ending the fourth name are one character, hence one underscore.
    const std::pair<const char*, const char*> cases[] = {
        { "spring-2026_offer.v1", "spring-2026_offer.v1" },
        { "../../etc/passwd", "_._.._etc_passwd" },
        { ".hidden", "_hidden" },
        { "a b\\c\xc3\xa9", "a_b_c_" },
        { "", "_" },
    };

    for (const auto& [name, safe] : cases)
        EXPECT_EQ (onlinecontent::safeFileName (juce::CharPointer_UTF8 (name)), safe) << name;

    EXPECT_EQ (onlinecontent::safeFileName (juce::String::repeatedString ("a", 500)).length(), 100);
}

TEST (OnlineContent, OnlySecureWebAddressesAreDownloaded)
{
    SxDownload::allowPlainHttpOnLoopbackForTests (false);
    const std::pair<const char*, bool> cases[] = {
        { "https://www.example.com/feed", true },
        { "http://www.example.com/picture.png", false },
        { "HTTP://www.example.com/picture.png", false },
        { "http://127.0.0.1:8080/list", false },
        { "file:///etc/passwd", false },
        { "ftp://example.com/x", false },
        { "https://", false },
        { "https://example.com/a b", false },
        { "", false },
    };

    for (const auto& [address, accepted] : cases)
        EXPECT_EQ (SxDownload::isDownloadableAddress (address), accepted) << address;
}

TEST (OnlineContent, DownloadsStopAtTheirCapAndOnServerErrors)
{
    LocalHttpServer server;
    server.serve ("/small", "0123456789");
    server.serve ("/error", "not found page", 500);
    juce::MemoryBlock bytes;

    // The cap is inclusive: ten bytes pass a cap of 10 and fail a cap of 9.
    EXPECT_TRUE (SxDownload::fetch (server.addressOf ("/small"), 10, bytes));
    EXPECT_EQ (bytes.toString(), "0123456789");
    EXPECT_FALSE (SxDownload::fetch (server.addressOf ("/small"), 9, bytes));
    EXPECT_EQ (bytes.getSize(), 0u);
    // The body is far shorter than the cap, so the status 500 alone has to make this fail.
    EXPECT_FALSE (SxDownload::fetch (server.addressOf ("/error"), 1000, bytes));
    EXPECT_FALSE (SxDownload::fetch (server.addressOf ("/missing"), 1000, bytes));
}

TEST (OnlineContent, ABodyShorterThanItsStatedLengthIsAFailure)
{
    LocalHttpServer server;
    // Ten bytes come under a stated length of 100000. The cap used below is higher than both, so
    // it cannot be what ends the fetch.
    server.serveCutShort ("/stopped", "0123456789", 100000, 0);
    server.serveCutShort ("/drip", "0123456789", 100000, 3000);
    juce::MemoryBlock bytes;

    for (auto* path : { "/stopped", "/drip" })
    {
        EXPECT_FALSE (SxDownload::fetch (server.addressOf (path), 1000000, bytes)) << path;
        EXPECT_EQ (bytes.getSize(), 0u) << path;
    }
}

TEST (OnlineContent, CachedPicturesRoundTripAndForgedOnesAreRefused)
{
    juce::Image picture (juce::Image::RGB, 40, 30, true);
    picture.clear (picture.getBounds(), juce::Colours::teal);
    const auto text = onlinecontent::encodePictureAsBase64Jpeg (picture);

    const auto back = onlinecontent::decodeBase64Picture (text);
    // JPEG is lossy, so the size is compared and not the pixels.
    EXPECT_EQ (back.getBounds(), picture.getBounds());

    // The text is a byte count, a dot, then the characters; the count is cut off so that false
    // ones can be put in front.
    const auto characters = text.fromFirstOccurrenceOf (".", false, false);
    const juce::String forged[] = {
        "2000000000." + characters,                    // a size the text cannot fill
        "-1." + characters,
        "4." + characters,                              // more characters than the size holds
        characters,                                     // no size
        "12.not a picture",
    };

    for (const auto& value : forged)
        EXPECT_TRUE (onlinecontent::decodeBase64Picture (value).isNull()) << value.substring (0, 20);
}

TEST (OnlineContent, FlagsAreAddedToWhatTheFileHolds)
{
    const auto file = juce::File::createTempFile (".plist");
    // Unreadable content counts as no flags, and setFlags must replace it and not give up.
    file.replaceWithText ("not a property set");

    EXPECT_FALSE (onlinecontent::isFlagSet (file, "a"));
    ASSERT_TRUE (onlinecontent::setFlags (file, { "a" }));
    // The second call must keep "a", and the empty name must be skipped without failing the call.
    ASSERT_TRUE (onlinecontent::setFlags (file, { "b", "" }));

    SxPropertySet set;
    ASSERT_TRUE (onlinecontent::readPropertySetFile (file, set));
    EXPECT_EQ (set.getValue ("a"), "1");
    EXPECT_EQ (set.getValue ("b"), "1");
    EXPECT_FALSE (set.containsKey (""));
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    file.deleteFile();
}
