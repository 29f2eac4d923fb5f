#pragma once

// The title at the top of the settings pane: the package's name, version and
// author as the device's package database knows them, centred, fading in the
// first time any such cell of the process is laid out. The specifier that
// makes it configures it ("packageIdentifier", "condensed", "showAuthor",
// "showVersion", "iconImage"). An identifier that is not a valid package
// name is never queried: the cell shows the built-in texts.

#include <foundation/NSDictionary.h>
#include <preferences/PSTableCell.h>
#include <uikit/UIImage.h>

inline constexpr const char* TLVelmoraPackageDivider = "\n==Velmora-divider==\n";

class TLVelmoraPackageHeaderCell : public PSTableCell {
    VM_DECLARE_CLASS(TLVelmoraPackageHeaderCell, PSTableCell)
public:
    RefPtr<NSObject> initWithStyleReuseIdentifierSpecifier(
        NSInteger style, NSObject* reuseIdentifier, NSObject* specifier);
    RefPtr<NSObject> initWithSpecifier(NSObject* specifier);
    CGFloat preferredHeightForWidth(CGFloat width) const;
    void layoutSubviews();
    void updateData();
    void retrievePackageDetails();

    RefPtr<NSDictionary> packageDetails() const { return m_packageDetails; }

protected:
    TLVelmoraPackageHeaderCell() = default;

private:
    bool m_condensed {false};
    bool m_showAuthor {true};
    bool m_showVersion {true};
    RefPtr<UIImage> m_icon;
    RefPtr<NSDictionary> m_packageDetails;
};
