#pragma once

#include "GpuTestSupport.h"
#include "FilterReference.h"
#include "gpu/GPUImageFilter.h"
#include "gpu/GPUImageRawDataInput.h"
#include "gpu/ShaderTexts.h"
#include <cstring>
#include <memory>

namespace lumivale::test
{
    // Holds glLock with the context current for a test's span.
    class GpuTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            lock = std::make_unique<GLLock::ScopedLockType> (glLock);
            ASSERT_TRUE (GPUImageOpenGLESContext::useContext());
        }

        void TearDown() override { lock.reset(); }

        std::unique_ptr<GLLock::ScopedLockType> lock;
    };

    // A one-pass filter that copies its input through swizzleIn and swizzleOut,
    // counting what the graph does to it.
    class PassThroughFilter : public GPUImageFilter
    {
    public:
        explicit PassThroughFilter (int* destroyedCounter = nullptr) : destroyed (destroyedCounter) {}
        ~PassThroughFilter() override { if (destroyed != nullptr) ++*destroyed; }

        void initialize() override
        {
            initWithShaders (shadertext::passThroughVertex,
                             juce::String (shadertext::swizzleFunctions)
                               + " varying highp vec2 textureCoordinate; uniform sampler2D inputImageTexture;"
                                 " void main() { gl_FragColor = swizzleOut (swizzleIn (texture2D (inputImageTexture, textureCoordinate))); }");
        }

        void setupForSize (GPUImageSize size) override { ++setupCalls; lastSetupSize = size; }
        void renderToTexture (const float* v, const float* t, uint32_t s) override { ++renderCalls; GPUImageFilter::renderToTexture (v, t, s); }

        int* destroyed = nullptr;
        int setupCalls = 0, renderCalls = 0;
        GPUImageSize lastSetupSize;
    };

    // Uploads the image, runs the chain first ... last once and reads the result.
    inline std::unique_ptr<SxImageRgbaBytes> runChain (const SxImageRgbaBytes& image, GPUImageOutput& first, GPUImageOutput& last)
    {
        GPUImageRawDataInput input;
        input.uploadBytes (image.pixels, { (float) image.width, (float) image.height });
        input.addTarget (&first);
        input.processData();

        auto out = std::make_unique<SxImageRgbaBytes> (image.width, image.height);
        int rowLength = 0;
        const uint8_t* bytes = last.readPixels (rowLength);
        if (bytes != nullptr && rowLength == image.width * 4)
            std::memcpy (out->pixels, bytes, out->getNumBytes());
        last.releasePixels();
        input.releaseGpuResources();
        return out;
    }

    // Largest difference of any channel of two images of one size.
    inline int maxDifference (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
    {
        int worst = 0;
        for (size_t i = 0; i < a.getNumBytes(); ++i)
            worst = std::max (worst, std::abs ((int) a.pixels[i] - (int) b.pixels[i]));
        return worst;
    }

    // Largest difference between a GPU result and a reference, in 8-bit steps;
    // the alpha channel is left out where `withAlpha` is false.
    inline float maxDifference (const SxImageRgbaBytes& gpu, const filterref::Image4f& reference, bool withAlpha = true)
    {
        const auto got = filterref::fromImage (gpu);
        float worst = 0.0f;
        for (size_t i = 0; i < got.px.size(); ++i)
            if (withAlpha || i % 4 != 3)
                worst = std::max (worst, std::abs (got.px[i] - reference.px[i]) * 255.0f);
        return worst;
    }
}
