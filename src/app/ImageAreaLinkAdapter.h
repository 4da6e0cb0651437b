// Gives the settings store the image area's page and scroll positions, and takes the
// image settings it hands over at each project load.
#pragma once

#include "ImageViewLink.h"

class QScrollArea;

class ImageAreaLinkAdapter : public ImageViewLink {
public:
    explicit ImageAreaLinkAdapter(QScrollArea* area) : m_area(area) {}

    int CurrentPage() const override { return m_page; }
    int VertImagePos() const override;
    int HorImagePos() const override;
    ImageAdjustments Adjustments() const override { return m_adjustments; }
    void ApplyPlacement(const ImagePlacement& placement) override { m_placement = placement; }
    void ApplyAdjustments(const ImageAdjustments& adjustments) override {
        m_adjustments = adjustments;
    }

    void SetCurrentPage(int page) { m_page = page; }
    const ImagePlacement& Placement() const { return m_placement; }

private:
    QScrollArea* m_area;
    int m_page = 1;
    ImagePlacement m_placement;
    ImageAdjustments m_adjustments;
};
