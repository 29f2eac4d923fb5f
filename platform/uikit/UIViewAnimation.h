#pragma once

// View animations. The changes made in the animations block take effect at
// once, as the model values of a view do on the platform; the completion runs
// later on the main run loop, when the duration has passed on its clock (a
// test moves a virtual clock on, nobody sleeps). A zero duration completes in
// the next turn of the loop. The completion is told YES: nothing here
// interrupts an animation.

#include <foundation/FoundationTypes.h>

#include <functional>

using UIViewAnimationsBlock = std::function<void()>;
using UIViewAnimationCompletion = std::function<void(bool finished)>;

// The class messages of UIView, sent as messages so that hooks apply:
// animateWithDuration:animations:, animateWithDuration:animations:completion:
// and animateWithDuration:delay:options:animations:completion:.
void UIViewAnimate(NSTimeInterval duration, UIViewAnimationsBlock, UIViewAnimationCompletion = {});

// The number of animations whose completion has not yet run.
size_t UIViewPendingAnimationCount();
