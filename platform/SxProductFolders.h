#pragma once

#include <juce_core/juce_core.h>

// Where the program keeps its files. Everything follows HOME and the XDG
// variables, so tests run in a temporary home.
namespace SxProductFolders
{
    // The user's configuration folder: $XDG_CONFIG_HOME, else ~/.config.
    juce::File getUserConfigFolder();

    // The user's cache folder: $XDG_CACHE_HOME, else ~/.cache.
    juce::File getUserCacheFolder();

    // The product's folder: <configuration folder>/Lumivale.
    juce::File getProductFolder();

    // The product's cache folder: <cache folder>/Lumivale.
    juce::File getProductCacheFolder();

    // A folder only this user can enter, for the single-instance socket:
    // $XDG_RUNTIME_DIR when it is ours and private, else /tmp/lumivale-<uid>
    // when it is (or can be made) ours and private, else a private folder of
    // ours in the user's cache folder. A folder someone else made, a link, or
    // one others may enter is never used, nor one whose path leaves no room
    // in a socket's address for a name of socketNameBytes. The empty File
    // when none is safe; problem (when given) then says why.
    juce::File getRuntimeFolder (juce::String* problem = nullptr, size_t socketNameBytes = 0);

    // True for the runtime folders this program makes itself (the shared
    // temporary one and the one in the cache folder), which it may remove
    // again once empty; false for the session's own.
    bool isProductRuntimeFolder (const juce::File& folder);

    // Tests put the shared temporary folder elsewhere; the empty File restores /tmp.
    void setTemporaryFolderForTests (const juce::File& folder);

    // True when the path is a real folder (not a link) owned by this user
    // that nobody else may read, write or enter.
    bool isPrivateFolder (const juce::File& folder);
}
