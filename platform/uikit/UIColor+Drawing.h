#pragma once

// What the platform's colours add for drawing: making a colour the current
// fill and stroke colour of the current context (set, setFill, setStroke),
// and the standard grey (lightGrayColor, white at two thirds).

#include <runtime/RefPtr.h>

class UIColor;

RefPtr<UIColor> UIColorLightGray();
void UIColorSet(const UIColor*);
