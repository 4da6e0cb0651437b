// The image view as the windows use it: the frame with its properties, no behaviour of its
// own.
#pragma once

#include "TPellCustomImgView32.h"

class TPellImgView32 : public TPellCustomImgView32 {
    Q_OBJECT
public:
    using TPellCustomImgView32::TPellCustomImgView32;
};
