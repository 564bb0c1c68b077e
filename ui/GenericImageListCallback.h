#pragma once

class GenericImageList;

// What an image picker tells its owner when the user picks an image.
class GenericImageListCallback
{
public:
    virtual ~GenericImageListCallback() = default;

    virtual void imageChosen (GenericImageList* list, int index) {}
};
