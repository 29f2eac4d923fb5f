#pragma once

// The device's screen, as its description gives it (portrait bounds).

#include <runtime/ClassBuilder.h>

#include "CGGeometry.h"

class UIScreen : public NSObject {
    VM_DECLARE_CLASS(UIScreen, NSObject)
public:
    static RefPtr<UIScreen> mainScreen(Class = nullptr);

    CGFloat scale() const;
    CGRect bounds() const;

protected:
    UIScreen() = default;
};
