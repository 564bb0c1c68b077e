#pragma once

class SegmentController;

// What a segment row tells its owner when a segment is chosen.
class SegmentControllerCallback
{
public:
    virtual ~SegmentControllerCallback() = default;

    virtual void segmentSelected (int index, SegmentController* row) {}
};
