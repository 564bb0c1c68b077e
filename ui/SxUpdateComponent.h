#pragma once

// A control bound to a model field: a refresh re-reads the field and shows it,
// without telling anybody.
class SxUpdateComponent
{
public:
    virtual ~SxUpdateComponent() = default;

    virtual void refreshFromModel() {}
};
