// The keys that scroll the image; see the header.
#include "ImageKeys.h"

#include <QHash>

#include "TPellImgView.h"

namespace ImageKeys {

// Looks the key up in a table of member-function pointers, built once on the first call, and runs
// the step it finds on the view. Modifiers are not looked at, so the caller checks them first.
// True means the key was in the table, not that the image moved.
bool ScrollImageByKey(TPellImgView* view, int key) {
    using Step = void (TPellImgView::*)();
    static const QHash<int, Step> steps = {{Qt::Key_PageUp, &TPellImgView::VScrollPgUp},
                                           {Qt::Key_PageDown, &TPellImgView::VScrollPgDn},
                                           {Qt::Key_End, &TPellImgView::VScrollEnd},
                                           {Qt::Key_Home, &TPellImgView::VScrollHome},
                                           {Qt::Key_Left, &TPellImgView::HScrollLeft},
                                           {Qt::Key_Right, &TPellImgView::HScrollRight},
                                           {Qt::Key_Up, &TPellImgView::VScrollUp}};
    const auto step = steps.find(key);
    if (step == steps.end())
        return false;
    (view->*step.value())();
    return true;
}

}  // namespace ImageKeys
