/*
 * Reads the image's scroll position from the scroll area's own bars at each call.
 */
#include "ImageAreaLinkAdapter.h"

#include <QScrollArea>
#include <QScrollBar>

int ImageAreaLinkAdapter::VertImagePos() const {
    return m_area->verticalScrollBar()->value();
}

int ImageAreaLinkAdapter::HorImagePos() const {
    return m_area->horizontalScrollBar()->value();
}
