/*
 * Tests how the updater compares versions, reads a feed, refuses feed addresses that are not https
 * and reports a check. The early tests need no network. The last two run real checks, so they keep
 * the message loop turning until the reporter is called and count a call to the notifier as a
 * failure. The redirect test starts itself again in a child process, where the certificate of a
 * local https server counts as one of the system's.
 */
#include <gtest/gtest.h>
#include "TestEnvironment.h"
#include "platform/SxDownload.h"
#include "platform/SxUpdater.h"
#include <cstdlib>

TEST (Updater, ComparesVersionsPartByPart)
{
    struct Case { const char* candidate; const char* current; bool newer; };
    // Parts compare as numbers from the left: 1.10 beats 1.9 because 10 is above 9, and 2 beats
    // 1.9.9 on its first part. When one version runs out first it is the older, so 1.1 is not
    // newer than 1.1.1.
    const Case cases[] = {
        { "1.1.2", "1.1.1", true }, { "1.10", "1.9", true }, { "2", "1.9.9", true },
        { "1.1.1", "1.1.1", false }, { "1.1", "1.1.1", false }, { "1.0.9", "1.1.1", false }, { "", "1.1.1", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SxUpdater::isNewerVersion (c.candidate, c.current), c.newer) << c.candidate << " vs " << c.current;
}

TEST (Updater, FindsTheNewestEntryOfAFeed)
{
    const juce::String feed = R"(<?xml version="1.0"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
 <channel>
  <item><title>Lumivale 1.2.0</title><link>https://www.korvane.com/lumivale/120.html</link>
   <enclosure url="https://www.korvane.com/lumivale-1.2.0.dmg" sparkle:version="1.2.0"/></item>
  <item><title>Lumivale 1.10</title><link>https://www.korvane.com/lumivale/110.html</link></item>
  <item><title>Broken</title><enclosure sparkle:version="run; rm -rf"/></item>
 </channel>
</rss>)";

    const auto newest = SxUpdater::findNewestEntry (feed);
    // The second item wins because 10 is above 2 in the second part, though it stands after 1.2.0.
    // It has no enclosure, so its version can only come from the title. The third item's attribute
    // is no version and must not win.
    EXPECT_EQ (newest.version, "1.10");
    EXPECT_EQ (newest.pageAddress, "https://www.korvane.com/lumivale/110.html");

    for (const char* text : { "", "not xml", "<html><body/></html>", "<rss><item/></rss>" })
        EXPECT_TRUE (SxUpdater::findNewestEntry (text).version.isEmpty()) << text;
}

TEST (Updater, TakesOnlySecureFeeds)
{
    SxUpdater updater;
    EXPECT_FALSE (updater.setFeedURL ("http://www.korvane.com/Updates/lumivaleMacRSS.xml"));
    EXPECT_FALSE (updater.setFeedURL ("file:///tmp/feed.xml"));
    EXPECT_TRUE (updater.setFeedURL ("https://www.korvane.com/Updates/lumivaleMacRSS.xml"));
}

TEST (Updater, JudgesWhatTheServerAnswered)
{
    const juce::String feed ("<rss><channel><item><title>Lumivale 1.2.0</title>"
                             "<link>https://www.korvane.com/lumivale/120.html</link></item></channel></rss>");

    struct Case { int status; juce::String text; const char* current; SxUpdater::Outcome outcome; };
    // The feed offers 1.2.0, so 1.10 is already ahead of it. The last two rows have status 200 but
    // no feed entry: a good status alone does not make an answer readable.
    const Case cases[] = {
        { 200, feed, "1.1.1", SxUpdater::Outcome::newer },
        { 200, feed, "1.2.0", SxUpdater::Outcome::upToDate },
        { 200, feed, "1.10", SxUpdater::Outcome::upToDate },
        { 404, feed, "1.1.1", SxUpdater::Outcome::unreadable },       // an error page is no feed, whatever it holds
        { 200, "<html><body>Moved</body></html>", "1.1.1", SxUpdater::Outcome::unreadable },
        { 200, {}, "1.1.1", SxUpdater::Outcome::unreadable },
    };

    for (const auto& c : cases)
    {
        SxUpdater::FeedEntry newest;
        EXPECT_EQ (SxUpdater::judgeFeed (c.status, c.text, c.current, newest), c.outcome) << c.status << " " << c.current;
    }
}

TEST (Updater, ACheckTheUserAskedForTellsWhenTheServerCannotBeReached)
{
    // Declared before the updater because locals are destroyed in reverse order: the message
    // manager must outlast the updater.
    juce::ScopedJuceInitialiser_GUI gui;
    SxUpdater updater;
    // Nothing listens on this port: the connection is refused at once.
    ASSERT_TRUE (updater.setFeedURL ("https://127.0.0.1:9/Updates/feed.xml"));

    juce::Array<SxUpdater::Outcome> outcomes;
    updater.setReporter ([&outcomes] (SxUpdater::Outcome outcome, const juce::String&) { outcomes.add (outcome); });
    updater.setNotifier ([] (const juce::String&, const juce::String&) { ADD_FAILURE(); });

    // A check of its own says nothing; one the user asked for, even while another runs, is answered once.
    updater.checkForUpdatesInBackground();
    updater.checkForUpdates();

    for (int i = 0; i < 400 && outcomes.isEmpty(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    // The extra 200 ms let a second report arrive, which would break the comparison with a
    // one-element array.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_EQ (outcomes, juce::Array<SxUpdater::Outcome> { SxUpdater::Outcome::unreachable });
    updater.stop();
}

namespace
{
    // The name of the test below, for the run of it that trusts the test's own certificate.
    constexpr const char* redirectTestName = "Updater.ACheckNeverFollowsARedirectAwayFromHttps";
    // Does two jobs: being set marks the inner run of the redirect test, and its value is the
    // folder with the certificate and key.
    constexpr const char* trustedCertificatesVariable = "LUMIVALE_TEST_TRUSTED_CERTIFICATES";

    int runQuietly (const juce::StringArray& command, juce::String* output = nullptr, int timeoutMs = 60000)
    {
        juce::ChildProcess process;

        if (! process.start (command))
            return -1;

        // Read before waiting, since a child whose output pipe is full would block and never exit.
        const auto text = process.readAllProcessOutput();

        if (output != nullptr)
            *output = text;

        return process.waitForProcessToFinish (timeoutMs) ? (int) process.getExitCode() : -1;
    }

    // A self-signed certificate for 127.0.0.1, and beside it a folder
    // "trusted" that holds only that certificate, as the system's folder of
    // trusted certificates would.
    bool makeCertificate (const juce::File& folder)
    {
        const auto key = folder.getChildFile ("key.pem").getFullPathName();
        const auto certificate = folder.getChildFile ("certificate.pem");

        // The subjectAltName is where a TLS client looks for an IP address. With -nodes the key
        // has no passphrase, so the server can start unattended.
        if (runQuietly ({ "openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                          "-keyout", key, "-out", certificate.getFullPathName(), "-days", "2", "-subj", "/CN=127.0.0.1",
                          "-addext", "subjectAltName=IP:127.0.0.1" }) != 0)
            return false;

        juce::String hash;

        if (runQuietly ({ "openssl", "x509", "-hash", "-noout", "-in", certificate.getFullPathName() }, &hash) != 0)
            return false;

        // Two copies, because OpenSSL can load a single bundle file or look a certificate up in a
        // folder by its subject hash plus .0. The trim drops the newline printed after the hash.
        const auto trusted = folder.getChildFile ("trusted");
        return trusted.createDirectory()
                && certificate.copyFileTo (trusted.getChildFile ("ca-certificates.crt"))
                && certificate.copyFileTo (trusted.getChildFile (hash.trim() + ".0"));
    }

    // Port 0 lets the system choose. The probe closes on return, which frees the number for the
    // server to bind.
    int freeLoopbackPort()
    {
        juce::StreamingSocket probe;
        probe.createListener (0, "127.0.0.1");
        return probe.getBoundPort();
    }
}

// A feed server that answers with a redirect to plain http: the check fails
// and the plain address never hears from it. libcurl trusts only the
// system's certificates, so the check runs again in a mount namespace where
// the test's own certificate is the system's.
TEST (Updater, ACheckNeverFollowsARedirectAwayFromHttps)
{
    const char* trustedFolder = std::getenv (trustedCertificatesVariable);

    if (trustedFolder == nullptr)
    {
        if (runQuietly ({ "openssl", "version" }) != 0)
            GTEST_SKIP() << "openssl is not installed: no certificate for a local https server";

        if (runQuietly ({ "unshare", "--mount", "--propagation", "private", "true" }) != 0)
            GTEST_SKIP() << "unshare --mount is refused here (as in a chroot whose root is not a mount point): "
                            "the test's certificate cannot be made trusted";

        const auto folder = lumivale::test::scratchFolder().getChildFile ("tls-redirect");
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (makeCertificate (folder));

        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
        juce::String output;
        // The words after the script become $0, $1 and $2: sh, the folder and this program. The
        // bind mount covers the certificate folder inside the private namespace alone, and exec
        // hands the inner run's exit code back as the status.
        const int status = runQuietly ({ "unshare", "--mount", "--propagation", "private", "sh", "-c",
                                         "mount --bind \"$1/trusted\" /etc/ssl/certs && exec env " + juce::String (trustedCertificatesVariable)
                                             + "=\"$1\" \"$2\" --gtest_filter=" + redirectTestName,
                                         "sh", folder.getFullPathName(), self },
                                       &output, 120000);
        EXPECT_EQ (status, 0) << output;
        // Exit code 0 is not enough, since a skipped test or a filter that matches nothing gives
        // it too. This line shows that the inner test really passed.
        EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
        return;
    }

    const juce::File folder (juce::String::fromUTF8 (trustedFolder));
    // Listens but never accepts: a connection waiting in its queue would show that the redirect
    // was followed.
    juce::StreamingSocket plain;
    ASSERT_TRUE (plain.createListener (0, "127.0.0.1"));
    const auto plainAddress = "http://127.0.0.1:" + juce::String (plain.getBoundPort()) + "/Updates/feed.xml";

    // openssl's -HTTP server answers a path with the file of that name, taken as the whole answer.
    const auto site = folder.getChildFile ("site");
    ASSERT_TRUE (site.getChildFile ("Updates").createDirectory());
    ASSERT_TRUE (site.getChildFile ("Updates/feed.xml").replaceWithText ("HTTP/1.0 302 Found\r\nLocation: " + plainAddress
                                                                          + "\r\nContent-Length: 0\r\n\r\n"));
    ASSERT_TRUE (site.getChildFile ("ok.txt").replaceWithText ("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"));

    const int port = freeLoopbackPort();
    juce::ChildProcess server;
    // The server runs inside site because -HTTP serves files from the current folder, so the
    // certificate and key lie one level up. The exec puts openssl in the shell's place, so that
    // kill reaches the server itself. The 0 captures no output, as nothing here reads it.
    ASSERT_TRUE (server.start (juce::StringArray { "sh", "-c", "cd \"$1\" && exec openssl s_server -quiet -HTTP -accept 127.0.0.1:$2 "
                                                                 "-cert ../certificate.pem -key ../key.pem",
                                                   "sh", site.getFullPathName(), juce::String (port) }, 0));
    // Stopped whichever way the test ends.
    struct Stopper { juce::ChildProcess& process; ~Stopper() { process.kill(); } } stopper { server };
    const auto secure = "https://127.0.0.1:" + juce::String (port);

    // The certificate is trusted: a plain answer arrives (once the server listens).
    juce::MemoryBlock bytes;
    bool reached = false;

    for (int i = 0; i < 200 && ! reached; ++i)
        if (! (reached = SxDownload::fetch (secure + "/ok.txt", 100, bytes)))
            juce::Thread::sleep (50);

    // Without this, a refused certificate or a server not yet listening could also keep the plain
    // address silent, and the check below would prove nothing about redirects.
    ASSERT_TRUE (reached);
    EXPECT_EQ (bytes.toString(), "ok");

    juce::ScopedJuceInitialiser_GUI gui;
    SxUpdater updater;
    ASSERT_TRUE (updater.setFeedURL (secure + "/Updates/feed.xml"));
    juce::Array<SxUpdater::Outcome> outcomes;
    updater.setReporter ([&outcomes] (SxUpdater::Outcome outcome, const juce::String&) { outcomes.add (outcome); });
    updater.setNotifier ([] (const juce::String&, const juce::String&) { ADD_FAILURE(); });
    updater.checkForUpdates();

    for (int i = 0; i < 600 && outcomes.isEmpty(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    // The server answered, but with a 302 and no feed, so the outcome is unreadable, not the
    // unreachable of a refused connection.
    EXPECT_EQ (outcomes, juce::Array<SxUpdater::Outcome> { SxUpdater::Outcome::unreadable });
    // A request to the plain address would wait in its queue, making it readable.
    EXPECT_EQ (plain.waitUntilReady (true, 200), 0);

    updater.stop();
}
