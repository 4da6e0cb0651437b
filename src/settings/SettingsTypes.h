// Enumerations that the settings file stores as integers and several subsystems share.
#pragma once

enum TPellRotation { rot0 = 0, rot90 = 1, rot180 = 2, rot270 = 3 };

enum THorizontalPositioningType { hptCenter = 0, hptDiffEdgeAll = 1, hptDiffEdgeLeftRight = 2 };

enum TMeasurementUnit {
    mtInches = 0,
    mtCentimeters = 1,
    mtMillimeters = 2,
    mtPoints = 3,
    mtPicas = 4
};

enum TPellMouseMode { pmmMoveImage, pmmZoomImage, pmmSelectImage, pmmLayerHandling };

// Resampling filters by their stored number.
enum TStretchFilter {
    sfNearest = 0,
    sfDraft = 1,
    sfLinear = 2,
    sfCosine = 3,
    sfSpline = 4,
    sfLanczos = 5,
    sfMitchell = 6
};
