#pragma once

// A main component for the document view's tests: the view as its child, a
// working picture, the current-tool switch of the real workspace and, when a
// layer stack is given, renders of a region into the working picture.
#include "UiTestFixture.h"
#include "document/GenericAppDocument.h"
#include "document/SxTool.h"
#include "foundation/SxImageRgbaBytes.h"
#include "layers/stack/LayerManager.h"

namespace lumivale::test
{
    // A picture of soft colour bands.
    SxImageRgbaBytes* makeTestPicture (int width, int height);

    class DocumentTestApp : public UiTestAppComponent
    {
    public:
        DocumentTestApp();
        ~DocumentTestApp() override;

        void setCurrentTool (SxTool* tool) override;
        SxTool* getCurrentTool() const override         { return currentTool; }
        void clearCurrentToolPointers() override;
        void renderArea (const ImageRegion& region, bool interactive) override;
        LayerManager* getLayerManager() override  { return layers; }
        GenericAppDocument* getDocumentView() override { return view; }
        ImageRegion getWorkingImageBounds() const override { return ImageRegion::of (0, 0, 160, 160); }
        bool isMenuBarOpen() const override             { return menuBarOpen; }

        // Shows a copy of the picture (the working picture) in the view, fitted.
        void showPicture (const SxImageRgbaBytes& picture);

        GenericAppDocument* view = nullptr;          // a child
        SxOwned<SxImageRgbaBytes> working;
        LayerManager* layers = nullptr;
        juce::Array<ImageRegion> renderedRegions;
        bool menuBarOpen = false;

    private:
        SxTool* currentTool = nullptr;
    };

    // Widget tests with the document test main component installed.
    class DocumentUiTest : public UiTest
    {
    protected:
        void SetUp() override
        {
            UiTest::SetUp();
            app.reset (new DocumentTestApp());
            docApp = static_cast<DocumentTestApp*> (app.get());
            view = docApp->view;
        }

        DocumentTestApp* docApp = nullptr;
        GenericAppDocument* view = nullptr;
    };

    // A 400 x 300 test picture shown at scale 1 from the view's corner, so
    // view and document points are the same.
    class PictureDocumentTest : public DocumentUiTest
    {
    protected:
        void SetUp() override
        {
            DocumentUiTest::SetUp();
            picture.reset (makeTestPicture (400, 300));
            docApp->showPicture (*picture);
            view->setTransform (1.0f, 0.0f, 0.0f);
        }

        SxOwned<SxImageRgbaBytes> picture;
    };

    // An event of the main pointer on a component, as the view would get it.
    juce::MouseEvent pointerEvent (juce::Component& target, juce::Point<float> position,
                                   juce::Point<float> pressPosition, int clicks = 1);

}
