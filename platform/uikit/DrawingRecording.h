#pragma once

// A record of what drawing code asked for, kept beside the pixels so that
// tests can check a screen without comparing images. While a recording is
// installed on a thread, every text, image and rectangle fill drawn into a
// context of that thread is appended to it, with the rectangle in the
// coordinates the drawing code used (a view's own, inside drawRect:).

#include <runtime/RefPtr.h>

#include <foundation/FoundationTypes.h>

#include <string>
#include <vector>

#include "CGColor.h"
#include "CGGeometry.h"
#include "UIImage.h"

struct DrawingOperation {
    enum class Kind { Text, Image, Fill };
    Kind kind {Kind::Text};
    CGRect rect {};
    // Text: what was drawn, in which font, colour, line-break mode and alignment.
    std::string text;
    std::string fontName;
    CGFloat pointSize {0};
    CGColor color {};
    NSInteger lineBreakMode {0};
    NSInteger alignment {0};
    // Image: the image drawn and its size in points.
    RefPtr<UIImage> image;
    CGSize imageSize {};
    // The class of the view whose drawRect: drew it; empty outside one.
    std::string viewClass;
};

class DrawingRecording {
public:
    // Installs itself as the thread's recording until destroyed; an earlier
    // one is restored then.
    DrawingRecording();
    ~DrawingRecording();
    DrawingRecording(const DrawingRecording&) = delete;
    DrawingRecording& operator=(const DrawingRecording&) = delete;

    const std::vector<DrawingOperation>& operations() const { return m_operations; }
    std::vector<DrawingOperation> operationsOf(DrawingOperation::Kind) const;
    void append(DrawingOperation);

private:
    std::vector<DrawingOperation> m_operations;
    DrawingRecording* m_previous;
};

// Marks the view whose drawRect: runs, for the operations recorded meanwhile.
class DrawingViewScope {
public:
    explicit DrawingViewScope(const NSObject* view);
    ~DrawingViewScope();
    DrawingViewScope(const DrawingViewScope&) = delete;
    DrawingViewScope& operator=(const DrawingViewScope&) = delete;

private:
    std::string m_previous;
};

// Appends to the thread's recording, if any.
void recordDrawingOperation(DrawingOperation);
