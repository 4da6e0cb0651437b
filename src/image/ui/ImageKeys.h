// The keys that scroll the image, shared by the image view's own keys and the Ctrl+Alt keys
// of the editor.
#pragma once

class TPellImgView;

namespace ImageKeys {

// Page Up/Down, Home, End, Left, Right and Up scroll the image a step; true when the key was
// one of them. Down is left to the caller (it may move the highlighter too).
bool ScrollImageByKey(TPellImgView* view, int key);

}  // namespace ImageKeys
