#pragma once

#include <juce_core/juce_core.h>
#include <unordered_map>
#include <vector>

class SxImageRgbaBytes;
class SxImageAlphaByte;

// The system's dictionary: JUCE's property set (ordered, case-sensitive keys,
// text values) plus images and named child sets that travel with it in memory.
// The XML form carries the properties and the images; the binary form the
// properties only; child sets are carried by neither. Images read from the XML
// form are decoded when first asked for, not when the set is read.
class SxPropertySet : public juce::PropertySet
{
public:
    SxPropertySet();
    SxPropertySet (const SxPropertySet& other);
    SxPropertySet& operator= (const SxPropertySet& other);
    ~SxPropertySet() override;

    void setInt (juce::StringRef key, int value);
    void setFloat (juce::StringRef key, float value);
    void setBool (juce::StringRef key, bool value);
    void setString (juce::StringRef key, const juce::String& value);

    using juce::PropertySet::setValue;
    // Keeps the XML declaration, which JUCE's own overload drops.
    void setValue (juce::StringRef key, const juce::XmlElement* xml);

    float getFloatValue (juce::StringRef key, float defaultValue = 0.0f) const;

    // Values may come from files: parsed by our bounded reader, not JUCE's.
    std::unique_ptr<juce::XmlElement> getXmlValue (juce::StringRef key) const;

    using juce::PropertySet::getAllProperties;
    // JUCE offers the pairs through a non-const accessor only.
    const juce::StringPairArray& getAllProperties() const noexcept
    {
        return const_cast<SxPropertySet*> (this)->juce::PropertySet::getAllProperties();
    }

    void addImage (SxImageRgbaBytes* image, const juce::String& path);
    void addAlphaImage (SxImageAlphaByte* image, const juce::String& path);
    void addChildSet (const SxPropertySet& set, const juce::String& name);
    SxPropertySet getChildSet (const juce::String& name) const;

    // The root is always "plist"; nodeName is accepted for the callers' sake.
    std::unique_ptr<juce::XmlElement> createXml (const juce::String& nodeName) const;
    void loadFromPlist (const juce::XmlElement& root);

    void saveToStream (juce::OutputStream& stream) const;
    void loadFromStream (juce::InputStream& stream);

    // Convenience: the XML form as one line with its declaration, and parsed back.
    juce::String toXmlString() const;
    bool loadFromXmlString (const juce::String& text);

    int getNumImages() const noexcept { return (int) images.size(); }
    // Null when its stored data does not decode.
    SxImageRgbaBytes* getImage (int index) const;
    const juce::String& getImagePath (int index) const { return imagePaths.getReference (index); }
    int getNumAlphaImages() const noexcept { return (int) alphaImages.size(); }
    SxImageAlphaByte* getAlphaImage (int index) const;
    const juce::String& getAlphaImagePath (int index) const { return alphaImagePaths.getReference (index); }
    int getNumChildSets() const noexcept { return (int) childSets.size(); }
    const juce::StringArray& getChildSetNames() const noexcept { return childSetNames; }

    static constexpr int streamBufferSize = 231072;

private:
    // An image, or the stored text it is decoded from when first asked for.
    template <class Image>
    struct ImageEntry
    {
        Image* image = nullptr;
        juce::String storedText;
        bool pending = false;
    };

    void copyListsFrom (const SxPropertySet& other);
    void releaseLists();

    mutable std::vector<ImageEntry<SxImageRgbaBytes>> images;
    juce::StringArray imagePaths;
    mutable std::vector<ImageEntry<SxImageAlphaByte>> alphaImages;
    juce::StringArray alphaImagePaths;
    std::vector<SxPropertySet> childSets;
    juce::StringArray childSetNames;
};

// Reads bytes up to a zero byte or the end of the stream into a buffer that
// grows by growthStep, and returns them as UTF-8.
juce::String readStringWithGrowth (juce::InputStream& stream, int growthStep);
