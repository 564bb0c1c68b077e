/*
 * Keeps the prototypes in two groups, those of a category and the addable ones, beside the index
 * of the chosen category. Registration goes category first, then its prototypes, since add() makes
 * the new category the chosen one and addPrototype() files into that.
 */
#include "StyleCategories.h"
#include "layers/stack/Layer.h"

void StyleCategories::add (const juce::String& name, const juce::Image& icon)
{
    auto* category = categories.add (new EffectCategory());
    category->name = name;
    category->icon = icon;
    current = categories.size() - 1;
}

void StyleCategories::addPrototype (Layer* prototype)
{
    categories[current]->prototypes.add (prototype);
}

void StyleCategories::addAddablePrototype (Layer* prototype)
{
    if (prototype != nullptr)
        addablePrototypes.add (prototype);
}

Layer* StyleCategories::getOfferedPrototype (int index) const
{
    auto* category = getCurrent();

    if (category == nullptr || index < 0)
        return nullptr;

    const int count = category->prototypes.size();
    // With 3 prototypes in the category, index 2 gives its last one and index 4 the addable one at
    // 1; OwnedArray answers null past its end.
    return index < count ? category->prototypes[index] : addablePrototypes[index - count];
}

bool StyleCategories::choose (int index)
{
    // The empty check keeps the upper limit below from becoming -1.
    if (index == current || categories.isEmpty())
        return false;

    current = juce::jlimit (0, categories.size() - 1, index);
    return true;
}

int StyleCategories::indexOf (const juce::String& name) const
{
    for (int i = 0; i < categories.size(); ++i)
        if (categories[i]->name.equalsIgnoreCase (name))
            return i;

    return 0;
}

void StyleCategories::forEachPrototype (const std::function<void (Layer&)>& visit) const
{
    for (auto* category : categories)
        for (auto* prototype : category->prototypes)
            visit (*prototype);

    for (auto* prototype : addablePrototypes)
        visit (*prototype);
}
