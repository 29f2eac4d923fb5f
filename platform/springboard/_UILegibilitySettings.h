#pragma once

// How text is drawn over a backdrop so that it stays legible: the colours for
// the primary text (names), the secondary text and the shadow. One shared
// instance per style: 1 light text for a dark backdrop (the Notification
// Center's, the app switcher's), 2 dark text for a light one. Other styles
// have none.

#include <runtime/ClassBuilder.h>

#include <foundation/FoundationTypes.h>

#include <uikit/UIColor.h>

class _UILegibilitySettings : public NSObject {
    VM_DECLARE_CLASS(_UILegibilitySettings, NSObject)
public:
    static constexpr NSInteger styleLightContent = 1;
    static constexpr NSInteger styleDarkContent = 2;

    // Nil for a style that has no settings.
    static RefPtr<_UILegibilitySettings> sharedInstanceForStyle(Class, NSInteger style);

    NSInteger style() const { return m_style; }
    RefPtr<UIColor> primaryColor() const { return m_primaryColor; }
    RefPtr<UIColor> secondaryColor() const { return m_secondaryColor; }
    RefPtr<UIColor> shadowColor() const { return m_shadowColor; }

protected:
    _UILegibilitySettings() = default;

private:
    NSInteger m_style {0};
    RefPtr<UIColor> m_primaryColor;
    RefPtr<UIColor> m_secondaryColor;
    RefPtr<UIColor> m_shadowColor;
};
