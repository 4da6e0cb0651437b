// What the settings store reads from and gives to the image view, without knowing the
// widget: positions saved with a project, and the image settings handed over at load.
#pragma once

#include "SettingsTypes.h"

// The adjustments remembered per project.
struct ImageAdjustments {
    int Zoom = 100;
    int Brightness = 100;
    bool Inverted = false;
    bool GreyScale = false;
    bool Sharpen = false;
    bool AutoContrast = false;
    TPellRotation Rotation = rot0;

    friend bool operator==(const ImageAdjustments&, const ImageAdjustments&) = default;
};

// The placement settings the view needs to position a newly loaded image.
struct ImagePlacement {
    bool RememberPictSettings = true;
    int DefVertScrollPos = 0;
    bool IsLeftPage = true;
    THorizontalPositioningType HorPositioning = hptCenter;
    int HorStartPosLeft = 0;
    int HorStartPosRight = 0;
    bool AlternateLRRotation = false;
};

class ImageViewLink {
public:
    virtual ~ImageViewLink() = default;

    virtual int CurrentPage() const = 0;
    virtual int VertImagePos() const = 0;
    virtual int HorImagePos() const = 0;
    virtual ImageAdjustments Adjustments() const = 0;

    virtual void ApplyPlacement(const ImagePlacement& placement) = 0;
    virtual void ApplyAdjustments(const ImageAdjustments& adjustments) = 0;
};
