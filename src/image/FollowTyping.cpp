// The image-follows-typing rules; see the header.
#include "FollowTyping.h"

namespace FollowTyping {

namespace {
// Turns caret and image movement into pixel steps: WrapStep for a line change that typing caused,
// Shortfall for the part of a step the image did not scroll.
bool isNavigationKey(int key) {
    return key >= kPageUp && key <= kDown;
}
}  // namespace

int WrapStep(int line, int currentLine, int lastKey, int numPixels) {
    if (lastKey == kNoKey || lastKey == kEnter || isNavigationKey(lastKey))
        return 0;
    if (line > currentLine && lastKey != kBackspace)
        return numPixels;
    if (line < currentLine)
        return -numPixels;
    return 0;
}

int Shortfall(int positionBefore, int positionAfter, int numPixels) {
    const int expected = positionBefore + numPixels;
    // Before 100, after 110, step 30: 130 was expected, so 20 remain.
    return positionAfter < expected ? expected - positionAfter : 0;
}

}  // namespace FollowTyping
