// How the image follows the typing: the step of a word wrap, and what the highlighter band
// must make up when the image could not move a whole line on Enter. Key codes are the
// editor's recorded virtual key codes (0 none, 8 Backspace, 13 Enter, 33..40 the page and
// arrow keys).
#pragma once

namespace FollowTyping {

constexpr int kNoKey = 0;
constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kPageUp = 33;
constexpr int kDown = 40;

// The vertical scroll for a caret that moved from line `currentLine` to `line` after the key
// `lastKey`: one step down for a wrap forward, one step up for a line joined back, else 0.
int WrapStep(int line, int currentLine, int lastKey, int numPixels);

// The part of a step the image did not make (it reached its end): the band moves by it.
int Shortfall(int positionBefore, int positionAfter, int numPixels);

}  // namespace FollowTyping
