/*
 * Builds the complete list of pack entries by drawing and encoding each picture. It works in three
 * steps: reserve a numbered slot for every entry in the final order, queue jobs that know their
 * slot numbers, then let several threads work through the queue. Jobs write to separate slots of
 * one shared vector, so they need no lock, and the order is settled before any job runs.
 */
#include "PackContents.h"
#include "BrushStamps.h"
#include "FinishTextures.h"
#include "ImageEncoding.h"
#include "PaperGrains.h"
#include <atomic>
#include <functional>
#include <thread>

namespace gen
{
    namespace
    {
        // Pads to two digits, so 3 gives "03" and names sort in numeric order up to 99.
        juce::String numbered (const char* prefix, int index)
        {
            return prefix + juce::String (index).paddedLeft ('0', 2);
        }

        // Takes its plane by value, so the caller's picture stays as it was.
        Plane inverted (Plane p)
        {
            for (auto& x : p.v)
                x = 1.0f - x;
            return p;
        }

        // Stores the UTF-8 bytes without a terminating zero.
        juce::MemoryBlock textBlock (const juce::String& text)
        {
            return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
        }
    }

    // The calling thread works too, so a count of 1 or less runs everything without extra threads.
    std::vector<PackEntry> generatePackContents (int threads)
    {
        // Each job fills its own slots, so the pack's order does not depend on timing.
        struct Slot { juce::String category, name; };
        std::vector<Slot> slots;
        // Jobs receive the entries as an argument because that vector is created only after all
        // slots are known.
        std::vector<std::function<void (std::vector<PackEntry>&)>> jobs;

        // Returns an index, which stays valid while the vector grows, unlike a pointer.
        auto slot = [&slots] (const juce::String& category, const juce::String& name)
        {
            slots.push_back ({ category, name });
            return slots.size() - 1;
        };

        // The categories in the order the pack lists them.
        std::vector<size_t> atlasSlots, smallSlots, descriptionSlots;
        // Image and description alternate: with two atlases they take slots 0 to 3, and the small
        // images follow at 4 and 5.
        for (auto& spec : getAtlasSpecs())
        {
            atlasSlots.push_back (slot ("Charcoal", juce::String (spec.imageName) + ".png"));
            descriptionSlots.push_back (slot ("Charcoal", juce::String (spec.descriptionName) + ".plist"));
        }
        for (auto& spec : getAtlasSpecs())
            smallSlots.push_back (slot ("Charcoal_Small", juce::String (spec.imageName) + ".png"));

        std::vector<size_t> grainSlots;
        for (auto& spec : getGrainSpecs())
            grainSlots.push_back (slot ("Canvas", juce::String (spec.name) + ".png"));

        std::vector<size_t> overlaySlots, overlayThumbSlots, edgeSlots, edgeThumbSlots, paperSlots, paperThumbSlots;
        // Pictures are numbered from 1 but slot lists from 0, so picture i is found at i - 1 in
        // the jobs below.
        for (int i = 1; i <= overlayCount; ++i) overlaySlots.push_back (slot ("Artistic_Overlay", numbered ("Artistic_", i) + ".jpg"));
        for (int i = 1; i <= overlayCount; ++i) overlayThumbSlots.push_back (slot ("Thumbnail_Artistic_Overlay", numbered ("Artistic_", i) + ".jpg"));
        for (int i = 1; i <= edgeCount; ++i) edgeSlots.push_back (slot ("Edges", numbered ("Edges_", i) + ".png"));
        // Reserved before the numbered thumbnails, which puts the "no edge" choice first in its
        // category.
        const size_t noEdgeSlot = slot ("Thumbnail_Edges", "aNone.png");
        for (int i = 1; i <= edgeCount; ++i) edgeThumbSlots.push_back (slot ("Thumbnail_Edges", numbered ("Edges_", i) + ".png"));
        for (int i = 1; i <= canvasPaperCount; ++i) paperSlots.push_back (slot ("GessoroStudio_CanvasPapers", numbered ("Lumivale_", i) + ".jpg"));
        for (int i = 1; i <= canvasPaperCount; ++i) paperThumbSlots.push_back (slot ("GessoroStudio_Thumbnail_CanvasPapers", numbered ("Lumivale_", i) + ".jpg"));

        // Jobs, longest first.
        for (size_t a = 0; a < getAtlasSpecs().size(); ++a)
            jobs.push_back ([=] (std::vector<PackEntry>& out)
            {
                // One build supplies three entries, so they share a job. The lambda copies the
                // index and slot lists, as the loop variable is gone when it runs.
                const auto atlas = buildAtlas (getAtlasSpecs()[a]);
                out[atlasSlots[a]].data = encodePngWhiteWithAlpha (atlas.alpha);
                out[smallSlots[a]].data = encodePngWhiteWithAlpha (atlas.smallAlpha);
                out[descriptionSlots[a]].data = textBlock (atlas.description);
            });

        for (size_t g = 0; g < getGrainSpecs().size(); ++g)
            jobs.push_back ([=] (std::vector<PackEntry>& out)
            {
                out[grainSlots[g]].data = encodePngGrey (drawGrain (getGrainSpecs()[g]));
            });

        for (int i = 1; i <= canvasPaperCount; ++i)
            jobs.push_back ([=] (std::vector<PackEntry>& out)
            {
                // Drawn once at full size and then reduced, so the thumbnail shows the same flecks
                // and stains as the paper.
                const auto paper = drawCanvasPaper (i);
                out[paperSlots[(size_t) i - 1]].data = encodeJpeg (paper, 0.88f);
                out[paperThumbSlots[(size_t) i - 1]].data = encodeJpeg (resizeColour (paper, thumbnailSize, thumbnailSize), 0.9f);
            });

        for (int i = 1; i <= overlayCount; ++i)
            jobs.push_back ([=] (std::vector<PackEntry>& out)
            {
                const auto overlay = drawOverlay (i);
                out[overlaySlots[(size_t) i - 1]].data = encodeJpeg (overlay, 0.85f);
                out[overlayThumbSlots[(size_t) i - 1]].data = encodeJpeg (resizeColour (overlay, thumbnailSize, thumbnailSize), 0.9f);
            });

        for (int i = 1; i <= edgeCount; ++i)
            jobs.push_back ([=] (std::vector<PackEntry>& out)
            {
                const auto edge = drawEdge (i, edgeSize);
                // Encoded as drawn, white where the drawing shows.
                out[edgeSlots[(size_t) i - 1]].data = encodePngGrey (edge);
                // Thumbnails are stored inverted; the Paper layer inverts them back.
                out[edgeThumbSlots[(size_t) i - 1]].data = encodePngGrey (inverted (resizeArea (edge, thumbnailSize, thumbnailSize)));
            });

        jobs.push_back ([=] (std::vector<PackEntry>& out)
        {
            out[noEdgeSlot].data = encodePngGrey (drawNoEdgeThumbnail (thumbnailSize));
        });

        // Sized in full before the threads start: growing it later would move entries that other
        // threads are writing.
        std::vector<PackEntry> entries (slots.size());
        for (size_t i = 0; i < slots.size(); ++i)
        {
            // Category and name are filled in here, leaving only the data to the jobs.
            entries[i].category = slots[i].category;
            entries[i].name = slots[i].name;
        }

        // Each increment hands out a different number, so no job runs twice. With 3 jobs and 2
        // threads, numbers 0 to 2 are run, and 3 and 4 tell the threads to stop.
        std::atomic<size_t> next { 0 };
        auto worker = [&]
        {
            for (size_t j; (j = next.fetch_add (1)) < jobs.size();)
                jobs[j] (entries);
        };

        std::vector<std::thread> pool;
        // Counts from 1 because the caller is the first worker: 4 threads means 3 in the pool.
        for (int t = 1; t < std::max (1, threads); ++t)
            pool.emplace_back (worker);
        worker();
        // Must finish before returning, since the workers refer to local variables and may still
        // be filling entries.
        for (auto& t : pool)
            t.join();

        return entries;
    }
}
