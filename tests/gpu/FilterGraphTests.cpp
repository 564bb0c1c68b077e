// The graph's plumbing: byte order, framebuffers, read-back state, ownership.
#include "FilterTestSupport.h"
#include "TestPatterns.h"
#include "gpu/GLHeaders.h"
#include "gpu/GLProgram.h"
#include "gpu/GPUImageFilterGroup.h"
#include "gpu/GPUImageTwoPassFilter.h"

using namespace lumivale::test;

namespace
{
    // First pass inverts, second inverts again: reading the first pass would show it.
    class InvertTwiceFilter : public GPUImageTwoPassFilter
    {
    public:
        // Each pass gives 1 - value: a byte of 11 becomes 244 after the first pass and 11 again
        // after the second.
        void initialize() override
        {
            const juce::String invert = " varying highp vec2 textureCoordinate; uniform sampler2D inputImageTexture;"
                                        " void main() { gl_FragColor = vec4 (1.0) - texture2D (inputImageTexture, textureCoordinate); }";
            initWithShaders (shadertext::passThroughVertex, invert, shadertext::passThroughVertex, invert);
        }
    };

    std::unique_ptr<SxImageRgbaBytes> asymmetricImage()
    {
        auto image = std::make_unique<SxImageRgbaBytes> (7, 5);
        // The cast keeps the value modulo 256. As 37 is odd, the 140 bytes (7 x 5 x 4) all differ:
        // 11, 48, 85, 122 and so on. A swapped channel, a flipped row or a shifted pixel therefore
        // changes the comparison.
        for (size_t i = 0; i < image->getNumBytes(); ++i)
            image->pixels[i] = (uint8_t) (i * 37 + 11);
        return image;
    }
}

using FilterGraph = GpuTest;

TEST_F (FilterGraph, BytesComeBackInStoredOrderAndRowOrder)
{
    auto image = asymmetricImage();
    PassThroughFilter filter;
    filter.initialize();
    auto out = runChain (*image, filter, filter);
    filter.releaseGpuResources();

    EXPECT_EQ (0, std::memcmp (out->pixels, image->pixels, image->getNumBytes()));
}

TEST_F (FilterGraph, FramebufferFollowsTheInputSize)
{
    PassThroughFilter filter;
    filter.initialize();
    // Initializing makes no framebuffer yet, because the size is not known before the first
    // setInputSize.
    EXPECT_EQ (filter.framebuffer, 0u);

    filter.setInputSize ({ 8, 6 }, 0);
    const auto first = filter.framebuffer;
    EXPECT_NE (first, 0u);
    EXPECT_EQ (filter.setupCalls, 1);

    filter.setInputSize ({ 8, 6 }, 0); // same size: kept
    EXPECT_EQ (filter.framebuffer, first);
    EXPECT_EQ (filter.setupCalls, 1);

    // The new framebuffer's number is not compared with the first, since GL may hand out a deleted
    // name again; the setup count and size show the change instead.
    filter.setInputSize ({ 5, 9 }, 0); // new size: new framebuffer, per-size uniforms again
    EXPECT_EQ (filter.setupCalls, 2);
    EXPECT_EQ (filter.lastSetupSize, (GPUImageSize { 5, 9 }));

    filter.releaseGpuResources();
    EXPECT_EQ (filter.framebuffer, 0u);
    EXPECT_EQ (filter.outputTexture, 0u);
}

TEST_F (FilterGraph, ReadingBackFreezesSizeAndRenderingUntilReleased)
{
    auto image = asymmetricImage();
    PassThroughFilter filter;
    filter.initialize();
    auto out = runChain (*image, filter, filter); // leaves the size at 7 x 5
    const int rendersBefore = filter.renderCalls;

    int rowLength = 0;
    // From here to releasePixels the filter counts as being read, and its size and content must
    // stay as they are.
    ASSERT_NE (filter.readPixels (rowLength), nullptr);
    // The row length is in bytes: 7 pixels of 4 bytes make 28.
    EXPECT_EQ (rowLength, 7 * 4);
    filter.setInputSize ({ 3, 3 }, 0);
    EXPECT_EQ (filter.inputTextureSize, (GPUImageSize { 7, 5 }));
    filter.processNewFrame();
    EXPECT_EQ (filter.renderCalls, rendersBefore + 1); // called, but drew nothing: still the old size
    filter.releasePixels();

    // The same call that was ignored above takes effect once the pixels are released.
    filter.setInputSize ({ 3, 3 }, 0);
    EXPECT_EQ (filter.inputTextureSize, (GPUImageSize { 3, 3 }));
    filter.releaseGpuResources();
}

TEST_F (FilterGraph, TargetsAttachOnceAndRemovalDestroysOnlyTheRemoved)
{
    // Counts the destructor runs of the filters that are given its address, which tells a detached
    // target from a deleted one.
    int destroyed = 0;
    PassThroughFilter source;
    source.initialize();
    auto* a = new PassThroughFilter (&destroyed);
    auto* b = new PassThroughFilter (&destroyed);

    source.addTarget (a);
    // Attaching a second time must not add a second entry, or the target would be fed twice and
    // removal would leave a stale pointer.
    source.addTarget (a);
    source.addTarget (b);
    EXPECT_EQ (source.targets.size(), 2u);
    // The target gets the source's texture on attaching, before a frame has run.
    EXPECT_EQ (a->inputTexture, source.outputTexture);

    PassThroughFilter stranger;
    source.removeTarget (&stranger); // not attached: nothing
    EXPECT_EQ (source.targets.size(), 2u);

    // removeTarget deletes the filter it detaches, so a must not be touched after this line.
    source.removeTarget (a);
    EXPECT_EQ (destroyed, 1);
    EXPECT_EQ (source.targets, std::vector<GPUImageInput*> { b });

    source.removeAllTargets(); // detached, alive
    EXPECT_EQ (destroyed, 1);
    // Reads a member through b to show that it still points to a living filter. removeAllTargets
    // leaves its targets to the caller, so the test releases and deletes b itself.
    EXPECT_EQ (b->destroyed, &destroyed);

    b->releaseGpuResources();
    delete b;
    source.releaseGpuResources();
}

TEST_F (FilterGraph, GroupOwnsItsMembersAndForwardsToThem)
{
    int destroyed = 0;
    GPUImageFilterGroup group;
    auto* first = new PassThroughFilter (&destroyed);
    auto* second = new PassThroughFilter (&destroyed);
    first->initialize();
    second->initialize();
    // addTarget links the two for drawing, while addFilter below hands them to the group to own.
    // The group needs both, and the test must not delete either filter.
    first->addTarget (second);
    group.addFilter (first);
    group.addFilter (second);
    // Frames given to the group enter at initialFilters, and its result is read from
    // terminalFilter, so the group can stand at both ends of runChain.
    group.initialFilters = { first };
    group.terminalFilter = second;

    auto image = asymmetricImage();
    auto out = runChain (*image, group, group);
    EXPECT_EQ (0, std::memcmp (out->pixels, image->pixels, image->getNumBytes()));
    EXPECT_EQ (first->renderCalls, 1);
    EXPECT_EQ (second->renderCalls, 1);

    group.releaseGpuResources();
    // Releasing the group deletes its members, and the checks below make sure no pointer to them
    // is kept.
    EXPECT_EQ (destroyed, 2);
    EXPECT_TRUE (group.filters.empty());
    EXPECT_EQ (group.terminalFilter, nullptr);
}

TEST_F (FilterGraph, TwoPassFilterHandsOnAndReadsItsSecondPass)
{
    InvertTwiceFilter filter;
    filter.initialize();
    PassThroughFilter after;
    after.initialize();
    filter.addTarget (&after);
    // A target must be wired to the second pass's texture; the first one holds the inverted
    // picture.
    EXPECT_EQ (after.inputTexture, filter.secondOutputTexture);

    auto image = asymmetricImage();
    auto direct = runChain (*image, filter, filter);
    EXPECT_EQ (0, std::memcmp (direct->pixels, image->pixels, image->getNumBytes()));
    // The first run reads the filter itself, this one the filter behind it, so both ways out of
    // the second pass are covered.
    auto behind = runChain (*image, filter, after);
    EXPECT_EQ (0, std::memcmp (behind->pixels, image->pixels, image->getNumBytes()));

    // after lives on the stack, so it is detached with removeAllTargets, which leaves it alive;
    // removeTarget would delete it.
    filter.removeAllTargets();
    after.releaseGpuResources();
    filter.releaseGpuResources();
}

TEST_F (FilterGraph, SavedUniformsReplaceEarlierValuesOfTheirName)
{
    PassThroughFilter filter;
    // The filter is never initialized here: values set before there is a program are kept in the
    // saved list.
    filter.setFloatUniform ("a", 1.0f);
    filter.setFloatUniform ("b", 2.0f);
    filter.setFloatUniform ("a", 3.0f);
    ASSERT_EQ (filter.savedFloatUniforms.size(), 2u);
    // Setting a again drops its old entry and appends the new one, so b moves to the front and a
    // ends up last with 3.
    EXPECT_EQ (filter.savedFloatUniforms[0].first, "b");
    EXPECT_EQ (filter.savedFloatUniforms[1], std::make_pair (juce::String ("a"), 3.0f));
}
