#pragma once
// What the track's operations read of the events that show a registered object: the bitmap, bitmap
// tile, image and image tile events refer to a registered bitmap or image by its object number. Those
// classes implement it.

class KelObjectNumberHolder {
public:
    virtual ~KelObjectNumberHolder() = default;
    virtual int GetObjectNumber() const = 0;
    // True for the image kinds, false for the bitmap kinds.
    virtual bool RefersToImage() const = 0;
};
